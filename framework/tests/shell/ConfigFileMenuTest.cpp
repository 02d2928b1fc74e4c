// The menu screen's configuration: every key, its defaults, the theme's choice of keys,
// the button and animation records, rating titles and the number separator.
#include "ShellConfigFixtures.h"

#include "foundation/StringUtils.h"
#include "shell/ConfigFileMenu.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

using namespace tyvo::test;

namespace {

// The log messages searched for below spell this path out, so a change here needs the same change
// in those expected strings.
const char kMenu[] = "cfg/menu.cfg";
// Only the test that builds a menu without Load writes this file itself; the tests that use Load
// hand over the theme as text.
const char kSkin[] = "cfg/skin.cfg";

// Every key of the schema, each with a value of its own.
const char kFullMenu[] =
    "[background]\n"
    "img=img/bg.png\n"
    "imgname=shared\n"
    "music=sfx/menu.ogg\n"
    "fadetime=250.9\n"
    "volumesound=sfx/volume.wav\n"
    "dropshadowdefault=3,4\n"
    "numstartbuttons=2\n"
    "[welcome]\n"
    "pos=10,20\n"
    "width=300\n"
    "justify=2\n"
    "col=1,2,3\n"
    "shadowcol=4,5,6\n"
    "shadow=2,3\n"
    "font=fonts/sans.ttf\n"
    "fontsize=18\n"
    "pri=7\n"
    "placement=1\n"
    "[multiline]\n"
    "split=40\n"
    "end=END\n"
    "[news]\n"
    "RegisteredFont=ui\n"
    "pos=30,40\n"
    "width=200\n"
    "justify=1\n"
    "col=7,8,9\n"
    "shadowcol=10,11,12\n"
    "shadow=1,-1\n"
    "pri=4\n"
    "linelength=35\n"
    "[update]\n"
    "imgname=shared\n"
    "pos=500,10\n"
    "shadow=5,6\n"
    "pri=3\n"
    "alpha=200\n"
    "updateavailable=U\n"
    "newerversion=N\n"
    "newerversionrequired=R\n"
    "downloadnow=D\n"
    "news=S\n"
    "clickyes=Y\n"
    "[playerbutton]\n"
    "img=img/btn4.png\n"
    "imgperpixel=0.5\n"
    "imgperpixelaccuracy=0\n"
    "pos=11,12\n"
    "shadow=13,14\n"
    "pri=15\n"
    "alpha=16\n"
    "[optionsbutton]\n"
    "img=img/btn4.png\n"
    "pos=21,22\n"
    "pri=25\n"
    "alpha=26\n"
    "[rulesbutton]\n"
    "imgname=shared\n"
    "pos=31,32\n"
    "pri=35\n"
    "alpha=36\n"
    "[quitbutton]\n"
    "pos=41,42\n"
    "pri=45\n"
    "alpha=46\n"
    "[startbutton1]\n"
    "img=img/btn4.png\n"
    "imgname=shared\n"
    "pos=101,102\n"
    "shadow=103,104\n"
    "pri=105\n"
    "alpha=106\n"
    "[startbutton2]\n"
    "imgname=shared\n"
    "imgperpixel=1\n"
    "[animations]\n"
    "num=1\n"
    "anim1config=cfg/anim.cfg\n"
    "anim1frames=4\n"
    "anim1pos=61,62\n"
    "anim1shadow=63,64\n"
    "anim1pri=65\n"
    "anim1loops=66\n"
    "anim1speed=67\n"
    "anim1begindelay=68\n"
    "anim1loopdelay=69\n"
    "anim1transparency=0.5\n"
    "anim1alpha=70\n"
    "anim1img=img/sprite4.png\n"
    "anim1imgname=shared\n"
    "[promolink]\n"
    "url=http://example.com/promo\n"
    "[unicode]\n"
    "numseparator=.\n"
    "[ratingTitles]\n"
    "title0=Novice\n"
    "titlerange0=0,1000\n"
    "title1=Expert\n"
    "titlerange1=1000,3000\n";

// The keys that must be present for a menu to load without a report.
const char kRequiredOnly[] =
    "[background]\nfadetime=1\nvolumesound=v\nnumstartbuttons=0\n"
    "[welcome]\nwidth=1\njustify=1\npri=1\n"
    "[playerbutton]\npri=1\nalpha=1\n[optionsbutton]\npri=1\nalpha=1\n"
    "[rulesbutton]\npri=1\nalpha=1\n[quitbutton]\npri=1\nalpha=1\n"
    "[animations]\nnum=0\n";

// Each case passes its configuration as text, which keeps the keys next to the values expected
// from them.
class MenuConfigTest : public LayoutTest<ConfigFileMenu> {
protected:
    // The menu file, with the theme configuration as parent.
    std::unique_ptr<ConfigFileMenu> Load(const std::string& menu, const std::string& skin = "") {
        // The fixed path is what lets Reported(kMenu, ...) and the searches in the log find the
        // messages of the menu just loaded.
        return LoadLayout(kMenu, menu, skin);
    }
};

// Uses EXPECT and not ASSERT, so one wrong channel does not hide the others. The label tells which
// colour failed, as the line number given is the one in this helper.
void ExpectColor(const Color& c, int r, int g, int b, int a, const char* what) {
    EXPECT_EQ(c.GetR(), r) << what;
    EXPECT_EQ(c.GetG(), g) << what;
    EXPECT_EQ(c.GetB(), b) << what;
    EXPECT_EQ(c.GetA(), a) << what;
}

// Serves for offsets, positions and ranges alike: a range such as 0,1000 is held as a point with
// its low end in x and its high end in y.
void ExpectPoint(const FrPoint& p, int x, int y, const char* what) {
    EXPECT_EQ(p.x, x) << what;
    EXPECT_EQ(p.y, y) << what;
}

}  // namespace

