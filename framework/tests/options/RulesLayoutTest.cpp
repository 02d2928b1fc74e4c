// The rules dialog's layout: every key, the page sections read by the page count, the
// page picture's precedence, required values and the fonts it releases.
#include "shell/ShellConfigFixtures.h"

#include "media/Canvas.h"
#include "options/ConfigFileRulesDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace tyvo::test;

namespace {

// Load reads the layout under this path and Reported looks errors up by it, so both have to use
// the same string.
const char kFile[] = "cfg/drules.cfg";

// The positions and colours differ from key to key, so a field filled from the wrong key fails its
// comparison. Some entries must have no effect: page4 lies beyond pages=3, and the text width
// gives way to dim. The page picture has both a file and a shared name, and page3 has a title key
// with nothing after it.
const char kFull[] =
    "[background]\npages=3\nrulesimgs=img/bg.png\nrulesimgname=shared\nrulesimgspos=5,6\n"
    "[donebutton]\nimg=img/btn4.png\npos=1,2\n[nextbutton]\nimgname=shared\npos=3,4\n"
    "[prevbutton]\nimg=img/bg2.png\npos=7,8\n"
    "[title]\nRegisteredFont=ui\ncol=1,2,3\npos=10,11\nwidth=200\njustify=2\ntextshadowcol=4,5,6\n"
    "textshadowdepth=2\n"
    "[text]\nfont=fonts/sans.ttf\nfontsize=12.9\ncol=7,8,9\npos=12,13\ndim=260,90\nwidth=999\njustify=3\n"
    "textshadowcol=10,11,12\ntextshadowdepth=0\n"
    "[page1]\ntitle=One\nrule=First\n[page2]\ntitle=Two\nrule=Second\n[page3]\ntitle=\nrule=Third\n"
    "[page4]\ntitle=Four\nrule=Fourth\n";

class RulesLayoutTest : public LayoutTest<ConfigFileRulesDialog> {
protected:
    // The skin text stands for the theme, which supplies keys the layout text lacks. Each call
    // gives a new layout owned by the caller, so a loop frees one layout before it loads the next.
    std::unique_ptr<ConfigFileRulesDialog> Load(const std::string& text, const std::string& skin = "") {
        return LoadLayout(kFile, text, skin);
    }
};

}  // namespace

TEST_F(RulesLayoutTest, EveryKeyIsRead) {
    // The font has to be registered before the load, because the title section refers to it by
    // name.
    Font* ui = RegisterFont("ui");
    auto l = Load(kFull);
    EXPECT_EQ(l->NumErrors(), 0);
    EXPECT_EQ(l->pages, 3);
    // The fourth page section is not read.
    EXPECT_EQ(l->pageTitles, (std::vector<std::string>{"One", "Two", ""}));
    EXPECT_EQ(l->pageRules, (std::vector<std::string>{"First", "Second", "Third"}));

    // Points and colours are compared as text, so one table holds both and a failure names its
    // field. Colours gain an alpha on the way: the key 1,2,3 comes out as 1,2,3,255.
    struct Value {
        const char* name;
        std::string actual, expected;
    } values[] = {
        {"pageImagePos", Text(l->pageImagePos), "5,6"},
        {"titleColor", Text(l->titleColor), "1,2,3,255"},
        {"titlePos", Text(l->titlePos), "10,11"},
        {"titleShadowColor", Text(l->titleShadowColor), "4,5,6,255"},
        {"textColor", Text(l->textColor), "7,8,9,255"},
        {"textPos", Text(l->textPos), "12,13"},
        {"textDim", Text(l->textDim), "260,90"},  // [text] width plays no part
        {"textShadowColor", Text(l->textShadowColor), "10,11,12,255"},
        {"donePos", Text(l->doneButton.pos), "1,2"},
        {"nextPos", Text(l->nextButton.pos), "3,4"},
        {"prevPos", Text(l->prevButton.pos), "7,8"},
    };
    for (const Value& v : values) EXPECT_EQ(v.actual, v.expected) << v.name;
    EXPECT_EQ(l->titleWidth, 200);
    EXPECT_EQ(l->titleJustify, 2);
    EXPECT_EQ(l->titleShadowDepth, 2);
    EXPECT_EQ(l->textJustify, 3);
    EXPECT_EQ(l->textShadowDepth, 0);

    // The same pointer is expected, not an equal font: the layout borrows the registered one. The
    // text font comes from a file and is a separate object.
    EXPECT_EQ(l->titleFont, ui);
    ASSERT_NE(l->textFont, nullptr);
    EXPECT_NE(l->textFont, ui);
    // Two reference fonts bracket the size 12.9. The check against 13 matters as much as the one
    // against 12: if both sizes had the same height, a rounded size would pass too.
    Font twelve("fonts/sans.ttf", 12), thirteen("fonts/sans.ttf", 13);
    EXPECT_EQ(l->textFont->GetH(), twelve.GetH()) << "12.9 is truncated";
    EXPECT_NE(l->textFont->GetH(), thirteen.GetH());

    // The file wins over the shared sheet.
    ASSERT_NE(l->pageImage, nullptr);
    EXPECT_EQ(l->pageImage->GetW(), 20);
    ASSERT_NE(l->doneButton.image, nullptr);
    EXPECT_TRUE(IsShared(l->nextButton.image));
    ASSERT_NE(l->prevButton.image, nullptr);
}

