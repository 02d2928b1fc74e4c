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

private:
    // The setting as a whole number (truncated; text that is no number reads as 0).
    int ReadInt(const char* key, int defaultValue);
};
