// The paged rules dialog: its items, paging through the screen's input with the buttons
// greyed at the ends, the page picture's frames read back by pixels, the text shadows,
// layouts that cannot give every item, and the shell showing it from the menu.
#include "OptionsDialogFixtures.h"

#include "dialogs/DialogItem.h"
#include "options/ConfigFileRulesDialog.h"
#include "options/RulesDialog.h"
#include "stage/Cast.h"

#include <memory>
#include <string>
#include <vector>

using namespace optionstest;
using dialogtest::RecordingListener;
using dialogtest::Reports;

namespace {

const Color kPage1(200, 0, 0, 255), kPage2(0, 200, 0, 255), kPage3(0, 0, 200, 255);

std::string Layout(int pages, const std::string& extra = "") {
    std::string s = Frame() + "[background]\npages=" + std::to_string(pages) +
                    "\nrulesimgs=img/rules.bmp\nrulesimgspos=20,20\n"
                    "[donebutton]\nimg=img/done.bmp\npos=20,200\n"
                    "[nextbutton]\nimg=img/done.bmp\npos=120,200\n"
                    "[prevbutton]\nimg=img/done.bmp\npos=220,200\n"
                    "[title]\n" +
                    FontLines() + "col=255,255,255\npos=20,50\nwidth=260\njustify=2\ntextshadowdepth=2\n" +
                    "[text]\n" + FontLines(14) + "col=255,255,255\npos=20,80\ndim=260,100\ntextshadowdepth=0\n";
    for (int p = 1; p <= pages; ++p)
        s += "[page" + std::to_string(p) + "]\ntitle=Title " + std::to_string(p) + "\nrule=Rule " +
             std::to_string(p) + "\n";
    return s + extra;
}

class RulesDialogTest : public InfoDialogTest {
protected:
    void SetUp() override {
        InfoDialogTest::SetUp();
        // 300 pixels wide: 100 per page for three pages.
        Bmp("img/rules.bmp", 100, 20, {kPage1, kPage2, kPage3});
    }
    ConfigFileRulesDialog* Load(const std::string& text) {
        tyvo::test::WriteFile("cfg/drules.cfg", text);
        layouts.emplace_back(new ConfigFileRulesDialog("cfg/drules.cfg", app->GetThemeConfig(), false));
        return layouts.back().get();
    }
    // Built and shown as the shell does, the fade-in over, the press-drop after the attach
    // over.
    RulesDialog* Open(ConfigFileRulesDialog* layout, DialogListener* listener = nullptr) {
        auto* d = new RulesDialog(layout, cast, 5, nullptr, listener);
        dialogs.push_back(d);
        d->Init(layout, "dialog");
        d->Show(0, 0, -1, -1, false, 200);
        At(now += 500);
        return d;
    }
    void ReleaseDialogs() override {
        for (RulesDialog* d : dialogs) delete d;
        dialogs.clear();
    }
    void ReleaseLayouts() override { layouts.clear(); }
    // The page picture's colour at its centre on the screen.
    Color PageColour(RulesDialog* d) { return Pixel(d->GetX() + 20 + 50, d->GetY() + 20 + 10); }

    uint32_t now = 5000;
    std::vector<RulesDialog*> dialogs;
    std::vector<std::unique_ptr<ConfigFileRulesDialog>> layouts;
};

}  // namespace

TEST_F(RulesDialogTest, ThreePagesStepForwardAndBack) {
    RecordingListener listener;
    RulesDialog* d = Open(Load(Layout(3)), &listener);
    ASSERT_TRUE(d->IsBuilt());
    ASSERT_EQ(cast->GetDialog(), d);
    DialogItem* next = d->GetNextItem();
    DialogItem* prev = d->GetPrevItem();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(prev, nullptr);
    EXPECT_EQ(next->GetID(), 3);
    EXPECT_EQ(prev->GetID(), 4);
    ASSERT_NE(d->GetImageItem(), nullptr);
    EXPECT_EQ(d->GetImageItem()->GetID(), -1);
    EXPECT_EQ(d->GetImageItem()->GetFrameWidth(), 100);
    ASSERT_NE(d->GetRuleItem(), nullptr);
    EXPECT_EQ(d->GetRuleItem()->GetType(), 13);

    // Each click: the page, the greyed buttons, the texts, the picture's frame and colour,
    // and one more select sound.
    struct Step {
        DialogItem* button;
        int page;
        bool nextInactive, prevInactive;
        Color colour;
    } steps[] = {
        {nullptr, 1, false, true, kPage1},
        {next, 2, false, false, kPage2},
        {next, 3, true, false, kPage3},
        {next, 3, true, false, kPage3},  // greyed: takes no press, reports nothing
        {prev, 2, false, false, kPage2},
        {prev, 1, false, true, kPage1},
        {prev, 1, false, true, kPage1},
    };
    int sounds = 0;
    bool wasInactive = false;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.page);
        if (s.button != nullptr) {
            wasInactive = s.button->GetInactive();
            ClickItem(d, s.button, now += 100);
            At(now += 100);
            if (!wasInactive) ++sounds;
        }
        EXPECT_EQ(d->GetCurrentPage(), s.page);
        EXPECT_EQ(next->GetInactive(), s.nextInactive);
        EXPECT_EQ(prev->GetInactive(), s.prevInactive);
        EXPECT_EQ(d->GetTitleItem()->GetText(), "Title " + std::to_string(s.page));
        EXPECT_EQ(d->GetRuleItem()->GetText(), "Rule " + std::to_string(s.page));
        EXPECT_EQ(d->GetImageItem()->GetFrame(), s.page - 1);
        EXPECT_TRUE(stagetest::SameRGB(PageColour(d), s.colour));
        EXPECT_EQ(SelectSounds(), sounds);
        EXPECT_EQ(cast->GetDialog(), d) << "paging keeps the dialog open";
    }
    EXPECT_EQ(std::count(Reports().begin(), Reports().end(), "L clicked 5,3,1"), 2);
    EXPECT_EQ(std::count(Reports().begin(), Reports().end(), "L clicked 5,4,1"), 2);

    // Done closes, reports to the listener and plays the sound once more.
    ClickItem(d, d->GetItemByID(1), now += 100);
    EXPECT_NE(cast->GetDialog(), d);
    EXPECT_TRUE(Has("L clicked 5,1,1"));
    EXPECT_EQ(SelectSounds(), sounds + 1);
}

