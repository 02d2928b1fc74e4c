// The main menu screen's configuration ("cfg/menu.cfg", with the theme configuration as
// parent). The constructor reads every key once, in a fixed order, into public fields and
// into button and animation records; the menu shell builds the screen from the fields and
// never parses the file for them again.
//
// Keys missing from the menu file may come from the theme configuration (the parent) or
// the global configuration, as every lookup does. The theme's [theme] "background" and
// "music" choose which [background] keys of the menu file hold the picture and the tune.
//
// The sections and keys (each one's type and default: docs/config-reference.md, "cfg/menu.cfg"):
//   [background] img or imgname, music, fadetime*, volumesound*, dropshadowdefault,
//                numstartbuttons*
//   [welcome] pos, width*, justify*, col, shadowcol, shadow, pri*, placement, font keys
//   [news] (only with a font) pos, width*, justify*, col, shadowcol, shadow, pri*, linelength*
//   [multiline] split, end          [promolink] url          [unicode] numseparator
//   [playerbutton] [optionsbutton] [rulesbutton] [quitbutton] [update] [startbutton1..]:
//                img or imgname (four states side by side), imgperpixel, imgperpixelaccuracy,
//                pos, shadow, pri*, alpha* (not required of [update] and start buttons)
//   [update] updateavailable, newerversion, newerversionrequired, downloadnow, news, clickyes
//   [animations] num*, anim<n>config*, anim<n>frames*, anim<n>pos, anim<n>shadow, anim<n>pri*,
//                anim<n>loops*, anim<n>speed*, anim<n>begindelay*, anim<n>loopdelay*,
//                anim<n>transparency*, anim<n>alpha*, anim<n>img or anim<n>imgname
//   [ratingTitles] title<n>, titlerange<n> (from 0 up to the first missing title)
// (* required: a missing one is an error, which ends the game under fast failure.) The
// shell reads [rating] pos and pri and [extras] itself.
//
// Reading the file also sets the library-wide thousands separator that formatted numbers
// use ([unicode] "numseparator", "," until a menu configuration sets its own); it stays
// in force after the object is gone.
#pragma once

#include "foundation/Color.h"
#include "foundation/ConfigFile.h"
#include "foundation/FrPoint.h"
#include "shell/Anim.h"
#include "shell/MenuScreenButton.h"

#include <string>
#include <vector>

class Font;
class Image;

class ConfigFileMenu : public ConfigFile {
public:
    // The most start buttons a menu has; a larger count is cut to it.
    static constexpr int kMaxStartButtons = 10;
    // The most animations read, whatever [animations] "num" asks for (see the constructor).
    static constexpr int kMaxAnims = 1000;

    // parent: the theme configuration, consulted for keys the menu file lacks and the only
    // source of the two [theme] keys. A null parent is logged and the theme keys take
    // their defaults. yieldWhileLoading: a 1 ms pause precedes every picture file and new
    // font, so that a loading thread leaves the main thread room.
    ConfigFileMenu(const std::string& name, ConfigFile* parent, bool yieldWhileLoading);
    // Deletes every picture, record and unregistered font the object holds.
    ~ConfigFileMenu() override;

    // A copy of the current separator.
    static std::string GetNumSeparator();
    // Replaces the separator; the constructor calls it with its "numseparator" value.
    static void SetNumSeparator(const std::string& separator);

    // The parts of the web updater's answer the menu shows.
    void SetNews(std::string text);
    void SetPromo(std::string text);

    // [background]
    Image* backgroundImage = nullptr;  // owned; null when no picture was found
    int fadeTime = 0;                  // ms of the menu's screen fades and music fade-out
    std::string music;                 // file of the menu music
    std::string volumeSound;           // file of a sound loaded with the menu
    FrPoint dropShadowDefault;

    // [welcome]
    FrPoint welcomePos;
    int welcomeWidth = 0;
    int welcomeJustify = 0;
    Color welcomeColor{0, 0, 0, 255};
    Color welcomeShadowColor{0, 0, 0, 255};
    FrPoint welcomeShadow;
    int welcomePri = 0;
    Font* welcomeFont = nullptr;  // owned unless registered; null when [welcome] names none
    int welcomePlacement = 0;

    // [multiline]
    int multilineSplit = 0;
    std::string multilineEnd;

    // [news]: read only when the section names a font; the other fields are meaningless
    // while newsFont is null.
    FrPoint newsPos;
    int newsWidth = 0;
    int newsJustify = 0;
    Color newsColor{0, 0, 0, 255};
    Color newsShadowColor{0, 0, 0, 255};
    FrPoint newsShadow;
    int newsPri = 0;
    Font* newsFont = nullptr;  // owned unless registered
    int newsLineLength = 0;

    // [update]: the update button and the texts of the update and news notices.
    MenuScreenButton* updateButton = nullptr;  // owned, with its picture
    std::string updateAvailableText;
    std::string newerVersionText;
    std::string newerVersionRequiredText;
    std::string downloadNowText;
    std::string newsTitleText;
    std::string clickYesText;

    // The fixed buttons, owned with their pictures.
    MenuScreenButton* playerButton = nullptr;
    MenuScreenButton* optionsButton = nullptr;
    MenuScreenButton* rulesButton = nullptr;
    MenuScreenButton* quitButton = nullptr;

    // [animations]: "num" as read, and the animations in index order (index 1 first).
    int numAnims = 0;
    std::vector<Anim*> anims;  // owned, with their pictures

    // [background] "numstartbuttons" (at most kMaxStartButtons) and the buttons read from
    // [startbutton1] on.
    int numStartButtons = 0;
    std::vector<MenuScreenButton*> startButtons;  // owned, with their pictures

    std::string promo;  // [promolink] "url"; SetPromo replaces it
    std::string news;   // empty until SetNews

    // [ratingTitles]: the player titles and their rating ranges (x the lowest rating of
    // the title, y the first rating above it), in index order, without the titles whose
    // range is missing or unusable. The constructor also appends them to the application
    // object's title lists.
    std::vector<std::string> ratingTitles;
    std::vector<FrPoint> ratingTitleRanges;

private:
    // A whole number: the value's leading decimal number truncated toward zero, within
    // [low, high]; a value outside is logged once and gives the default.
    int ReadInt(const std::string& section, const std::string& key, int defaultValue, int low, int high);
    // The same for a key that must be present: a missing one is reported and reads as 0,
    // as does a value outside [low, high] (low when 0 is outside).
    int ReadRequiredInt(const std::string& section, const std::string& key, int low, int high);
    std::string ReadText(const std::string& section, const std::string& key, const std::string& defaultValue);
    // A number that counts as true when it is not 0.
    bool ReadFlag(const std::string& section, const std::string& key, bool defaultValue);

    // A button record of the section. required: "pri" and "alpha" must be present (else
    // they default to 1 and 255). pictureFirst: the picture keys are read before "pos"
    // (the fixed and update buttons) rather than after "alpha" (start buttons).
    MenuScreenButton* ReadButton(const std::string& section, bool required, bool pictureFirst);
    Anim* ReadAnim(int index);
    void ReadRatingTitles();
};
