#include "app/ConfigFileSplash.h"

#include "foundation/MultiType.h"

#include <climits>

namespace {

const char kRequired[] = "NoDefault";
const char kBackground[] = "background";

// A cursor's shadow lies beside it; an offset this far already leaves the cursor behind.
const int kMaxCursorShadow = 64;

}  // namespace

ConfigFileSplash::ConfigFileSplash(const std::string& path)
    : ConfigFile(path, /*yieldWhileLoading=*/false, /*plainOnly=*/false, /*requireEncrypted=*/false,
                 /*quiet=*/false) {
    _typeName = "ConfigFileSplash";
    // The keys are read in this fixed order, so missing-value reports come in file order.
    backgroundImage = Value(kBackground, "img", kRequired).Text();
    fadeTime = ValueAsRequiredInt(kBackground, "fadetime", 0, kMaxTime);
    music = Value(kBackground, "music", std::string()).Text();
    noMenu = ValueAsFlag(kBackground, "nomenu", false);
    defaultFont = Value(kBackground, "defaultfont", "fonts/arial.ttf").Text();
    cursorsUsePerPixelAlpha = ValueAsFlag(kBackground, "cursorsuseperpixelalpha", false);
    cursorShadow = ValueAsPair(kBackground, "cursorshadow", FrPoint(4, 4), -kMaxCursorShadow, kMaxCursorShadow);
    ReadCursor("arrowcursor", arrowImage, arrowFrames, arrowHotspot, arrowLoopDelay);
    ReadCursor("handcursor", handImage, handFrames, handHotspot, handLoopDelay);
    ReadCursor("waitcursor", waitImage, waitFrames, waitHotspot, waitLoopDelay);
}

ConfigFileSplash::~ConfigFileSplash() = default;

void ConfigFileSplash::ReadCursor(const char* section, std::string& image, int& frames, FrPoint& hotspot,
                                  int& loopDelay) {
    image = Value(section, "img", kRequired).Text();
    // The frames lie side by side in one picture: never more than it has pixels. A count
    // of 0 or less makes a sheet of no cells, which the cursor shows as nothing.
    frames = ValueAsRequiredInt(section, "frames", INT_MIN, kMaxSize);
    hotspot = ValueAsPosition(section, "hotspot", FrPoint(0, 0));
    // A pause of 0 or less loops at once.
    loopDelay = ValueAsInt(section, "loopdelay", 32, -kMaxTime, kMaxTime);
}
