/*
 * Reads the layout of the login form into public fields, all within the constructor. The base
 * class is built first, so its lookups already work on the first line of the body. Positions,
 * sizes and colours pass a fallback with each lookup, while justification, shadow depth, limits,
 * widths and texts are read as required values. Pictures and fonts are held as raw pointers that
 * the destructor releases, so a copied picture pointer must not be used after this object is gone.
 */
#include "options/ConfigFileLoginDialog.h"

#include "media/Font.h"
#include "media/Image.h"

#include <climits>

namespace {

// Stands in the default argument of the text lookups to mark the key as required; it is not meant
// as text to show.
const char kRequired[] = "NoDefault";

// Alignment codes.
const int kMaxJustify = 9;

}  // namespace

ConfigFileLoginDialog::ConfigFileLoginDialog(const std::string& name, ConfigFile* parent, bool yieldWhileLoading)
    : ConfigFile(name, parent, yieldWhileLoading, /*plainOnly=*/false, /*requireEncrypted=*/false, /*quiet=*/false) {
    _typeName = "ConfigFileLoginDialog";

    bodyPos = ValueAsPosition("bodytext", "pos", FrPoint(0, 0));
    bodyDim = ValueAsSize("bodytext", "dim", Dimension(0, 0));
    bodyJustify = ValueAsRequiredInt("bodytext", "justify", 0, kMaxJustify);
    bodyFont = GetFont("bodytext");
    bodyColor = ValueAsColor("bodytext", "col", Color(0, 0, 0, 255));
    // The range is symmetric around 0, so a negative depth is accepted as well as a positive one.
    bodyShadowDepth = ValueAsRequiredInt("bodytext", "shadowdepth", -kMaxCoordinate, kMaxCoordinate);
    bodyShadowColor = ValueAsColor("bodytext", "shadowcol", Color(0, 0, 0, 255));

    okImage = SmartNewImage("okbutton", "imgname", "img", COLOR_KEY, 1, 1);
    okPos = ValueAsPosition("okbutton", "pos", FrPoint(0, 0));
    cancelImage = SmartNewImage("cancelbutton", "imgname", "img", COLOR_KEY, 1, 1);
    cancelPos = ValueAsPosition("cancelbutton", "pos", FrPoint(0, 0));

    nameInputPos = ValueAsPosition("textinput", "pos", FrPoint(0, 0));
    nameInputDim = ValueAsSize("textinput", "dim", Dimension(0, 0));
    // The bounds are those of int itself, so they exclude no int: zero and negative limits reach
    // the form unchanged, and the code that uses the limit has to cope with them.
    nameLimit = ValueAsRequiredInt("textinput", "limit", INT_MIN, INT_MAX);
    nameInputFont = GetFont("textinput");
    nameInputColor = ValueAsColor("textinput", "col", Color(0, 0, 0, 255));
    nameInputBackColor = ValueAsColor("textinput", "backcol", Color(0, 0, 0, 255));

    passwordInputPos = ValueAsPosition("textinput2", "pos", FrPoint(0, 0));
    passwordInputDim = ValueAsSize("textinput2", "dim", Dimension(0, 0));
    passwordLimit = ValueAsRequiredInt("textinput2", "limit", INT_MIN, INT_MAX);
    passwordInputFont = GetFont("textinput2");
    passwordInputColor = ValueAsColor("textinput2", "col", Color(0, 0, 0, 255));
    passwordInputBackColor = ValueAsColor("textinput2", "backcol", Color(0, 0, 0, 255));

    infoPos = ValueAsPosition("info", "pos", FrPoint(0, 0));
    infoWidth = ValueAsRequiredInt("info", "width", 0, kMaxSize);
    infoFont = GetFont("info");
    infoColor = ValueAsColor("info", "col", Color(0, 0, 0, 255));
    infoShadowColor = ValueAsColor("info", "shadowcol", Color(0, 0, 0, 255));

    info2Pos = ValueAsPosition("info2", "pos", FrPoint(0, 0));
    info2Width = ValueAsRequiredInt("info2", "width", 0, kMaxSize);
    info2Font = GetFont("info2");
    info2Color = ValueAsColor("info2", "col", Color(0, 0, 0, 255));
    info2ShadowColor = ValueAsColor("info2", "shadowcol", Color(0, 0, 0, 255));

    info3Pos = ValueAsPosition("info3", "pos", FrPoint(0, 0));
    info3Width = ValueAsRequiredInt("info3", "width", 0, kMaxSize);
    info3Font = GetFont("info3");
    info3Color = ValueAsColor("info3", "col", Color(0, 0, 0, 255));
    info3ShadowColor = ValueAsColor("info3", "shadowcol", Color(0, 0, 0, 255));

    titleText = Value("text", "title", kRequired).Text();
    notValidText = Value("text", "notvalid", kRequired).Text();
    userNameText = Value("text", "username", kRequired).Text();
    passwordText = Value("text", "password", kRequired).Text();
}

// This body runs before the base class is destroyed. Deleting a picture that was never loaded is
// harmless, since delete ignores null.
ConfigFileLoginDialog::~ConfigFileLoginDialog() {
    delete okImage;
    okImage = nullptr;
    delete cancelImage;
    cancelImage = nullptr;
    // Registered fonts belong to the registry and stay alive.
    for (Font** font : {&nameInputFont, &passwordInputFont, &infoFont, &info2Font, &info3Font, &bodyFont}) {
        ConfigFile::SafeFontDelete(*font);
        *font = nullptr;
    }
}
