// The layout of the play-as dialog ("cfg/dplayas.cfg", with the theme configuration as
// parent): the pictures and positions of its six buttons, the geometry, colours and font
// of the player list, and the menu's greeting texts. The constructor reads the file once
// into public fields and creates the pictures and the font, which stay this object's:
// every showing of the dialog borrows them, so the shell releases its play-as dialog
// before it deletes the layout.
//
// The file's [dialog] section, an optional [slider] control and [playerlist] buttonwidth
// are read by the dialog itself when it is built.
//
// Every key it reads, with its type and default: docs/config-reference.md, "cfg/dplayas.cfg".
#pragma once

#include "foundation/Color.h"
#include "foundation/ConfigFile.h"
#include "foundation/Dimension.h"
#include "foundation/FrPoint.h"

#include <string>

class Font;
class Image;

class ConfigFilePlayAsDialog : public ConfigFile {
public:
    ConfigFilePlayAsDialog(const std::string& name, ConfigFile* parent, bool yieldWhileLoading);
    // The list font (unless registered), then the pictures OK, Cancel, Delete, Up, Down,
    // Add.
    ~ConfigFilePlayAsDialog() override;

    // [openanim] sound: read, not used.
    std::string openAnimSound;
    // Button pictures: null when the section names none ("img" first, then "imgname").
    Image* okImage = nullptr;
    FrPoint okPos;
    Image* cancelImage = nullptr;
    FrPoint cancelPos;
    Image* deleteImage = nullptr;
    FrPoint deletePos;
    // Null when the file configures no Add button; its position is then not read.
    Image* addImage = nullptr;
    FrPoint addPos;
    Image* upImage = nullptr;
    FrPoint upPos;
    Image* downImage = nullptr;
    FrPoint downPos;
    // [playerlist].
    FrPoint listPos;
    Dimension listDim;
    Color listTextColor{0, 0, 0, 255};
    Color listHilightColor{0, 0, 0, 255};
    Color listBackColor{0, 0, 0, 255};
    Font* listFont = nullptr;  // released with SafeFontDelete
    // [text]: the menu's greeting, where it goes (not 0: before the name), and the first
    // row of a list without Add button.
    std::string welcomeText;
    int placement = 1;
    std::string clickHereText;
    // Whether the list paints its background (the alpha of listBackColor is not 0).
    bool listBackground = true;

    ConfigFilePlayAsDialog(const ConfigFilePlayAsDialog&) = delete;
    ConfigFilePlayAsDialog& operator=(const ConfigFilePlayAsDialog&) = delete;

private:
    // "img" (a file, per-pixel alpha when asked) before "imgname" (the image store).
    Image* ButtonImage(const std::string& section, bool perPixel);
    bool PerPixel(const std::string& section);
};
