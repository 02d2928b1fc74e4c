// The player's settings file "game.cfg" in the per-user folder, section [game]. The
// application opens it once; every setting the library reads is a public field named after
// its key, read when the file is opened, so readers never parse text again.
#pragma once

#include "foundation/ConfigFile.h"

#include <string>

class ConfigFileGame : public ConfigFile {
public:
    // A missing file is no error: every setting then keeps its default. The file is only
    // ever read and written in its plain form. Opening it sets the letterbox switch of
    // SDL_VideoWrapper from "stretchwidescreen".
    explicit ConfigFileGame(const std::string& path);
    ~ConfigFileGame() override;

    // Non-zero: sprite sheets are cut into cell canvases shared by their images.
    int usenewsetframe = 0;
    // Non-zero: full screen uses the game's own size, never a letterboxed display-sized
    // mode. Handed to the video mode's choice when the file is opened.
    int stretchwidescreen = 1;
    // Slow motion for every screen clock (a test aid; 0 is real time).
    int testslow = 0;
    // Non-zero: every screen repaints all of itself every frame. Forced to 1 while the
    // background scrolls, since a scrolling background changes every pixel.
    int paintall = 0;
    // Milliseconds a windowed screen sleeps after presenting a frame; 0 or less: none.
    int windowsdelay = 1;
    // Non-zero s: the background scrolls down by a whole screen every s x 600 ms.
    int scrollbackground = 0;
    // Non-zero: a sprite whose animation step throws is logged and the frame goes on.
    int usecastanimatetrycatch = 1;
    // Non-zero: full screen may use a flip chain and an off-screen buffer.
    int allowdoublebuffered = 1;

private:
    // The setting as a whole number (truncated; text that is no number reads as 0).
    int ReadInt(const char* key, int defaultValue);
};
