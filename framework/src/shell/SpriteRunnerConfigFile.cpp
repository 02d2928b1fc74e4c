#include "shell/SpriteRunnerConfigFile.h"

#include "media/Font.h"

#include <cfloat>
#include <climits>

namespace {

const char kRequired[] = "NoDefault";

// Sprite priorities and loop counts: wide, but far from the int limits.
const int kMaxPriority = 1000000;
const int kMaxCount = 1000000;
// Alignment codes.
const int kMaxJustify = 9;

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
    // No time, or less, is no animation.
    seconds = ReadInt("main", "seconds", 60, INT_MIN, INT_MAX);
    // A tick of no length is the file's own choice and is told apart below.
    framemillis = ReadInt("main", "framemillis", 500, -kMaxTime, kMaxTime);
    if (framemillis <= 0)
        DebugVar2(DEBUG_INFO, "%s: [main] framemillis %d is no tick length: the animation ends at its first tick",
                  _fileName.c_str(), framemillis);
    bgoffset = ReadInt("main", "bgoffset", 0, -kMaxCoordinate, kMaxCoordinate);
    bgcolor = ValueAsColor("main", "bgcolor", Color(0, 0, 0, 255));
}

void SpriteRunnerConfigFile::ReadSubtitle() {
    // Any size but 0 asks for a subtitle font: the font engine judges a negative one.
    subtitleFontSize = ReadInt("subtitle", "fontsize", 0, -kMaxFontSize, kMaxFontSize);
    if (subtitleFontSize == 0) return;
    subtitlePos = ValueAsPosition("subtitle", "pos", FrPoint(0, 0));
    subtitleShadow = ValueAsPosition("subtitle", "shadow", FrPoint(0, 0));
    subtitleCol = ValueAsColor("subtitle", "col", Color(0, 0, 0, 255));
    subtitleShadowCol = ValueAsColor("subtitle", "shadowcol", Color(0, 0, 0, 255));
    subtitleJustify = ValueAsRequiredInt("subtitle", "justify", 0, kMaxJustify);
    subtitleWidth = ValueAsRequiredInt("subtitle", "width", 0, kMaxSize);
    subtitleFontFile = Value("subtitle", "font", kRequired).Text();
    subtitleFontStyle = ValueAsRequiredInt("subtitle", "fontstyle", INT_MIN, INT_MAX);
    // A font that cannot be opened still gives a Font, one without a font open, which
    // logs why. A missing or damaged font file is the data's fault, not the program's:
    // it must not end the run.
    const bool armed = Debug::ShowFastFailure(false);
    subtitleFont = new Font(subtitleFontFile, subtitleFontSize, subtitleFontStyle);
    Debug::ShowFastFailure(armed);
}

void SpriteRunnerConfigFile::ReadAnimations() {
    // A count beyond the table is cut to it below, with a line of its own.
    num = ReadInt("animations", "num", 0, INT_MIN, INT_MAX);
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
        // Fewer than one frame is shown as one.
        r->frames = ReadInt("animations", EntryKey(i, "frames"), 1, INT_MIN, kMaxSize);
        r->pos = ValueAsPosition("animations", EntryKey(i, "pos"), FrPoint(0, 0));
        r->shadow = ValueAsPosition("animations", EntryKey(i, "shadow"), FrPoint(0, 0));
        r->pri = ReadInt("animations", EntryKey(i, "pri"), 5, -kMaxPriority, kMaxPriority);
        // Fewer than no loops runs for ever.
        r->loops = ReadInt("animations", EntryKey(i, "loops"), 0, -kMaxCount, kMaxCount);
        r->speed = ReadInt("animations", EntryKey(i, "speed"), 0, 0, kMaxTime);
        r->begindelay = ReadInt("animations", EntryKey(i, "begindelay"), 0, 0, kMaxTime);
        r->loopdelay = ReadInt("animations", EntryKey(i, "loopdelay"), 0, 0, kMaxTime);
        // 2: the picture keeps its alpha channel; otherwise a colour key.
        r->transparency = ReadInt("animations", EntryKey(i, "transparency"), 1, 0, kMaxJustify);
        r->alpha = ReadInt("animations", EntryKey(i, "alpha"), 255, 0, kMaxAlpha);
        r->visible = ReadFlag("animations", EntryKey(i, "visible"), true);
        r->smooth = ReadFlag("animations", EntryKey(i, "smooth"), true);
        r->scale = ReadFloat("animations", EntryKey(i, "scale"), 1.0f);
        r->rotation = ReadFloat("animations", EntryKey(i, "rotation"), 0.0f);
        r->rotmillis = ReadInt("animations", EntryKey(i, "rotmillis"), 0, 0, kMaxTime);
        r->sequence = Value("animations", EntryKey(i, "sequence"), "").Text();
        r->mirror = Value("animations", EntryKey(i, "mirror"), "").Text();
        animData.push_back(r);
    }
}

int SpriteRunnerConfigFile::ReadInt(const std::string& section, const std::string& key, int defaultValue, int low,
                                    int high) {
    return ValueAsInt(section, key, defaultValue, low, high);
}

float SpriteRunnerConfigFile::ReadFloat(const std::string& section, const std::string& key, float defaultValue) {
    // Narrowing is undefined beyond float's range: such a value reads as float's nearer end.
    return static_cast<float>(ValueAsNumber(section, key, defaultValue, -FLT_MAX, FLT_MAX));
}

bool SpriteRunnerConfigFile::ReadFlag(const std::string& section, const std::string& key, bool defaultValue) {
    return ValueAsNumber(section, key, defaultValue ? 1.0 : 0.0, INT_MIN, INT_MAX) != 0.0;
}
