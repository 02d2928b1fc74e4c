/*
 * Reads the layout of a paged rules dialog: the page count and picture, three buttons, the styles
 * of title and text, and then the wording of each page. The count is settled first because the
 * loop at the end of the constructor uses it to decide which page sections to read. The destructor
 * deletes the picture and hands both fonts to SafeFontDelete.
 */
#include "options/ConfigFileRulesDialog.h"

#include "media/Font.h"
#include "media/Image.h"

#include <cfloat>
#include <cstdio>

namespace {

const char kRequired[] = "NoDefault";

// Alignment codes.
const int kMaxJustify = 9;

}  // namespace

ConfigFileRulesDialog::ConfigFileRulesDialog(const std::string& name, ConfigFile* parent, bool yieldWhileLoading)
    : ConfigFile(name, parent, yieldWhileLoading, /*plainOnly=*/false, /*requireEncrypted=*/false, /*quiet=*/false) {
    _typeName = "ConfigFileRulesDialog";

    // A mistyped count is cut to the pages a layout may hold rather than ignored: the
    // pages it names are still read.
    const double asked = ValueAsRequiredNumber("background", "pages", 0, DBL_MAX);
    // The count is compared while still a double, because converting a number too large for int is
    // undefined. The DBL_MAX bound above lets such a number through to be cut here.
    if (asked > kMaxPages) {
        DebugVar2(DEBUG_INFO, "%s [background]pages=%s is more than the %d pages a layout holds: %d are read",
                  name.c_str(), Find("background", "pages").Text().c_str(), kMaxPages, kMaxPages);
        pages = kMaxPages;
    } else {
        // The cast drops a fraction, so 2.7 gives 2 pages; a negative number gives 0, and then no
        // page section is read.
        pages = asked < 0 ? 0 : static_cast<int>(asked);
    }
    pageImage = SmartNewImage("background", "rulesimgname", "rulesimgs", COLOR_KEY, 1, 1);
    pageImagePos = ValueAsPosition("background", "rulesimgspos", FrPoint(0, 0));

    doneButton.Load(this, "donebutton");
    nextButton.Load(this, "nextbutton");
    prevButton.Load(this, "prevbutton");

    titleFont = GetFont("title");
    titleColor = ValueAsColor("title", "col", Color(0, 0, 0, 255));
    titlePos = ValueAsPosition("title", "pos", FrPoint(0, 0));
    titleWidth = ValueAsRequiredInt("title", "width", 0, kMaxSize);
    // Unlike the width, the justification is optional and falls back to 0.
    titleJustify = ValueAsInt("title", "justify", 0, 0, kMaxJustify);
    titleShadowColor = ValueAsColor("title", "textshadowcol", Color(0, 0, 0, 255));
    titleShadowDepth = ValueAsInt("title", "textshadowdepth", 1, -kMaxCoordinate, kMaxCoordinate);

    textFont = GetFont("text");
    textColor = ValueAsColor("text", "col", Color(0, 0, 0, 255));
    textPos = ValueAsPosition("text", "pos", FrPoint(0, 0));
    textDim = ValueAsSize("text", "dim", Dimension(0, 0));
    textJustify = ValueAsInt("text", "justify", 0, 0, kMaxJustify);
    textShadowColor = ValueAsColor("text", "textshadowcol", Color(0, 0, 0, 255));
    textShadowDepth = ValueAsInt("text", "textshadowdepth", 1, -kMaxCoordinate, kMaxCoordinate);

    // Sections count from 1 but the vectors from 0, so [page3] lands at index 2. Each pass appends
    // to both vectors, which keeps a title and its rule at the same index.
    for (int page = 1; page <= pages; ++page) {
        char section[32];
        std::snprintf(section, sizeof section, "page%d", page);
        pageTitles.push_back(Value(section, "title", kRequired).Text());
        pageRules.push_back(Value(section, "rule", kRequired).Text());
    }
}

ConfigFileRulesDialog::~ConfigFileRulesDialog() {
    delete pageImage;
    pageImage = nullptr;
    // Registered fonts belong to the registry and stay alive.
    ConfigFile::SafeFontDelete(titleFont);
    titleFont = nullptr;
    ConfigFile::SafeFontDelete(textFont);
    textFont = nullptr;
}