TEST_F(RulesDialogTest, OnePageHasOnlyDone) {
    RulesDialog* d = Open(Load(Layout(1)));
    EXPECT_EQ(d->GetNextItem(), nullptr);
    EXPECT_EQ(d->GetPrevItem(), nullptr);
    ASSERT_NE(d->GetItemByID(1), nullptr);
    EXPECT_EQ(d->GetItemByID(3), nullptr);
    EXPECT_EQ(d->GetItemByID(4), nullptr);
    EXPECT_EQ(d->GetButtons().size(), 1u);
    EXPECT_EQ(d->GetImageItem()->GetFrameWidth(), 300) << "one frame: the whole picture";
    // A report of 3 or 4 from elsewhere turns no page.
    d->DialogButtonClicked(5, 3, 1);
    d->DialogButtonClicked(5, 4, 1);
    EXPECT_EQ(d->GetCurrentPage(), 1);
    EXPECT_EQ(d->GetTitleItem()->GetText(), "Title 1");
}

TEST_F(RulesDialogTest, TitleAndRuleShadows) {
    struct Case {
        int titleDepth, ruleDepth;
    } cases[] = {{2, 0}, {0, 1}, {1, 2}};
    for (const Case& c : cases) {
        ConfigFileRulesDialog* l = Load(Layout(1, "[title]\ntextshadowdepth=" + std::to_string(c.titleDepth) +
                                                      "\n[text]\ntextshadowdepth=" + std::to_string(c.ruleDepth) +
                                                      "\n"));
        RulesDialog* d = Open(l);
        EXPECT_EQ(d->GetTitleItem()->GetShadowDepth(), c.titleDepth);
        EXPECT_EQ(d->GetRuleItem()->GetShadowDepth(), c.ruleDepth);
        d->DetachDialog();
        At(now += 500);
    }
}