TEST_F(MenuConfigTest, EveryKeyIsRead) {
    // The name has to be registered before the menu is loaded, because [news] refers to it with
    // RegisteredFont=ui. The pointer is kept to compare identity later.
    Font* ui = RegisterFont("ui");
    auto menu = Load(kFullMenu);
    // The error count covers values that do not parse, such as a point with three numbers. Absent
    // required keys do not raise it: the text in MalformedValues lacks volumesound and still ends
    // at 4.
    EXPECT_EQ(menu->NumErrors(), 0);

    ASSERT_NE(menu->backgroundImage, nullptr);
    EXPECT_EQ(menu->backgroundImage->GetW(), 20);  // the file beats the shared picture
    // The file says 250.9; the fraction is cut off, not rounded up to 251.
    EXPECT_EQ(menu->fadeTime, 250);
    EXPECT_EQ(menu->music, "sfx/menu.ogg");
    EXPECT_EQ(menu->volumeSound, "sfx/volume.wav");
    ExpectPoint(menu->dropShadowDefault, 3, 4, "dropShadowDefault");

    ExpectPoint(menu->welcomePos, 10, 20, "welcomePos");
    EXPECT_EQ(menu->welcomeWidth, 300);
    EXPECT_EQ(menu->welcomeJustify, 2);
    // The file gives three components, 1,2,3; a colour written that way gets alpha 255.
    ExpectColor(menu->welcomeColor, 1, 2, 3, 255, "welcomeColor");
    ExpectColor(menu->welcomeShadowColor, 4, 5, 6, 255, "welcomeShadowColor");
    ExpectPoint(menu->welcomeShadow, 2, 3, "welcomeShadow");
    ASSERT_NE(menu->welcomeFont, nullptr);
    EXPECT_NE(menu->welcomeFont->GetRawFont(), nullptr);
    // font= and fontsize= make a font object that belongs to this menu, so it must not be the
    // registered one. The difference matters on destruction, where only the menu's own font may
    // go.
    EXPECT_NE(menu->welcomeFont, ui);
    EXPECT_EQ(menu->welcomePri, 7);
    EXPECT_EQ(menu->welcomePlacement, 1);
    EXPECT_EQ(menu->multilineSplit, 40);
    EXPECT_EQ(menu->multilineEnd, "END");

    // A registered font is used by pointer and not copied, hence the comparison of addresses.
    EXPECT_EQ(menu->newsFont, ui);
    ExpectPoint(menu->newsPos, 30, 40, "newsPos");
    EXPECT_EQ(menu->newsWidth, 200);
    EXPECT_EQ(menu->newsJustify, 1);
    ExpectColor(menu->newsColor, 7, 8, 9, 255, "newsColor");
    ExpectColor(menu->newsShadowColor, 10, 11, 12, 255, "newsShadowColor");
    // Shadow offsets are signed: -1 comes through as written, where a width would be raised to 0.
    ExpectPoint(menu->newsShadow, 1, -1, "newsShadow");
    EXPECT_EQ(menu->newsPri, 4);
    EXPECT_EQ(menu->newsLineLength, 35);
    // The news text is not filled from the file. The key "news" under [update] sets newsTitleText,
    // and this field stays empty until SetNews is called.
    EXPECT_EQ(menu->news, "");

    EXPECT_EQ(menu->updateAvailableText, "U");
    EXPECT_EQ(menu->newerVersionText, "N");
    EXPECT_EQ(menu->newerVersionRequiredText, "R");
    EXPECT_EQ(menu->downloadNowText, "D");
    EXPECT_EQ(menu->newsTitleText, "S");
    EXPECT_EQ(menu->clickYesText, "Y");

    // The buttons, the picture told by its source: the 4-state strip file, the shared
    // sheet or none.
    enum Picture { kStrip, kShared, kNone };
    // One row for each button, in the order of the fields below. perPixel is compared only in
    // kStrip rows; start2 sets imgperpixel=1 on a shared picture, and its false is never looked
    // at. Rows whose section has no shadow key expect 0,0. startButtons.at throws on a missing
    // record instead of reading past the end.
    struct Case {
        const char* name;
        MenuScreenButton* button;
        Picture picture;
        bool perPixel;
        int x, y, sx, sy, pri, alpha;
        bool accuracy;
    } cases[] = {
        {"update", menu->updateButton, kShared, false, 500, 10, 5, 6, 3, 200, true},
        {"player", menu->playerButton, kStrip, true, 11, 12, 13, 14, 15, 16, false},
        {"options", menu->optionsButton, kStrip, false, 21, 22, 0, 0, 25, 26, true},
        {"rules", menu->rulesButton, kShared, false, 31, 32, 0, 0, 35, 36, true},
        {"quit", menu->quitButton, kNone, false, 41, 42, 0, 0, 45, 46, true},
        {"start1", menu->startButtons.at(0), kStrip, false, 101, 102, 103, 104, 105, 106, true},
        {"start2", menu->startButtons.at(1), kShared, false, 0, 0, 0, 0, 1, 255, true},
    };
    // The records are reached through raw pointers, so each is asserted before use; a null one
    // ends the test at that row.
    for (const Case& c : cases) {
        ASSERT_NE(c.button, nullptr) << c.name;
        // start1 names both a file and the shared sheet and expects the strip, so the file wins
        // for buttons as it does for the background.
        switch (c.picture) {
            case kStrip:
                ASSERT_NE(c.button->img, nullptr) << c.name;
                EXPECT_EQ(c.button->img->GetNumFrames(), 4) << c.name;
                EXPECT_EQ(c.button->img->GetW(), 8) << c.name;
                // Only the player button sets imgperpixel, to 0.5, which counts as on; options and
                // start1 leave the key out and get false.
                EXPECT_EQ(c.button->img->GetImageResource()->IsPerPixelFormat(), c.perPixel) << c.name;
                break;
            case kShared:
                // Identity with the shared sheet is all that is checked here, since frames and
                // size belong to the sheet and not to the button.
                EXPECT_TRUE(IsShared(c.button->img)) << c.name;
                break;
            case kNone:
                // [quitbutton] names neither img nor imgname. The record is still made, so code
                // that draws buttons has to expect a null picture.
                EXPECT_EQ(c.button->img, nullptr) << c.name;
                break;
        }
        // [startbutton2] has no pos, pri or alpha: it expects 0,0 with the optional defaults 1 and
        // 255.
        ExpectPoint(c.button->pos, c.x, c.y, c.name);
        ExpectPoint(c.button->shadow, c.sx, c.sy, c.name);
        EXPECT_EQ(c.button->pri, c.pri) << c.name;
        EXPECT_EQ(c.button->alpha, c.alpha) << c.name;
        // Accuracy is on unless the file turns it off, the opposite of imgperpixel; here only the
        // player button does so, with imgperpixelaccuracy=0.
        EXPECT_EQ(c.button->perPixelAccuracy, c.accuracy) << c.name;
    }
    // The count and the number of records agree here, but they are separate values: a negative
    // count is kept while no record is made.
    EXPECT_EQ(menu->numStartButtons, 2);
    EXPECT_EQ(menu->startButtons.size(), 2u);

    EXPECT_EQ(menu->numAnims, 1);
    ASSERT_EQ(menu->anims.size(), 1u);
    // Index 0 holds the keys that start with anim1, since the file counts from 1 and the vector
    // from 0.
    const Anim* anim = menu->anims[0];
    EXPECT_EQ(anim->config, "cfg/anim.cfg");
    EXPECT_EQ(anim->frames, 4);
    ExpectPoint(anim->pos, 61, 62, "anim pos");
    ExpectPoint(anim->shadow, 63, 64, "anim shadow");
    EXPECT_EQ(anim->pri, 65);
    EXPECT_EQ(anim->loops, 66);
    EXPECT_EQ(anim->speed, 67);
    EXPECT_EQ(anim->beginDelay, 68);
    EXPECT_EQ(anim->loopDelay, 69);
    EXPECT_TRUE(anim->transparency);  // any number but 0
    EXPECT_EQ(anim->alpha, 70);
    ASSERT_NE(anim->img, nullptr);  // the file beats the shared picture, cut into its frames
    EXPECT_EQ(anim->img->GetNumFrames(), 4);
    EXPECT_EQ(anim->img->GetW(), 6);
    EXPECT_FALSE(anim->img->GetImageResource()->IsPerPixelFormat());

    EXPECT_EQ(menu->promo, "http://example.com/promo");
    // The separator is static: it belongs to the class and not to this menu, and is read without
    // an object.
    EXPECT_EQ(ConfigFileMenu::GetNumSeparator(), ".");
    // Titles and ranges are parallel vectors, so entry i of one goes with entry i of the other; a
    // title that is dropped must drop its range too.
    EXPECT_EQ(menu->ratingTitles, (std::vector<std::string>{"Novice", "Expert"}));
    ASSERT_EQ(menu->ratingTitleRanges.size(), 2u);
    ExpectPoint(menu->ratingTitleRanges[0], 0, 1000, "range 0");
    // The bound 1000 ends the first range and starts the second. Both are stored as written, with
    // no adjustment for the overlap.
    ExpectPoint(menu->ratingTitleRanges[1], 1000, 3000, "range 1");
}

