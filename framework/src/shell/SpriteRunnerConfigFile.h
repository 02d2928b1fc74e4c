// The keyframe splash file "cfg/splashanim.cfg":
//   [main]       background (picture path, required; "0" switches the animation off),
//                seconds (60), framemillis (500, the tick), bgoffset (0), bgcolor (0,0,0)
//   [subtitle]   fontsize (0: no subtitle, and no other key of the section is read), pos,
//                shadow, col, shadowcol, justify, width, font, fontstyle
//   [animations] num (0) and per entry i from 0: anim<i>img, frames, pos, shadow, pri,
//                loops, speed, begindelay, loopdelay, transparency, alpha, visible,
//                smooth, scale, rotation, rotmillis, sequence, mirror (see AnimData)
//   "frame%05d-%05d" one section per frame and sprite number; each line is a command,
//                its key the argument text and its value the command code
// The constructor reads the fixed sections into the public fields; the splash script
// walks the frame sections on the loaded table itself.
//
// The table is never written back: the splash script removes superseded command lines
// from it, and those removals must not reach the game's data file.
//
// Every key it reads, with its type and default: docs/config-reference.md, "cfg/splashanim.cfg".
#pragma once

#include "foundation/Color.h"
#include "foundation/ConfigFile.h"
#include "foundation/FrPoint.h"
#include "shell/AnimData.h"

#include <string>
#include <vector>

class Font;

class SpriteRunnerConfigFile : public ConfigFile {
public:
    // Reads the file (plain or scrambled; a missing one is reported by the store, and the
    // animation is then off).
    explicit SpriteRunnerConfigFile(const std::string& file);
    // Deletes the records and closes and deletes the subtitle font.
    ~SpriteRunnerConfigFile() override;

    // The number of ticks the animation lasts: seconds x (1000 / framemillis, whole
    // milliseconds). 0, so that the first tick ends the animation, when framemillis is 0
    // or less, above 1000, or seconds is 0 or less.
    int FrameCount() const;

    // The most [animations] entries read, whatever num says: each entry becomes a sprite.
    static const int kMaxAnimations = 1000;

    // [main]
    std::string background;
    int bgoffset = 0;
    Color bgcolor = Color(0, 0, 0, 255);
    // [animations] num, as written; entries with an empty picture are left out of animData.
    int num = 0;
    int seconds = 60;
    int framemillis = 500;
    // One record per kept entry, in entry order; a record's index is its sprite number.
    std::vector<AnimData*> animData;
    // [subtitle]; the keys after fontsize are read only when fontsize is not 0.
    FrPoint subtitlePos;
    FrPoint subtitleShadow;
    Color subtitleCol = Color(0, 0, 0, 255);
    Color subtitleShadowCol = Color(0, 0, 0, 255);
    int subtitleJustify = 0;
    int subtitleWidth = 0;
    std::string subtitleFontFile;
    int subtitleFontStyle = 0;
    int subtitleFontSize = 0;
    // Null without a subtitle (fontsize 0); a font that cannot be opened gives a Font
    // without a font open.
    Font* subtitleFont = nullptr;

    SpriteRunnerConfigFile(const SpriteRunnerConfigFile&) = delete;
    SpriteRunnerConfigFile& operator=(const SpriteRunnerConfigFile&) = delete;

private:
    void ReadMain();
    void ReadSubtitle();
    void ReadAnimations();
    // Checked numbers: a value outside [low, high] (or, for a float, outside what a float
    // holds) is logged once and gives the default.
    int ReadInt(const std::string& section, const std::string& key, int defaultValue, int low, int high);
    float ReadFloat(const std::string& section, const std::string& key, float defaultValue);
    // A switch: true when the number is not 0 (a word reads as 0).
    bool ReadFlag(const std::string& section, const std::string& key, bool defaultValue);
};