// Layouts that cannot give every item: the dialog is built with what there is, and paging
// leaves the absent items alone.
TEST_F(RulesDialogTest, MissingPiecesAreLeftOut) {
    struct Case {
        const char* label;
        std::string layout;
        bool image, title, rule, next;
        std::string titleText, ruleText;
    } cases[] = {
        {"no pages", Layout(0), true, true, true, false, " ", " "},
        {"empty title and rule", Layout(2, "[page1]\ntitle=\nrule=\n"), true, true, true, true, " ", " "},
        {"no picture", Layout(2, "[background]\nrulesimgs=\n"), false, true, true, true, "Title 1", "Rule 1"},
        {"no fonts", Layout(2, "[title]\nfont=\n[text]\nfont=\n"), true, false, false, true, "", ""},
        {"no next picture", Layout(2, "[nextbutton]\nimg=\n"), true, true, true, false, "Title 1", "Rule 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RulesDialog* d = Open(Load(c.layout));
        EXPECT_EQ(d->GetImageItem() != nullptr, c.image);
        EXPECT_EQ(d->GetTitleItem() != nullptr, c.title);
        EXPECT_EQ(d->GetRuleItem() != nullptr, c.rule);
        EXPECT_EQ(d->GetNextItem() != nullptr, c.next);
        if (c.title) {
            EXPECT_EQ(d->GetTitleItem()->GetText(), c.titleText);
        }
        if (c.rule) {
            EXPECT_EQ(d->GetRuleItem()->GetText(), c.ruleText);
        }
        for (int id : {3, 4, 3, 3, 4}) d->DialogButtonClicked(5, id, 1);
        At(now += 100);
        EXPECT_GE(d->GetCurrentPage(), 1);
        d->DetachDialog();
        At(now += 500);
    }
}

// The largest values each key takes still add up to more than a screen: the dialog is
// built at the largest size a layout gives it, and says so.
TEST_F(RulesDialogTest, LargestInRangeLayoutIsKeptToTheCap) {
    const int cap = CastMemberDialogResizable::kMaxDialogSize;
    RulesDialog* d = Open(Load(Layout(2, "[dialog]\nmargin=32767\nminsize=32767,32767\ntextoffset=32767,32767\n"
                                         "[title]\nwidth=32767\npos=32767,32767\n[text]\ndim=32767,32767\n")));
    ASSERT_TRUE(d->IsBuilt());
    // The frame is whole tiles of 30 pixels; the sprite shows no more of it than the screen.
    EXPECT_EQ(d->GetH(), cap - cap % 30);
    EXPECT_LE(d->GetW(), cap);
    EXPECT_EQ(Count(tyvo::test::DebugLog(), "asks for a dialog of "), 1);
    EXPECT_EQ(Count(tyvo::test::DebugLog(), "; it is kept to 4096 x 4096"), 1);
    Click(d->GetX() + 10, d->GetY() + 10, now += 100);
}

// A header band taller than the largest dialog leaves no whole tile below it: the dialog is
// still no taller than the cap.
TEST_F(RulesDialogTest, HeaderAsTallAsTheCapKeepsTheDialogToIt) {
    const int cap = CastMemberDialogResizable::kMaxDialogSize;
    for (const char* header : {"4096", "5000", "32767"}) {
        SCOPED_TRACE(header);
        RulesDialog* d = Open(Load(Layout(2, std::string("[bg]\nheaderheight=") + header + "\n")));
        ASSERT_TRUE(d->IsBuilt());
        EXPECT_LE(d->GetH(), cap);
        EXPECT_LE(d->GetW(), cap);
        Click(d->GetX() + 10, d->GetY() + 10, now += 100);
        d->DetachDialog();
        At(now += 500);
    }
}

// Hostile values in the rules layout, one key at a time, as a damaged or mistyped file gives
// them: the dialog still opens inside the screen's bounds, and each value is logged once with
// the file, the key and the value.
namespace {

struct HostileKey {
    const char* section;
    const char* key;
    bool pair;  // a point or a size: both coordinates take the value
};

void PrintTo(const HostileKey& k, std::ostream* os) { *os << k.section << "/" << k.key; }

class RulesHostileTest : public RulesDialogTest, public ::testing::WithParamInterface<HostileKey> {};

const HostileKey kHostileKeys[] = {
    {"title", "width", false},       {"title", "justify", false},      {"title", "textshadowdepth", false},
    {"title", "fontsize", false},    {"title", "pos", true},           {"text", "dim", true},
    {"text", "pos", true},           {"text", "textshadowdepth", false}, {"background", "pages", false},
    {"background", "rulesimgspos", true}, {"dialog", "margin", false}, {"dialog", "marginright", false},
    {"dialog", "maxlines", false},   {"dialog", "buttonspacebetween", false}, {"dialog", "minsize", true},
    {"dialog", "textoffset", true},  {"dialog", "pos", true},          {"bg", "tilecols", false},
    {"bg", "headerheight", false},   {"bg", "fadetime", false},        {"donebutton", "pos", true},
};

std::string HostileName(const ::testing::TestParamInfo<HostileKey>& info) {
    return std::string(info.param.section) + "_" + info.param.key;
}

}  // namespace

TEST_P(RulesHostileTest, OpensInsideTheScreenAndLogsTheValueOnce) {
    const HostileKey& k = GetParam();
    for (const char* value : {"1e300", "-99999", "nan", "99999999999", "text"}) {
        const std::string v = k.pair ? std::string(value) + "," + value : std::string(value);
        SCOPED_TRACE(std::string(k.section) + "/" + k.key + "=" + v);
        RulesDialog* d = Open(Load(Layout(3, std::string("[") + k.section + "]\n" + k.key + "=" + v + "\n")));
        // More tile columns than the frame picture has pixels (a count beyond int reads as
        // the largest width) cut it into cells of no size: there is no frame to build.
        const bool noTiles = std::string(k.key) == "tilecols" && (value == std::string("1e300") ||
                                                                  value == std::string("99999999999"));
        EXPECT_EQ(d->IsBuilt(), !noTiles);
        if (d->IsBuilt()) {
            EXPECT_GE(d->GetW(), 1);
            EXPECT_LE(d->GetW(), 4096);
            EXPECT_GE(d->GetH(), 1);
            EXPECT_LE(d->GetH(), 4096);
            EXPECT_GE(d->GetX(), -32768);
            EXPECT_LE(d->GetX(), 32767);
            EXPECT_GE(d->GetY(), -32768);
            EXPECT_LE(d->GetY(), 32767);
        }
        // Paging and a click inside run over every item the values placed.
        for (int id : {3, 3, 4}) d->DialogButtonClicked(5, id, 1);
        Click(d->GetX() + d->GetW() / 2, d->GetY() + d->GetH() / 2, now += 100);
        const std::string line = std::string("cfg/drules.cfg [") + k.section + "]" + k.key + "=" + v + " ";
        EXPECT_EQ(Count(tyvo::test::DebugLog(), line), 1) << line;
        d->DetachDialog();
        At(now += 500);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, RulesHostileTest, ::testing::ValuesIn(kHostileKeys), HostileName);
