#include "app/ConfigFileGame.h"

#include "foundation/MultiType.h"
#include "media/SDL_VideoWrapper.h"

#include <climits>
#include <cmath>

ConfigFileGame::ConfigFileGame(const std::string& path)
    : ConfigFile(path, /*yieldWhileLoading=*/false, /*plainOnly=*/true, /*requireEncrypted=*/false, /*quiet=*/true) {
    _typeName = "ConfigFileGame";
    usenewsetframe = ReadInt("usenewsetframe", 0);
    // Letterboxing stays off unless the player's settings turn stretching off.
    stretchwidescreen = ReadInt("stretchwidescreen", 1);
    SDL_VideoWrapper::ForceStretch(stretchwidescreen);
    testslow = ReadInt("testslow", 0);
    scrollbackground = ReadInt("scrollbackground", 0);
    paintall = ReadInt("paintall", 0);
    if (scrollbackground == 1) paintall = 1;
    windowsdelay = ReadInt("windowsdelay", 1);
    usecastanimatetrycatch = ReadInt("usecastanimatetrycatch", 1);
    allowdoublebuffered = ReadInt("allowdoublebuffered", 1);
}

ConfigFileGame::~ConfigFileGame() = default;

int ConfigFileGame::ReadInt(const char* key, int defaultValue) {
    const double v = Value("game", key, static_cast<double>(defaultValue));
    // Out-of-range or NaN text must not reach the int conversion (undefined behaviour).
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}
