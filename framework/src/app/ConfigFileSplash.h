// The game's splash settings "cfg/splash.cfg": the splash picture, its fade time and music,
// the no-menu switch, the default font file and the three software cursors. Every value is
// read once, by the constructor, into the public fields below; the shell and the cursor
// set-up read the fields, and the file is never written.
//
// A required key that is missing reads as the text "0" (an image named "0", a frame count
// or fade time of 0) after the store's missing-value report; what such a value does is up
// to the images and cursors that use it.
//
// Every key it reads, with its type and default: docs/config-reference.md, "cfg/splash.cfg".
#pragma once

#include "foundation/ConfigFile.h"
#include "foundation/FrPoint.h"

#include <string>

class ConfigFileSplash : public ConfigFile {
public:
    // Reads the file in its plain or scrambled form. A missing file is reported by the
    // store, and every value then takes its default ("0" for the required ones).
    explicit ConfigFileSplash(const std::string& path);
    ~ConfigFileSplash() override;

    // [background]
    std::string backgroundImage;             // img, required
    int fadeTime = 0;                        // fadetime (ms), required
    bool noMenu = false;                     // nomenu
    std::string music;                       // music, "" for none
    std::string defaultFont;                 // defaultfont, "fonts/arial.ttf"
    bool cursorsUsePerPixelAlpha = false;    // cursorsuseperpixelalpha: own alpha, no shadow
    FrPoint cursorShadow = FrPoint(4, 4);    // cursorshadow: offset of the black shadow

    // [arrowcursor], [handcursor], [waitcursor]: the image file (required), the number of
    // frames laid side by side in it (required), the hot spot from the image's top-left
    // corner, and the pause between animation loops in ms.
    std::string arrowImage;
    int arrowFrames = 0;
    FrPoint arrowHotspot;
    int arrowLoopDelay = 32;
    std::string handImage;
    int handFrames = 0;
    FrPoint handHotspot;
    int handLoopDelay = 32;
    std::string waitImage;
    int waitFrames = 0;
    FrPoint waitHotspot;
    int waitLoopDelay = 32;

private:
    // One cursor's section, into the four fields given.
    void ReadCursor(const char* section, std::string& image, int& frames, FrPoint& hotspot, int& loopDelay);
};