TEST_F(RulesLayoutTest, PageCountDecidesWhichSectionsAreRead) {
    const std::string sections = "[page1]\ntitle=A\nrule=a\n[page2]\ntitle=B\nrule=b\n[page3]\ntitle=C\n";
    // The page count stays text because the rows include fractions, a negative number and a word.
    // The count field is what remains after truncation and limits, so 2.9 gives 2 and abc gives 0.
    struct Case {
        const char* pages;
        int count;
        std::vector<std::string> titles, rules;
    } cases[] = {
        {"3", 3, {"A", "B", "C"}, {"a", "b", "0"}},  // a missing rule reads "0"
        {"2.9", 2, {"A", "B"}, {"a", "b"}},
        {"1", 1, {"A"}, {"a"}},
        {"0", 0, {}, {}},
        {"-1", 0, {}, {}},
        {"abc", 0, {}, {}},
        {"1e12", ConfigFileRulesDialog::kMaxPages, {}, {}},  // cut, not read without end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        auto l = Load(std::string("[background]\npages=") + c.pages + "\n" + sections +
                      "[title]\nwidth=1\n[nextbutton]\nimg=img/bg.png\n[prevbutton]\nimg=img/bg2.png\n");
        // The row with 1e12 leaves its title and rule lists empty, so it is checked by size alone
        // and must leave the loop before the list comparisons.
        if (c.count == ConfigFileRulesDialog::kMaxPages) {
            EXPECT_EQ(l->pages, c.count);
            EXPECT_EQ(l->pageRules.size(), static_cast<size_t>(c.count));
            continue;
        }
        // A count below zero is accepted as no pages, whether or not the layout keeps the negative
        // number. The empty lists below prove that no section was read.
        EXPECT_EQ(l->pages > 0 ? l->pages : 0, c.count);
        EXPECT_EQ(l->pageTitles, c.titles);
        EXPECT_EQ(l->pageRules, c.rules);
        // The paging buttons are loaded whatever the count.
        EXPECT_NE(l->nextButton.image, nullptr);
        EXPECT_NE(l->prevButton.image, nullptr);
    }
}

