// The layout of the login form that multiplayer games show ("cfg/dlogin.cfg", with the
// theme configuration as parent). The constructor reads the whole file once into public
// fields; the form reads them while it builds itself and when it shows its messages, and
// nothing changes them afterwards. The form's frame, background and buttons come from the
// dialog section the game hands to the form's Init, not from here.
//
// Keys missing from the file may come from the parent or the global configuration, as
// every lookup does. A required key that is missing reads as 0 (a number) or "0" (a text).
//
// Every key it reads, with its type and default: docs/config-reference.md, "cfg/dlogin.cfg".
#pragma once

#include "foundation/Color.h"
#include "foundation/ConfigFile.h"
#include "foundation/Dimension.h"
#include "foundation/FrPoint.h"

#include <string>

class Font;
class Image;

class ConfigFileLoginDialog : public ConfigFile {
public:
    ConfigFileLoginDialog(const std::string& name, ConfigFile* parent, bool yieldWhileLoading);
    // Deletes the two button pictures and every font that is not a registered one.
    ~ConfigFileLoginDialog() override;

    // [bodytext]: the title. Its justification is also that of the three one-line texts;
    // only the width of its size is used.
    FrPoint bodyPos;
    Dimension bodyDim;
    int bodyJustify = 0;
    Font* bodyFont = nullptr;
    Color bodyColor{0, 0, 0, 255};
    int bodyShadowDepth = 0;
    Color bodyShadowColor{0, 0, 0, 255};

    // [okbutton], [cancelbutton]: owned pictures, null when the section names none. Kept
    // for games; the form's buttons come from its dialog section.
    Image* okImage = nullptr;
    FrPoint okPos;
    Image* cancelImage = nullptr;
    FrPoint cancelPos;

    // [textinput]: the user-name input.
    Font* nameInputFont = nullptr;
    FrPoint nameInputPos;
    Dimension nameInputDim;
    int nameLimit = 0;
    Color nameInputColor{0, 0, 0, 255};
    Color nameInputBackColor{0, 0, 0, 255};

    // [textinput2]: the password input.
    Font* passwordInputFont = nullptr;
    FrPoint passwordInputPos;
    Dimension passwordInputDim;
    int passwordLimit = 0;
    Color passwordInputColor{0, 0, 0, 255};
    Color passwordInputBackColor{0, 0, 0, 255};

    // [info]: the user-name label. The alpha of its shadow colour switches the shadow of
    // all three one-line texts: 0 (a colour value out of range) gives them none.
    Font* infoFont = nullptr;
    FrPoint infoPos;
    int infoWidth = 0;
    Color infoColor{0, 0, 0, 255};
    Color infoShadowColor{0, 0, 0, 255};

    // [info2]: the password label.
    Font* info2Font = nullptr;
    FrPoint info2Pos;
    int info2Width = 0;
    Color info2Color{0, 0, 0, 255};
    Color info2ShadowColor{0, 0, 0, 255};

    // [info3]: the error line.
    Font* info3Font = nullptr;
    FrPoint info3Pos;
    int info3Width = 0;
    Color info3Color{0, 0, 0, 255};
    Color info3ShadowColor{0, 0, 0, 255};

    // [text]: the title, the message of a failed check, and the two labels.
    std::string titleText;
    std::string notValidText;
    std::string userNameText;
    std::string passwordText;

};