TEST_F(MenuConfigTest, MissingKeysTakeTheirDefaults) {
    // No file at all: every key comes from its default (required ones read as 0).
    WriteFile(kSkin, "");
    // Declared before the menu, which is given its address, so it is destroyed after the menu.
    ConfigFile skin(kSkin);
    // Built directly because Load takes the text of a menu file, and this case needs that file to
    // be absent.
    auto menu = std::make_unique<ConfigFileMenu>(kMenu, &skin, false);
    EXPECT_GT(menu->NumErrors(), 0);

    EXPECT_EQ(menu->backgroundImage, nullptr);
    EXPECT_EQ(menu->fadeTime, 0);
    EXPECT_EQ(menu->music, "");
    EXPECT_EQ(menu->volumeSound, "0");  // a required text reads as "0"
    // The drop shadow has a default of its own, 7,7, unlike the other points, which start at 0,0.
    // A value that does not parse gives the same 7,7.
    ExpectPoint(menu->dropShadowDefault, 7, 7, "dropShadowDefault");
    ExpectPoint(menu->welcomePos, 0, 0, "welcomePos");
    // A colour without a value is opaque black: alpha is 255, not 0.
    ExpectColor(menu->welcomeColor, 0, 0, 0, 255, "welcomeColor");
    ExpectColor(menu->welcomeShadowColor, 0, 0, 0, 255, "welcomeShadowColor");
    EXPECT_EQ(menu->welcomeFont, nullptr);
    EXPECT_EQ(menu->welcomeWidth, 0);
    EXPECT_EQ(menu->welcomePri, 0);
    EXPECT_EQ(menu->welcomePlacement, 0);
    EXPECT_EQ(menu->multilineSplit, 0);
    EXPECT_EQ(menu->multilineEnd, "");
    EXPECT_EQ(menu->newsFont, nullptr);
    EXPECT_EQ(menu->updateAvailableText, "Update Available!");
    EXPECT_EQ(menu->newerVersionText, "A newer version of the game is available.");
    EXPECT_EQ(menu->newerVersionRequiredText, "The latest version of the game is required.");
    EXPECT_EQ(menu->downloadNowText, "Would you like to download it now?");
    EXPECT_EQ(menu->newsTitleText, "Special News!");
    EXPECT_EQ(menu->clickYesText, "Click Yes to check it out now!");

    // Every record is made, without picture: the update button with its own defaults,
    // the fixed buttons with 0 for their required keys.
    ASSERT_NE(menu->updateButton, nullptr);
    EXPECT_EQ(menu->updateButton->img, nullptr);
    // Here pri and alpha are optional keys, so the update button starts visible at 1 and 255,
    // while the fixed buttons below fall to 0 and 0.
    EXPECT_EQ(menu->updateButton->pri, 1);
    EXPECT_EQ(menu->updateButton->alpha, 255);
    EXPECT_TRUE(menu->updateButton->perPixelAccuracy);
    // In these four sections pri and alpha are required keys, and a required number that is absent
    // reads as 0.
    for (MenuScreenButton* b : {menu->playerButton, menu->optionsButton, menu->rulesButton, menu->quitButton}) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->img, nullptr);
        EXPECT_EQ(b->pri, 0);
        EXPECT_EQ(b->alpha, 0);
        ExpectPoint(b->pos, 0, 0, "fixed button");
    }
    EXPECT_EQ(menu->numStartButtons, 0);
    EXPECT_TRUE(menu->startButtons.empty());
    EXPECT_EQ(menu->numAnims, 0);
    EXPECT_TRUE(menu->anims.empty());
    // An absent url gives "0" and not an empty text, although kRequiredOnly, which has no url
    // either, loads without a report. Code that uses promo has to treat "0" as no link.
    EXPECT_EQ(menu->promo, "0");
    // A menu whose file has no separator key sets the default, a comma.
    EXPECT_EQ(ConfigFileMenu::GetNumSeparator(), ",");
    EXPECT_TRUE(menu->ratingTitles.empty());
}

