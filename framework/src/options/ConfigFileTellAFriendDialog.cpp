/*
 * Fills the form's layout fields in one pass and releases the pictures and fonts among them at the
 * end. The base class is constructed first, because every lookup in the constructor body goes
 * through its section and key readers. The destructor mirrors that body: a picture or font field
 * added to one needs its release in the other.
 */
#include "options/ConfigFileTellAFriendDialog.h"

#include "media/Font.h"
#include "media/Image.h"

#include <climits>

namespace {

const char kRequired[] = "NoDefault";
const Color kBlack(0, 0, 0, 255);
// Alignment codes.
const int kMaxJustify = 9;

}  // namespace

ConfigFileTellAFriendDialog::ConfigFileTellAFriendDialog(const std::string& name, ConfigFile* parent,
                                                         bool yieldWhileLoading)
    : ConfigFile(name, parent, yieldWhileLoading, /*plainOnly=*/false, /*requireEncrypted=*/false, /*quiet=*/true) {
    // Assigned once the base constructor has finished, so code running inside that constructor
    // does not see this name yet.
    _typeName = "ConfigFileTellAFriendDialog";

    bodyPos = ValueAsPosition("bodytext", "pos", FrPoint(0, 0));
    bodyDim = ValueAsSize("bodytext", "dim", Dimension(0, 0));
    bodyJustify = ValueAsRequiredInt("bodytext", "justify", 0, kMaxJustify);
    bodyFont = GetFont("bodytext");
    bodyColor = ValueAsColor("bodytext", "col", kBlack);
    // The bounds are symmetric around 0, so a negative depth is accepted, unlike the justification
    // and the label widths, whose range starts at 0.
    bodyShadowDepth = ValueAsRequiredInt("bodytext", "shadowdepth", -kMaxCoordinate, kMaxCoordinate);
    bodyShadowColor = ValueAsColor("bodytext", "shadowcol", kBlack);

    okImage = SmartNewImage("okbutton", "imgname", "img", COLOR_KEY, 1, 1);
    okPos = ValueAsPosition("okbutton", "pos", FrPoint(0, 0));
    cancelImage = SmartNewImage("cancelbutton", "imgname", "img", COLOR_KEY, 1, 1);
    cancelPos = ValueAsPosition("cancelbutton", "pos", FrPoint(0, 0));

    fromInputPos = ValueAsPosition("textinput", "pos", FrPoint(0, 0));
    fromInputDim = ValueAsSize("textinput", "dim", Dimension(0, 0));
    // The range is that of int itself, so it excludes nothing: 0 or a negative limit from the file
    // reaches the field unchanged.
    fromInputLimit = ValueAsRequiredInt("textinput", "limit", INT_MIN, INT_MAX);
    fromInputFont = GetFont("textinput");
    fromInputColor = ValueAsColor("textinput", "col", kBlack);
    fromInputBackColor = ValueAsColor("textinput", "backcol", kBlack);

    toInputPos = ValueAsPosition("textinput2", "pos", FrPoint(0, 0));
    toInputDim = ValueAsSize("textinput2", "dim", Dimension(0, 0));
    toInputLimit = ValueAsRequiredInt("textinput2", "limit", INT_MIN, INT_MAX);
    toInputFont = GetFont("textinput2");
    toInputColor = ValueAsColor("textinput2", "col", kBlack);
    toInputBackColor = ValueAsColor("textinput2", "backcol", kBlack);

    fromLabelPos = ValueAsPosition("info", "pos", FrPoint(0, 0));
    fromLabelWidth = ValueAsRequiredInt("info", "width", 0, kMaxSize);
    fromLabelFont = GetFont("info");
    fromLabelColor = ValueAsColor("info", "col", kBlack);
    fromLabelShadowColor = ValueAsColor("info", "shadowcol", kBlack);

    toLabelPos = ValueAsPosition("info2", "pos", FrPoint(0, 0));
    toLabelWidth = ValueAsRequiredInt("info2", "width", 0, kMaxSize);
    toLabelFont = GetFont("info2");
    toLabelColor = ValueAsColor("info2", "col", kBlack);
    toLabelShadowColor = ValueAsColor("info2", "shadowcol", kBlack);

    titleText = Value("text", "title", kRequired).Text();
    notValidText = Value("text", "notvalid", kRequired).Text();
    toText = Value("text", "to", kRequired).Text();
    fromText = Value("text", "from", kRequired).Text();
}

// Deleting a null picture does nothing, so a button section without one needs no check here.
ConfigFileTellAFriendDialog::~ConfigFileTellAFriendDialog() {
    delete okImage;
    okImage = nullptr;
    delete cancelImage;
    cancelImage = nullptr;
    // Registered fonts belong to the registry and stay alive.
    for (Font** font : {&fromInputFont, &toInputFont, &fromLabelFont, &toLabelFont, &bodyFont}) {
        // The list holds the addresses of the fields, so the reset below clears the members
        // themselves and not copies. It names the target of each GetFont call above.
        ConfigFile::SafeFontDelete(*font);
        *font = nullptr;
    }
}
