// The layout of the dialog that asks for a new player's name, and in its second form for
// the player's location as well ("cfg/dentername.cfg", with the theme configuration as
// parent). The constructor reads the whole file once into public fields; the dialog reads
// them each time it builds itself, and nothing changes them afterwards.
//
// Keys missing from the file may come from the parent or the global configuration, as
// every lookup does.
//
// Every key it reads, with its type and default: docs/config-reference.md, "cfg/dentername.cfg".
#pragma once

#include "foundation/Color.h"
#include "foundation/ConfigFile.h"
#include "foundation/Dimension.h"
#include "foundation/FrPoint.h"

#include <string>

class Font;
class Image;

class ConfigFileEnterNameDialog : public ConfigFile {
public:
    // The most characters a name may have, whatever the file says; and the fewest.
    static constexpr int kMaxNameLimit = 12;
    static constexpr int kMinNameLimit = 1;

    ConfigFileEnterNameDialog(const std::string& name, ConfigFile* parent, bool yieldWhileLoading);
    // Deletes the two button pictures and every font that is not a registered one.
    ~ConfigFileEnterNameDialog() override;

    // [bodytext]: the prompt.
    std::string bodyText;
    FrPoint bodyPos;
    Dimension bodyDim;
    int bodyJustify = 0;
    Font* bodyFont = nullptr;
    Color bodyColor{0, 0, 0, 255};
    int bodyShadowDepth = 0;
    Color bodyShadowColor{0, 0, 0, 255};

    // [bodytextlocation]: the location prompt.
    std::string locationText;
    FrPoint locationPos;
    Dimension locationDim;
    int locationJustify = 1;
    Font* locationFont = nullptr;
    Color locationColor{255, 255, 255, 255};
    int locationShadowDepth = 0;
    Color locationShadowColor{0, 0, 0, 255};

    // [okbutton], [cancelbutton]: owned pictures, null when the section names none.
    Image* okImage = nullptr;
    FrPoint okPos;
    Image* cancelImage = nullptr;
    FrPoint cancelPos;

    // [textinput]: the name input.
    Font* nameInputFont = nullptr;
    FrPoint nameInputPos;
    Dimension nameInputDim;
    int nameLimit = kMinNameLimit;  // kMinNameLimit..kMaxNameLimit
    Color nameInputColor{0, 0, 0, 255};
    Color nameInputBackColor{0, 0, 0, 255};

    // [textinputlocation]: the location input; its limit is taken as the file gives it.
    Font* locationInputFont = nullptr;
    FrPoint locationInputPos;
    Dimension locationInputDim;
    int locationLimit = 14;
    Color locationInputColor{255, 255, 255, 255};
    Color locationInputBackColor{0, 0, 0, 255};

    // [info]: the message line.
    Font* infoFont = nullptr;
    FrPoint infoPos;
    int infoWidth = 0;
    Color infoColor{0, 0, 0, 255};
    Color infoShadowColor{0, 0, 0, 255};
    int infoJustify = 1;

    // [text]: the prompt is enterText1, the name limit and enterText2 joined by blanks.
    std::string enterText1;
    std::string enterText2;
    std::string emptyNameText;
    std::string nameInUseText;

    // [sound] "playclick": the enter-name dialog clicks at every key when set.
    bool playClick = false;

};