TEST_F(MenuConfigTest, RequiredKeysAreReportedAndOptionalOnesAreNot) {
    // Reports are written while fast failure is on (the log's own switch stays off, so the
    // first report does not end the test).
    ConfigFile::SetFastFailure(true);
    {
        // This half has to run first: the second menu writes the very reports whose absence is
        // checked here.
        auto complete = Load(kRequiredOnly);
        EXPECT_EQ(DebugLog().find("Missing Value for"), std::string::npos) << DebugLog();
    }
    // Start buttons and [update] have defaults for "pri" and "alpha"; the fixed buttons do
    // not. A [news] without font asks for none of its keys.
    auto menu = Load(
        "[background]\nnumstartbuttons=1\n[startbutton1]\npos=1,1\n[news]\nwidth=5\n"
        "[animations]\nnum=1\n");
    // The rows pair a section and key with whether its absence must be logged. anim0config is not
    // reported because animations are read from index 1, and anim1pos is not because a position
    // has a default.
    struct Case {
        const char* section;
        const char* key;
        bool reported;
    } cases[] = {
        {"background", "fadetime", true},     {"background", "volumesound", true},
        {"welcome", "width", true},           {"welcome", "justify", true},
        {"welcome", "pri", true},             {"welcome", "placement", false},
        {"playerbutton", "pri", true},        {"playerbutton", "alpha", true},
        {"quitbutton", "pri", true},          {"update", "pri", false},
        {"startbutton1", "pri", false},       {"startbutton1", "alpha", false},
        {"news", "width", false},             {"news", "justify", false},
        {"news", "pri", false},               {"news", "linelength", false},
        {"animations", "anim1config", true},  {"animations", "anim1frames", true},
        {"animations", "anim1pri", true},     {"animations", "anim1loops", true},
        {"animations", "anim1speed", true},   {"animations", "anim1begindelay", true},
        {"animations", "anim1loopdelay", true}, {"animations", "anim1transparency", true},
        {"animations", "anim1alpha", true},   {"animations", "anim1pos", false},
        {"animations", "anim0config", false},
    };
    // A report is looked up by path, section and key, so the same key name in another section,
    // such as pri, cannot satisfy a row.
    for (const Case& c : cases)
        EXPECT_EQ(Reported(kMenu, c.section, c.key), c.reported) << c.section << "/" << c.key;
    // The section sets only pos, so these two values are the defaults that go unreported above.
    EXPECT_EQ(menu->startButtons.at(0)->pri, 1);
    EXPECT_EQ(menu->startButtons.at(0)->alpha, 255);
    EXPECT_EQ(menu->playerButton->pri, 0);
    // Required animation texts follow the same rule as volumesound: reported when absent, then
    // read as "0".
    EXPECT_EQ(menu->anims.at(0)->config, "0");
    EXPECT_EQ(menu->newsWidth, 0);  // not read without a news font
}