TEST_F(RulesLayoutTest, MissingValuesTakeTheirDefaults) {
    ConfigFile::SetFastFailure(true);  // so that the required keys are reported
    auto l = Load("[background]\npages=1\n");
    // An absent key reads as "0", unlike a key present with no value, which gives an empty string
    // as for page3 in the full layout.
    EXPECT_EQ(l->pageTitles, (std::vector<std::string>{"0"}));
    EXPECT_EQ(l->pageRules, (std::vector<std::string>{"0"}));
    EXPECT_EQ(l->titleWidth, 0);
    EXPECT_EQ(l->titleJustify, 0);
    // Shadow depth defaults to 1 while width and justify default to 0, so a layout without a
    // shadow has to say 0 itself.
    EXPECT_EQ(l->titleShadowDepth, 1);
    EXPECT_EQ(l->textJustify, 0);
    EXPECT_EQ(l->textShadowDepth, 1);
    EXPECT_EQ(Text(l->titleColor), "0,0,0,255");
    EXPECT_EQ(Text(l->textShadowColor), "0,0,0,255");
    EXPECT_EQ(Text(l->textDim), "0,0");
    EXPECT_EQ(l->pageImage, nullptr);
    EXPECT_EQ(l->titleFont, nullptr);
    EXPECT_EQ(l->textFont, nullptr);
    EXPECT_EQ(l->doneButton.image, nullptr);
    EXPECT_TRUE(Reported(kFile, "title", "width"));
    EXPECT_TRUE(Reported(kFile, "page1", "title"));
    EXPECT_TRUE(Reported(kFile, "page1", "rule"));
    // Justify is absent as well, but it is optional, so it takes its default without a report.
    EXPECT_FALSE(Reported(kFile, "title", "justify"));

    // No file at all: reported (the layout is not quiet), and no page.
    auto none = std::make_unique<ConfigFileRulesDialog>("cfg/absent.cfg", nullptr, false);
    EXPECT_EQ(none->pages, 0);
    EXPECT_TRUE(none->pageTitles.empty());
    EXPECT_NE(DebugLog().find("FILE NOT FOUND! - cfg/absent.cfg"), std::string::npos);
}

TEST_F(RulesLayoutTest, PagePicturePrecedence) {
    struct Case {
        const char* lines;
        // These are three separate facts: a picture object exists, it holds a canvas, and it is
        // the shared sheet. A missing file gives true, false, false.
        bool image, loaded, shared;
    } cases[] = {
        // A file that does not load still wins over the sheet, as an empty picture.
        {"rulesimgs=img/missing.png\nrulesimgname=shared\n", true, false, false},
        {"rulesimgname=shared\n", true, true, true},
        {"rulesimgs=\nrulesimgname=shared\n", true, true, true},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        auto l = Load(std::string("[background]\npages=0\n") + c.lines + "[title]\nwidth=1\n");
        EXPECT_EQ(l->pageImage != nullptr, c.image);
        // The row without picture keys ends here, since the checks below dereference the picture.
        if (l->pageImage == nullptr) continue;
        EXPECT_EQ(l->pageImage->GetCanvas() != nullptr, c.loaded);
        EXPECT_EQ(IsShared(l->pageImage), c.shared);
    }
}

TEST_F(RulesLayoutTest, KeysFallBackToTheTheme) {
    // The layout has no title or done button section at all, so the values checked below can only
    // come from the theme text.
    auto l = Load("[background]\npages=1\n[page1]\ntitle=T\nrule=R\n",
                  "[title]\nwidth=150\ncol=9,9,9\n[donebutton]\nimgname=shared\n");
    EXPECT_EQ(l->titleWidth, 150);
    EXPECT_EQ(Text(l->titleColor), "9,9,9,255");
    EXPECT_TRUE(IsShared(l->doneButton.image));
}

TEST_F(RulesLayoutTest, DestructionLeavesRegisteredFontsAlive) {
    Font* ui = RegisterFont("ui");
    // LeakSanitizer checks that the picture, the buttons' pictures and the own font go.
    Load(kFull).reset();
    EXPECT_EQ(ConfigFile::GetRegisteredFont("ui"), ui);
    // Reading the height uses the font after the layout is gone, which a pointer comparison alone
    // would not do.
    EXPECT_GT(ui->GetH(), 0);
    // The next button borrowed this sheet, so destroying the layout must leave it valid for other
    // users.
    EXPECT_TRUE(ImageResources::Get("shared")->IsValid());
}
