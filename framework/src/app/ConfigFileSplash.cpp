#include "app/ConfigFileSplash.h"

#include "foundation/MultiType.h"

namespace {

const char kRequired[] = "NoDefault";
const char kBackground[] = "background";

}  // namespace

ConfigFileSplash::ConfigFileSplash(const std::string& path)
    : ConfigFile(path, /*yieldWhileLoading=*/false, /*plainOnly=*/false, /*requireEncrypted=*/false,
                 /*quiet=*/false) {
    _typeName = "ConfigFileSplash";
    // The keys are read in this fixed order, so missing-value reports come in file order.
    backgroundImage = Value(kBackground, "img", kRequired).Text();
    fadeTime = TruncateToInt(Value(kBackground, "fadetime", kRequired));
    music = Value(kBackground, "music", std::string()).Text();
    noMenu = static_cast<double>(Value(kBackground, "nomenu", 0.0)) != 0.0;
    defaultFont = Value(kBackground, "defaultfont", "fonts/arial.ttf").Text();
    cursorsUsePerPixelAlpha = static_cast<double>(Value(kBackground, "cursorsuseperpixelalpha", 0.0)) != 0.0;
    cursorShadow = ValueAsPoint(kBackground, "cursorshadow", FrPoint(4, 4));
    ReadCursor("arrowcursor", arrowImage, arrowFrames, arrowHotspot, arrowLoopDelay);
    ReadCursor("handcursor", handImage, handFrames, handHotspot, handLoopDelay);
    ReadCursor("waitcursor", waitImage, waitFrames, waitHotspot, waitLoopDelay);
}

ConfigFileSplash::~ConfigFileSplash() = default;

void ConfigFileSplash::ReadCursor(const char* section, std::string& image, int& frames, FrPoint& hotspot,
                                  int& loopDelay) {
    image = Value(section, "img", kRequired).Text();
    frames = TruncateToInt(Value(section, "frames", kRequired));
    hotspot = ValueAsPoint(section, "hotspot", FrPoint(0, 0));
    loopDelay = TruncateToInt(Value(section, "loopdelay", 32.0));
}