TEST_F(MenuConfigTest, StartButtonCount) {
    // The cap of 10 changes the count itself, so "12" gives 10 and 10. A negative count stays as
    // it is and just makes no records: "-3" gives -3 and 0. A fraction is cut, 10.9 to 10, and a
    // word reads as 0.
    struct Case {
        const char* count;
        int numStartButtons;
        size_t records;
    } cases[] = {{"2", 2, 2}, {"12", 10, 10}, {"10.9", 10, 10}, {"0", 0, 0}, {"-3", -3, 0}, {"many", 0, 0}};
    std::string sections;
    // Twelve sections exist, so for the count "12" it is the cap that keeps out the last two, not
    // a lack of sections. Each pos carries its section number in x.
    for (int i = 1; i <= 12; ++i)
        sections += "[startbutton" + std::to_string(i) + "]\npos=" + std::to_string(i) + ",0\n";
    for (const Case& c : cases) {
        auto menu = Load(std::string("[background]\nnumstartbuttons=") + c.count + "\n" + sections);
        EXPECT_EQ(menu->numStartButtons, c.numStartButtons) << c.count;
        ASSERT_EQ(menu->startButtons.size(), c.records) << c.count;
        // Record i comes from section i+1, so its x must be i+1; a shifted or skipped section
        // would show here.
        for (size_t i = 0; i < c.records; ++i) EXPECT_EQ(menu->startButtons[i]->pos.x, int(i) + 1) << c.count;
    }
}

