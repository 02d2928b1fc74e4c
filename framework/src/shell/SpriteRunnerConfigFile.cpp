#include "shell/SpriteRunnerConfigFile.h"

#include "media/Font.h"

#include <cfloat>
#include <cmath>
#include <climits>

namespace {

const char kRequired[] = "NoDefault";

// The key of entry i: "anim<i>" followed by the name.
std::string EntryKey(int i, const char* name) { return "anim" + std::to_string(i) + name; }

}  // namespace

SpriteRunnerConfigFile::SpriteRunnerConfigFile(const std::string& file)
    : ConfigFile(file, /*yieldWhileLoading=*/false, /*plainOnly=*/false, /*requireEncrypted=*/false,
                 /*quiet=*/false) {
    _typeName = "SpriteRunnerConfigFile";
    AllowFlushes(false);
    ReadMain();
    ReadSubtitle();
    ReadAnimations();
}

SpriteRunnerConfigFile::~SpriteRunnerConfigFile() {
    while (!animData.empty()) {
        AnimData* record = animData.front();
        animData.erase(animData.begin());
        delete record;
    }
    if (subtitleFont != nullptr) {
        subtitleFont->Close();
        delete subtitleFont;
        subtitleFont = nullptr;
    }
}

int SpriteRunnerConfigFile::FrameCount() const {
    if (framemillis <= 0 || seconds <= 0) return 0;
    const long long product = static_cast<long long>(seconds) * (1000 / framemillis);
    return product > INT_MAX ? INT_MAX : static_cast<int>(product);
}

void SpriteRunnerConfigFile::ReadMain() {
    background = Value("main", "background", kRequired).Text();
    seconds = ReadInt("main", "seconds", 60);
    framemillis = ReadInt("main", "framemillis", 500);
    if (framemillis <= 0)
        DebugVar2(DEBUG_INFO, "%s: [main] framemillis %d is no tick length: the animation ends at its first tick",
                  _fileName.c_str(), framemillis);
    bgoffset = ReadInt("main", "bgoffset", 0);
    bgcolor = ValueAsColor("main", "bgcolor", Color(0, 0, 0, 255));
}

void SpriteRunnerConfigFile::ReadSubtitle() {
    subtitleFontSize = ReadInt("subtitle", "fontsize", 0);
    if (subtitleFontSize == 0) return;
    subtitlePos = ValueAsPosition("subtitle", "pos", FrPoint(0, 0));
    subtitleShadow = ValueAsPoint("subtitle", "shadow", FrPoint(0, 0));
    subtitleCol = ValueAsColor("subtitle", "col", Color(0, 0, 0, 255));
    subtitleShadowCol = ValueAsColor("subtitle", "shadowcol", Color(0, 0, 0, 255));
    subtitleJustify = TruncateToInt(static_cast<double>(Value("subtitle", "justify", kRequired)));
    subtitleWidth = TruncateToInt(static_cast<double>(Value("subtitle", "width", kRequired)));
    subtitleFontFile = Value("subtitle", "font", kRequired).Text();
    subtitleFontStyle = TruncateToInt(static_cast<double>(Value("subtitle", "fontstyle", kRequired)));
    // A font that cannot be opened still gives a Font, one without a font open, which
    // logs why. A missing or damaged font file is the data's fault, not the program's:
    // it must not end the run.
    const bool armed = Debug::ShowFastFailure(false);
    subtitleFont = new Font(subtitleFontFile, subtitleFontSize, subtitleFontStyle);
    Debug::ShowFastFailure(armed);
}

void SpriteRunnerConfigFile::ReadAnimations() {
    num = ReadInt("animations", "num", 0);
    int entries = num;
    if (entries > kMaxAnimations) {
        DebugVar2(DEBUG_INFO, "%s: [animations] num %d: only the first %d entries are read", _fileName.c_str(), num,
                  kMaxAnimations);
        entries = kMaxAnimations;
    }
    for (int i = 0; i < entries; ++i) {
        const std::string img = Value("animations", EntryKey(i, "img"), kRequired).Text();
        if (img.empty()) continue;
        AnimData* r = new AnimData;
        r->img = img;
        r->frames = ReadInt("animations", EntryKey(i, "frames"), 1);
        r->pos = ValueAsPosition("animations", EntryKey(i, "pos"), FrPoint(0, 0));
        r->shadow = ValueAsPoint("animations", EntryKey(i, "shadow"), FrPoint(0, 0));
        r->pri = ReadInt("animations", EntryKey(i, "pri"), 5);
        r->loops = ReadInt("animations", EntryKey(i, "loops"), 0);
        r->speed = ReadInt("animations", EntryKey(i, "speed"), 0);
        r->begindelay = ReadInt("animations", EntryKey(i, "begindelay"), 0);
        r->loopdelay = ReadInt("animations", EntryKey(i, "loopdelay"), 0);
        r->transparency = ReadInt("animations", EntryKey(i, "transparency"), 1);
        r->alpha = ReadInt("animations", EntryKey(i, "alpha"), 255);
        r->visible = static_cast<double>(Value("animations", EntryKey(i, "visible"), 1.0)) != 0;
        r->smooth = static_cast<double>(Value("animations", EntryKey(i, "smooth"), 1.0)) != 0;
        r->scale = ReadFloat("animations", EntryKey(i, "scale"), 1.0f);
        r->rotation = ReadFloat("animations", EntryKey(i, "rotation"), 0.0f);
        r->rotmillis = ReadInt("animations", EntryKey(i, "rotmillis"), 0);
        r->sequence = Value("animations", EntryKey(i, "sequence"), "").Text();
        r->mirror = Value("animations", EntryKey(i, "mirror"), "").Text();
        animData.push_back(r);
    }
}

int SpriteRunnerConfigFile::ReadInt(const std::string& section, const std::string& key, double defaultValue) {
    return TruncateToInt(static_cast<double>(Value(section, key, defaultValue)));
}

float SpriteRunnerConfigFile::ReadFloat(const std::string& section, const std::string& key, float defaultValue) {
    const double v = static_cast<double>(Value(section, key, static_cast<double>(defaultValue)));
    // Narrowing is undefined beyond float's range; "nan" is no number.
    if (std::isnan(v)) return defaultValue;
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}
