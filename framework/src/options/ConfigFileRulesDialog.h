// The layout of the paged rules dialog ("cfg/drules.cfg", with the theme configuration as
// parent). The constructor reads every value the dialog needs once into public fields:
// the page count, the page picture (one frame per page, side by side), the Done, Next and
// Prev buttons, the look of the page title and of the rule text, and each page's title
// and rule. Nothing changes the fields afterwards; every rules dialog built from the
// layout borrows them, so the layout must outlive its dialogs.
//
// The same file's [dialog] section and the control sections it lists make the dialog's
// frame; CastMemberDialogResizable::Init reads those, not this class.
//
// Every key it reads, with its type and default: docs/config-reference.md, "cfg/drules.cfg".
#pragma once

#include "dialogs/ControlButton.h"
#include "foundation/Color.h"
#include "foundation/ConfigFile.h"
#include "foundation/Dimension.h"
#include "foundation/FrPoint.h"

#include <string>
#include <vector>

class Font;
class Image;

class ConfigFileRulesDialog : public ConfigFile {
public:
    // More pages than this are taken as a broken file: the count is cut to it (and logged),
    // so that a stray huge number cannot make the reader allocate without end.
    static constexpr int kMaxPages = 1000;

    ConfigFileRulesDialog(const std::string& name, ConfigFile* parent, bool yieldWhileLoading);
    // Deletes the page picture and every font that is not a registered one; the buttons
    // delete their own pictures.
    ~ConfigFileRulesDialog() override;

    // [background]
    int pages = 0;                 // "pages"; below 1 there is no page
    Image* pageImage = nullptr;    // owned; "rulesimgs" (a file) else "rulesimgname" (a sheet)
    FrPoint pageImagePos;          // "rulesimgspos"

    // [donebutton], [nextbutton], [prevbutton]: always loaded, whatever the page count.
    ControlButton doneButton;
    ControlButton nextButton;
    ControlButton prevButton;

    // [title]
    Font* titleFont = nullptr;
    Color titleColor{0, 0, 0, 255};
    FrPoint titlePos;
    int titleWidth = 0;
    int titleJustify = 0;
    Color titleShadowColor{0, 0, 0, 255};
    int titleShadowDepth = 1;

    // [text]: the rule text box, word-wrapped to the width of "dim".
    Font* textFont = nullptr;
    Color textColor{0, 0, 0, 255};
    FrPoint textPos;
    Dimension textDim;
    int textJustify = 0;
    Color textShadowColor{0, 0, 0, 255};
    int textShadowDepth = 1;

    // "title" and "rule" of the sections page1 .. pageN; entry N - 1 is page N.
    std::vector<std::string> pageTitles;
    std::vector<std::string> pageRules;

    ConfigFileRulesDialog(const ConfigFileRulesDialog&) = delete;
    ConfigFileRulesDialog& operator=(const ConfigFileRulesDialog&) = delete;

};