TEST_F(MenuConfigTest, AnimationsAreReadFromIndexOne) {
    // The pri of each animation is 100 plus its index, which makes the index read visible in the
    // result. anim0pri is there to prove that index 0 is left alone.
    const std::string keys =
        "anim0pri=100\nanim1pri=101\nanim2pri=102\nanim3pri=103\n"
        "anim2frames=4\nanim2img=img/sprite4.png\nanim1imgname=shared\nanim2transparency=0\n";
    // With num=2 the indexes 1 and 2 are read, giving 101 and 102; anim3pri is then ignored. Zero
    // and negative counts give an empty list.
    struct Case {
        const char* num;
        std::vector<int> pris;
    } cases[] = {{"0", {}}, {"-1", {}}, {"2", {101, 102}}, {"3", {101, 102, 103}}};
    for (const Case& c : cases) {
        auto menu = Load(std::string("[animations]\nnum=") + c.num + "\n" + keys);
        ASSERT_EQ(menu->anims.size(), c.pris.size()) << c.num;
        for (size_t i = 0; i < c.pris.size(); ++i) EXPECT_EQ(menu->anims[i]->pri, c.pris[i]) << c.num;
        // The checks below use records 0 and 1, which the cases "0" and "-1" do not have.
        if (c.pris.size() < 2) continue;
        EXPECT_TRUE(IsShared(menu->anims[0]->img));
        ASSERT_NE(menu->anims[1]->img, nullptr);
        // anim2frames=4 decides how the sprite file is cut; record 1 is animation 2.
        EXPECT_EQ(menu->anims[1]->img->GetNumFrames(), 4);
        // Written as 0 in the file, the one number that reads as false.
        EXPECT_FALSE(menu->anims[1]->transparency);
        EXPECT_EQ(menu->anims[1]->config, "0");
    }
}

TEST_F(MenuConfigTest, AMistypedAnimationCountReadsABoundedNumber) {
    auto menu = Load("[animations]\nnum=2000000000\nanim1pri=5\n");
    // The number stays as written while the list is cut, so a loop that ran up to numAnims would
    // leave the vector. The size of anims is the bound to use.
    EXPECT_EQ(menu->numAnims, 2000000000);
    // Only anim1pri is in the file, yet a record is made for each index up to the limit, with the
    // other keys at their fallback values.
    ASSERT_EQ(menu->anims.size(), size_t(ConfigFileMenu::kMaxAnims));
    EXPECT_EQ(menu->anims[0]->pri, 5);
    // The cut is announced with the path, the number asked for and the limit, so a mistyped count
    // can be found from the log. A new kMaxAnims would need this text changed.
    EXPECT_NE(DebugLog().find("ConfigFileMenu cfg/menu.cfg: [animations] num=2000000000, only the first 1000 are read"),
              std::string::npos);
}

TEST_F(MenuConfigTest, ButtonFlags) {
    // Flags are read as numbers: 0.5 and -1 are on because they differ from 0, with no rounding
    // first. A word such as x reads as 0 and so turns accuracy off, although an absent key leaves
    // it on.
    struct Case {
        const char* lines;
        bool perPixel, accuracy;
    } cases[] = {
        {"", false, true},
        {"imgperpixel=0\nimgperpixelaccuracy=0\n", false, false},
        {"imgperpixel=0.5\nimgperpixelaccuracy=0.5\n", true, true},
        {"imgperpixel=-1\nimgperpixelaccuracy=x\n", true, false},
    };
    for (const Case& c : cases) {
        // The same lines go into a start button and a fixed button, since the two kinds differ in
        // their required keys but must agree on flags.
        auto menu = Load(std::string("[background]\nnumstartbuttons=1\n[startbutton1]\nimg=img/btn4.png\n") +
                         c.lines + "[playerbutton]\nimg=img/btn4.png\n" + c.lines);
        for (MenuScreenButton* b : {menu->startButtons.at(0), menu->playerButton}) {
            ASSERT_NE(b->img, nullptr) << c.lines;
            EXPECT_EQ(b->img->GetImageResource()->IsPerPixelFormat(), c.perPixel) << c.lines;
            EXPECT_EQ(b->perPixelAccuracy, c.accuracy) << c.lines;
        }
    }
}

TEST_F(MenuConfigTest, ThemeChoosesTheBackgroundAndMusicKeys) {
    const std::string menuFile =
        "[background]\nimg=img/bg.png\nimg2=img/bg2.png\nmusic=a.ogg\ntune2=b.ogg\n"
        "[welcome]\nwidth=9\n";
    // The theme's value is the name of a key to look up in the menu's [background], not a file.
    // background=img2 reads img2=img/bg2.png, 30 wide, and music=tune2 gives b.ogg. The word none
    // switches the picture or the music off, even though img and music are present.
    struct Case {
        const char* skin;
        int width;  // of the background picture; 0: none
        const char* music;
    } cases[] = {
        {"", 20, "a.ogg"},
        {"[theme]\nbackground=img2\nmusic=tune2\n", 30, "b.ogg"},
        {"[theme]\nbackground=none\nmusic=none\n", 0, ""},
        // The theme's own [background] is a fallback of the menu file, not a choice.
        {"[background]\nimg=img/bg2.png\n", 20, "a.ogg"},
    };
    for (const Case& c : cases) {
        auto menu = Load(menuFile, c.skin);
        // Width 0 stands for no picture, so the pointer must be null; the other rows need it
        // before the width can be read.
        if (c.width == 0) {
            EXPECT_EQ(menu->backgroundImage, nullptr) << c.skin;
        } else {
            ASSERT_NE(menu->backgroundImage, nullptr) << c.skin;
            EXPECT_EQ(menu->backgroundImage->GetW(), c.width) << c.skin;
        }
        EXPECT_EQ(menu->music, c.music) << c.skin;
    }
    // The shared picture when the chosen key names no file; keys the menu file lacks come
    // from the theme.
    auto shared = Load("[background]\nimgname=shared\n", "[welcome]\nwidth=77\n[theme]\nbackground=img2\n");
    // The theme chooses img2, a key that neither text has, so the loader goes on to imgname.
    EXPECT_TRUE(IsShared(shared->backgroundImage));
    EXPECT_EQ(shared->welcomeWidth, 77);
}

