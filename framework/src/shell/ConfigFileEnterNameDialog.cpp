/*
 * Reads the layout of a name-entry form, which has a second set of fields for a location, into
 * plain members, all in the constructor. Settings read through ValueAsRequiredInt or with
 * kRequired get no ordinary fallback here, while the location's own text and integers do. The
 * destructor deletes the two button pictures itself but hands the fonts to SafeFontDelete, because
 * a font may belong to the registry.
 */
#include "shell/ConfigFileEnterNameDialog.h"

#include "media/Font.h"
#include "media/Image.h"

#include <climits>

namespace {

// Stands in as the default for the body text and the four [text] strings; the location text passes
// an empty string instead.
const char kRequired[] = "NoDefault";

// Alignment codes.
const int kMaxJustify = 9;

}  // namespace

ConfigFileEnterNameDialog::ConfigFileEnterNameDialog(const std::string& name, ConfigFile* parent,
                                                     bool yieldWhileLoading)
    : ConfigFile(name, parent, yieldWhileLoading, /*plainOnly=*/false, /*requireEncrypted=*/false, /*quiet=*/false) {
    _typeName = "ConfigFileEnterNameDialog";

    bodyText = Value("bodytext", "str", kRequired).Text();
    bodyPos = ValueAsPosition("bodytext", "pos", FrPoint(0, 0));
    bodyDim = ValueAsSize("bodytext", "dim", Dimension(0, 0));
    bodyJustify = ValueAsRequiredInt("bodytext", "justify", 0, kMaxJustify);
    bodyFont = GetFont("bodytext");
    bodyColor = ValueAsColor("bodytext", "col", Color(0, 0, 0, 255));
    bodyShadowDepth = ValueAsRequiredInt("bodytext", "shadowdepth", -kMaxCoordinate, kMaxCoordinate);
    bodyShadowColor = ValueAsColor("bodytext", "shadowcol", Color(0, 0, 0, 255));

    // Unlike [bodytext], this section brings a default for its integers: with the keys set
    // nowhere, justify is 1 and the shadow depth 0.
    locationText = Value("bodytextlocation", "str", std::string()).Text();
    locationPos = ValueAsPosition("bodytextlocation", "pos", FrPoint(0, 0));
    locationDim = ValueAsSize("bodytextlocation", "dim", Dimension(0, 0));
    locationJustify = ValueAsInt("bodytextlocation", "justify", 1, 0, kMaxJustify);
    locationFont = GetFont("bodytextlocation");
    locationColor = ValueAsColor("bodytextlocation", "col", Color(255, 255, 255, 255));
    locationShadowDepth = ValueAsInt("bodytextlocation", "shadowdepth", 0, -kMaxCoordinate, kMaxCoordinate);
    locationShadowColor = ValueAsColor("bodytextlocation", "shadowcol", Color(0, 0, 0, 255));

    // Both pictures are owned by this layout, so a pointer taken from okImage or cancelImage is
    // good only while the layout lives.
    okImage = SmartNewImage("okbutton", "imgname", "img", COLOR_KEY, 1, 1);
    okPos = ValueAsPosition("okbutton", "pos", FrPoint(0, 0));
    cancelImage = SmartNewImage("cancelbutton", "imgname", "img", COLOR_KEY, 1, 1);
    cancelPos = ValueAsPosition("cancelbutton", "pos", FrPoint(0, 0));

    nameInputPos = ValueAsPosition("textinput", "pos", FrPoint(0, 0));
    nameInputDim = ValueAsSize("textinput", "dim", Dimension(0, 0));
    // The whole int range is accepted here because the real bounds are applied at the end of the
    // constructor, where a limit of 0 or less is handled too.
    nameLimit = ValueAsRequiredInt("textinput", "limit", INT_MIN, INT_MAX);
    nameInputFont = GetFont("textinput");
    nameInputColor = ValueAsColor("textinput", "col", Color(0, 0, 0, 255));
    nameInputBackColor = ValueAsColor("textinput", "backcol", Color(0, 0, 0, 255));

    locationInputPos = ValueAsPosition("textinputlocation", "pos", FrPoint(0, 0));
    locationInputDim = ValueAsSize("textinputlocation", "dim", Dimension(0, 0));
    locationLimit = ValueAsInt("textinputlocation", "limit", 14, INT_MIN, INT_MAX);
    locationInputFont = GetFont("textinputlocation");
    locationInputColor = ValueAsColor("textinputlocation", "col", Color(255, 255, 255, 255));
    locationInputBackColor = ValueAsColor("textinputlocation", "backcol", Color(0, 0, 0, 255));

    infoPos = ValueAsPosition("info", "pos", FrPoint(0, 0));
    infoWidth = ValueAsRequiredInt("info", "width", 0, kMaxSize);
    infoFont = GetFont("info");
    infoColor = ValueAsColor("info", "col", Color(0, 0, 0, 255));
    infoShadowColor = ValueAsColor("info", "shadowcol", Color(0, 0, 0, 255));
    infoJustify = ValueAsInt("info", "justify", 1, 0, kMaxJustify);

    enterText1 = Value("text", "enter1", kRequired).Text();
    enterText2 = Value("text", "enter2", kRequired).Text();
    emptyNameText = Value("text", "cannotbeempty", kRequired).Text();
    nameInUseText = Value("text", "alreadyinuse", kRequired).Text();

    // Read as a number and compared with zero, so 1 and 0.5 both turn the click on, and a key set
    // nowhere leaves it off.
    playClick = ValueAsNumber("sound", "playclick", 0.0, INT_MIN, INT_MAX) != 0.0;

    // A name must have room for one character, and no more than a name field shows.
    if (nameLimit < kMinNameLimit) nameLimit = kMinNameLimit;
    if (nameLimit > kMaxNameLimit) nameLimit = kMaxNameLimit;
}

ConfigFileEnterNameDialog::~ConfigFileEnterNameDialog() {
    delete okImage;
    okImage = nullptr;
    delete cancelImage;
    cancelImage = nullptr;
    // Registered fonts belong to the registry and stay alive.
    for (Font** font : {&bodyFont, &locationFont, &nameInputFont, &locationInputFont, &infoFont}) {
        // The loop goes over the members' addresses so that the null lands in the members
        // themselves; a font member added to the class must join this list.
        ConfigFile::SafeFontDelete(*font);
        *font = nullptr;
    }
}
