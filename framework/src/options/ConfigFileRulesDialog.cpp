#include "options/ConfigFileRulesDialog.h"

#include "media/Font.h"
#include "media/Image.h"

#include <cstdio>

namespace {

const char kRequired[] = "NoDefault";

}  // namespace

ConfigFileRulesDialog::ConfigFileRulesDialog(const std::string& name, ConfigFile* parent, bool yieldWhileLoading)
    : ConfigFile(name, parent, yieldWhileLoading, /*plainOnly=*/false, /*requireEncrypted=*/false, /*quiet=*/false) {
    _typeName = "ConfigFileRulesDialog";

    pages = ReadRequiredInt("background", "pages");
    if (pages > kMaxPages) {
        DebugVar2(DEBUG_INFO, "%s: [background] pages %d is more than %d; only %d pages are read", name.c_str(),
                  pages, kMaxPages, kMaxPages);
        pages = kMaxPages;
    }
    pageImage = SmartNewImage("background", "rulesimgname", "rulesimgs", COLOR_KEY, 1, 1);
    pageImagePos = ValueAsPosition("background", "rulesimgspos", FrPoint(0, 0));

    doneButton.Load(this, "donebutton");
    nextButton.Load(this, "nextbutton");
    prevButton.Load(this, "prevbutton");

    titleFont = GetFont("title");
    titleColor = ValueAsColor("title", "col", Color(0, 0, 0, 255));
    titlePos = ValueAsPosition("title", "pos", FrPoint(0, 0));
    titleWidth = ReadRequiredInt("title", "width");
    titleJustify = ReadInt("title", "justify", 0);
    titleShadowColor = ValueAsColor("title", "textshadowcol", Color(0, 0, 0, 255));
    titleShadowDepth = ReadInt("title", "textshadowdepth", 1);

    textFont = GetFont("text");
    textColor = ValueAsColor("text", "col", Color(0, 0, 0, 255));
    textPos = ValueAsPosition("text", "pos", FrPoint(0, 0));
    textDim = ValueAsDimension("text", "dim", Dimension(0, 0));
    textJustify = ReadInt("text", "justify", 0);
    textShadowColor = ValueAsColor("text", "textshadowcol", Color(0, 0, 0, 255));
    textShadowDepth = ReadInt("text", "textshadowdepth", 1);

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

int ConfigFileRulesDialog::ReadInt(const std::string& section, const std::string& key, double defaultValue) {
    return TruncateToInt(Value(section, key, defaultValue));
}

int ConfigFileRulesDialog::ReadRequiredInt(const std::string& section, const std::string& key) {
    return TruncateToInt(Value(section, key, std::string(kRequired)));
}