TEST_F(MenuConfigTest, NewsKeysAreReadOnlyWithANewsFont) {
    // The section header is left out so that each half of the test can put its own lines, with or
    // without a font, before the same keys.
    const std::string news = "pos=1,2\nwidth=3\njustify=4\ncol=5,6,7\nshadowcol=8,9,10\nshadow=11,12\npri=13\n"
                             "linelength=14\n";
    auto without = Load("[news]\n" + news);
    EXPECT_EQ(without->newsFont, nullptr);
    // The file has pos=1,2 here, so 0,0 proves that the key was skipped and not merely absent.
    ExpectPoint(without->newsPos, 0, 0, "newsPos without font");
    EXPECT_EQ(without->newsWidth, 0);
    EXPECT_EQ(without->newsLineLength, 0);
    ExpectColor(without->newsColor, 0, 0, 0, 255, "newsColor without font");

    // The same keys as before; the font lines are the only difference, so they alone decide
    // whether the rest is read.
    auto with = Load("[news]\nfont=fonts/sans.ttf\nfontsize=12\n" + news);
    ASSERT_NE(with->newsFont, nullptr);
    ExpectPoint(with->newsPos, 1, 2, "newsPos");
    EXPECT_EQ(with->newsWidth, 3);
    EXPECT_EQ(with->newsJustify, 4);
    ExpectColor(with->newsColor, 5, 6, 7, 255, "newsColor");
    ExpectColor(with->newsShadowColor, 8, 9, 10, 255, "newsShadowColor");
    ExpectPoint(with->newsShadow, 11, 12, "newsShadow");
    EXPECT_EQ(with->newsPri, 13);
    EXPECT_EQ(with->newsLineLength, 14);
}

TEST_F(MenuConfigTest, RatingTitlesNeedAUsableRange) {
    // Reading goes up from index 0 and ends at the first missing title: in the last row title2 is
    // absent, so title3 is never reached. A title without a range, with a range that is no point,
    // or with -1 at either end is skipped, and reading goes on. In the first row B is dropped and
    // C kept, giving A and C.
    struct Case {
        const char* section;
        std::vector<std::string> titles;
        std::vector<int> lows;
    } cases[] = {
        {"title0=A\ntitlerange0=0,10\ntitle1=B\ntitle2=C\ntitlerange2=20,30\n", {"A", "C"}, {0, 20}},
        {"title1=B\ntitlerange1=0,10\n", {}, {}},  // no title of index 0: nothing
        {"title0=A\ntitlerange0=-1,10\ntitle1=B\ntitlerange1=5,-1\ntitle2=C\ntitlerange2=1,2\n", {"C"}, {1}},
        {"title0=A\ntitlerange0=oops\ntitle1=B\ntitlerange1=7,8\ntitle3=D\ntitlerange3=9,9\n", {"B"}, {7}},
    };
    for (const Case& c : cases) {
        auto menu = Load(std::string("[ratingTitles]\n") + c.section);
        EXPECT_EQ(menu->ratingTitles, c.titles) << c.section;
        // Sizes are compared first, because the loop below indexes the ranges by the expected
        // list.
        ASSERT_EQ(menu->ratingTitleRanges.size(), c.lows.size()) << c.section;
        for (size_t i = 0; i < c.lows.size(); ++i) EXPECT_EQ(menu->ratingTitleRanges[i].x, c.lows[i]) << c.section;
    }
}

