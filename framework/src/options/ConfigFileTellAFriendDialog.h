// The layout of the tell-a-friend form ("cfg/dtellfriend.cfg", with the theme
// configuration as parent; a missing file is not reported). The constructor reads the
// places, sizes, colours, fonts and texts of the form's fixed items once into public
// fields: the title, the sender and recipient inputs, their two labels and the text shown
// when the recipient address is refused. The object stays a live configuration: the form
// reads [info] justify through it each time one is built, and the frames of the form and
// of the confirmation after sending come from its [dialog] and [confirmation] sections
// through CastMemberDialogResizable::Init.
//
// The send button of the form is a control of [dialog] with the id 1 and, so that a
// refused address stays visible, the exit code 0.
//
// Every key it reads, with its type and default: docs/config-reference.md, "cfg/dtellfriend.cfg".
#pragma once

#include "foundation/Color.h"
#include "foundation/ConfigFile.h"
#include "foundation/Dimension.h"
#include "foundation/FrPoint.h"

#include <string>

class Font;
class Image;

class ConfigFileTellAFriendDialog : public ConfigFile {
public:
    ConfigFileTellAFriendDialog(const std::string& name, ConfigFile* parent, bool yieldWhileLoading);
    // Deletes the two button pictures and every font that is not a registered one.
    ~ConfigFileTellAFriendDialog() override;

    // [bodytext]: the title; the width of dim is its alignment width.
    FrPoint bodyPos;
    Dimension bodyDim;
    int bodyJustify = 0;
    Font* bodyFont = nullptr;
    Color bodyColor{0, 0, 0, 255};
    int bodyShadowDepth = 0;
    Color bodyShadowColor{0, 0, 0, 255};  // read only

    // [okbutton], [cancelbutton]: owned pictures, null when the section names none. Kept
    // for games; the form's buttons are controls of [dialog].
    Image* okImage = nullptr;
    FrPoint okPos;
    Image* cancelImage = nullptr;
    FrPoint cancelPos;

    // [textinput]: the sender input.
    FrPoint fromInputPos;
    Dimension fromInputDim;
    int fromInputLimit = 0;
    Font* fromInputFont = nullptr;
    Color fromInputColor{0, 0, 0, 255};
    Color fromInputBackColor{0, 0, 0, 255};

    // [textinput2]: the recipient input.
    FrPoint toInputPos;
    Dimension toInputDim;
    int toInputLimit = 0;
    Font* toInputFont = nullptr;
    Color toInputColor{0, 0, 0, 255};
    Color toInputBackColor{0, 0, 0, 255};

    // [info]: the sender label. Only the alpha of its shadow colour counts: not 0 gives
    // both labels a shadow of depth 1.
    FrPoint fromLabelPos;
    int fromLabelWidth = 0;
    Font* fromLabelFont = nullptr;
    Color fromLabelColor{0, 0, 0, 255};
    Color fromLabelShadowColor{0, 0, 0, 255};

    // [info2]: the recipient label; it takes the justification of [info].
    FrPoint toLabelPos;
    int toLabelWidth = 0;
    Font* toLabelFont = nullptr;
    Color toLabelColor{0, 0, 0, 255};
    Color toLabelShadowColor{0, 0, 0, 255};  // read only

    // [text]
    std::string titleText;     // title
    std::string notValidText;  // notvalid: replaces the recipient label on a refusal
    std::string toText;        // to
    std::string fromText;      // from

    ConfigFileTellAFriendDialog(const ConfigFileTellAFriendDialog&) = delete;
    ConfigFileTellAFriendDialog& operator=(const ConfigFileTellAFriendDialog&) = delete;

};
