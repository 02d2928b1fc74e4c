/*
 * Reads the play-as dialog's layout in one pass of the constructor: button pictures and positions
 * first, then the player list's look, then the texts. Pictures come from ButtonImage, with
 * PerPixel supplying the transparency mode for the buttons that let the file choose it. The
 * destructor releases the pictures and the font, so whoever borrows them must be finished by then.
 */
#include "shell/ConfigFilePlayAsDialog.h"

#include "media/Font.h"
#include "media/Image.h"

#include <climits>


namespace {

// Passed as the default, this marks a key as required: its absence is an error instead of yielding
// a fallback text.
const char kRequired[] = "NoDefault";

}  // namespace

ConfigFilePlayAsDialog::ConfigFilePlayAsDialog(const std::string& name, ConfigFile* parent, bool yieldWhileLoading)
    : ConfigFile(name, parent, yieldWhileLoading, /*plainOnly=*/false, /*requireEncrypted=*/false, /*quiet=*/false) {
    _typeName = "ConfigFilePlayAsDialog";

    openAnimSound = Value("openanim", "sound", std::string("none")).Text();

    okImage = ButtonImage("okbutton", PerPixel("okbutton"));
    okPos = ValueAsPosition("okbutton", "pos", FrPoint(0, 0));
    cancelImage = ButtonImage("cancelbutton", PerPixel("cancelbutton"));
    cancelPos = ValueAsPosition("cancelbutton", "pos", FrPoint(0, 0));
    deleteImage = ButtonImage("deletebutton", PerPixel("deletebutton"));
    deletePos = ValueAsPosition("deletebutton", "pos", FrPoint(0, 0));

    // Only a file that names a picture for it has an Add button.
    addImage = nullptr;
    // Probes with empty defaults, so a file without the section passes quietly; either key alone
    // is enough.
    std::string present = Value("addbutton", "imgname", std::string()).Text();
    if (present.empty()) present = Value("addbutton", "img", std::string()).Text();
    if (!present.empty()) {
        addImage = ButtonImage("addbutton", PerPixel("addbutton"));
        addPos = ValueAsPosition("addbutton", "pos", FrPoint(0, 0));
    }

    // The arrows are always colour-keyed; a "perpixel" key in their sections is not read.
    upImage = ButtonImage("upbutton", COLOR_KEY);
    upPos = ValueAsPosition("upbutton", "pos", FrPoint(0, 0));
    downImage = ButtonImage("downbutton", COLOR_KEY);
    downPos = ValueAsPosition("downbutton", "pos", FrPoint(0, 0));

    listPos = ValueAsPosition("playerlist", "pos", FrPoint(0, 0));
    listDim = ValueAsSize("playerlist", "dim", Dimension(0, 0));
    listTextColor = ValueAsColor("playerlist", "textcol", Color(0, 0, 0, 255));
    listHilightColor = ValueAsColor("playerlist", "hilightcol", Color(0, 0, 0, 255));
    listBackColor = ValueAsColor("playerlist", "backcol", Color(0, 0, 0, 255));
    listFont = GetFont("playerlist");

    welcomeText = Value("text", "welcome", kRequired).Text();
    // Any code other than 0 places the name before the welcome text, as the default does.
    placement = ValueAsInt("text", "placement", 1, INT_MIN, INT_MAX);
    clickHereText = Value("text", "clickhere", kRequired).Text();

    // Needs listBackColor already read: alpha 0 gives false, 1 to 255 give true.
    listBackground = listBackColor.GetA() != 0;
}

ConfigFilePlayAsDialog::~ConfigFilePlayAsDialog() {
    ConfigFile::SafeFontDelete(listFont);
    listFont = nullptr;
    // Goes by address so that each field itself is nulled; a missing Add picture is null, which
    // delete ignores.
    for (Image** image : {&okImage, &cancelImage, &deleteImage, &upImage, &downImage, &addImage}) {
        delete *image;
        *image = nullptr;
    }
}

// A missing key reads as 0 and so gives false.
bool ConfigFilePlayAsDialog::PerPixel(const std::string& section) {
    return ValueAsNumber(section, "perpixel", 0.0, INT_MIN, INT_MAX) != 0.0;
}

// The 1, 1 grid makes the picture a single cell, unlike the menu's four-state button strips.
Image* ConfigFilePlayAsDialog::ButtonImage(const std::string& section, bool perPixel) {
    return SmartNewImage(section, "imgname", "img", perPixel, 1, 1);
}