TEST_F(MenuConfigTest, NumberSeparatorOutlivesTheMenu) {
    EXPECT_EQ(ConfigFileMenu::GetNumSeparator(), ",");
    // FormatNum takes its separator from ConfigFileMenu, so a menu load changes how numbers are
    // written elsewhere in the program.
    EXPECT_EQ(StringUtils::FormatNum(1234567), "1,234,567");
    // The menu is destroyed at once, so the checks that follow run with no menu alive and see only
    // the static value.
    Load("[unicode]\nnumseparator=.\n").reset();
    EXPECT_EQ(ConfigFileMenu::GetNumSeparator(), ".");
    EXPECT_EQ(StringUtils::FormatNum(1234567), "1.234.567");
    // A menu without the key puts the default back.
    Load("").reset();
    EXPECT_EQ(ConfigFileMenu::GetNumSeparator(), ",");
    // The separator can also be set without a file, and it takes effect on the next call of
    // FormatNum.
    ConfigFileMenu::SetNumSeparator(" ");
    EXPECT_EQ(StringUtils::FormatNum(1234567), "1 234 567");
}

TEST_F(MenuConfigTest, MalformedValues) {
    auto menu = Load(
        "[background]\nfadetime=abc\ndropshadowdefault=1;2\nnumstartbuttons=1e3\n"
        "[welcome]\npos=1,2,3\ncol=1,2\nwidth=-7.9\njustify=1e30\npri=nan\n"
        "[playerbutton]\npos=x\nalpha=-1e30\n");
    // A word where a number belongs reads as 0 and is not counted as an error.
    EXPECT_EQ(menu->fadeTime, 0);
    // "1;2" has no comma, so it is no point and the default stands, as if the key were absent.
    ExpectPoint(menu->dropShadowDefault, 7, 7, "dropShadowDefault");
    // A point needs exactly two numbers; with three, none of them is used.
    ExpectPoint(menu->welcomePos, 0, 0, "welcomePos");
    ExpectColor(menu->welcomeColor, 0, 0, 0, 255, "welcomeColor");
    // Numbers past their range read as its nearer end: no text is narrower than 0, a code
    // past the last one lays out as any unknown code does, an alpha is 0..255; "nan" reads 0.
    EXPECT_EQ(menu->welcomeWidth, 0);
    EXPECT_EQ(menu->welcomeJustify, 9);
    EXPECT_EQ(menu->welcomePri, 0);
    EXPECT_EQ(menu->playerButton->alpha, 0);
    // 1e3 is understood as 1000, not as 1, and then cut to the cap of 10.
    EXPECT_EQ(menu->numStartButtons, 10);
    // The four are dropshadowdefault, pos and col of [welcome], and pos of [playerbutton]. The bad
    // numbers abc, nan and 1e30 add nothing.
    EXPECT_EQ(menu->NumErrors(), 4);  // the point and colour values that are none
}

TEST_F(MenuConfigTest, WithoutThemeTheDefaultKeysServe) {
    WriteFile(kMenu, "[background]\nimg=img/bg.png\nmusic=a.ogg\n");
    // A null theme is allowed: the loader then reads the keys img and music and notes the lack in
    // the log.
    ConfigFileMenu menu(kMenu, nullptr, true);
    ASSERT_NE(menu.backgroundImage, nullptr);
    EXPECT_EQ(menu.backgroundImage->GetW(), 20);
    EXPECT_EQ(menu.music, "a.ogg");
    EXPECT_NE(DebugLog().find("ConfigFileMenu cfg/menu.cfg has no theme configuration"), std::string::npos);
}

TEST_F(MenuConfigTest, NewsAndPromoAreReplaced) {
    auto menu = Load("[promolink]\nurl=p\n");
    EXPECT_EQ(menu->promo, "p");
    // The setter replaces the text from the file and stores the star as it is; it does not split
    // or cut the text.
    menu->SetPromo("promo*x");
    menu->SetNews("news*y");
    EXPECT_EQ(menu->promo, "promo*x");
    EXPECT_EQ(menu->news, "news*y");
}

TEST_F(MenuConfigTest, DestructionLeavesRegisteredFontsAlive) {
    Font* ui = RegisterFont("ui");
    // Pictures everywhere and fonts of both kinds; LeakSanitizer checks the rest is freed.
    auto menu = Load(std::string(kFullMenu) + "[welcome]\nfont=\nRegisteredFont=ui\n[news]\nRegisteredFont=\n"
                                              "font=fonts/sans.ttf\n");
    // The sections repeated at the end override those in kFullMenu. They swap the roles of
    // EveryKeyIsRead: the welcome font is now the registered one and the news font the menu's own.
    EXPECT_EQ(menu->welcomeFont, ui);
    ASSERT_NE(menu->newsFont, nullptr);
    EXPECT_NE(menu->newsFont, ui);
    // Destroys the menu here and not at the end of the test, so the registered font can be used
    // afterwards.
    menu.reset();
    EXPECT_EQ(ConfigFile::GetRegisteredFont("ui"), ui);
    // Calling into the font touches its memory, which an address comparison alone would not do.
    EXPECT_GT(ui->GetH(), 0);
    // The shared sheet stays in the store.
    EXPECT_TRUE(ImageResources::Get("shared")->IsValid());
}
