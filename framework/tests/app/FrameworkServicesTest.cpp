/*
 * Checks services that work on a bare Framework object, with no OnInit: settings read from
 * game.cfg, the averaged frame rate, player titles looked up by rating, and the clearing of
 * leftover file copies at start. The tests share the support folder on disk and the one
 * application that Framework::GetApp knows, so a test writes its files before it builds the object
 * that reads them. Each Framework is a local that ends with its test, which leaves no application
 * registered for the next. Tables of cases drive the settings and title tests.
 */
#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "foundation/FrPoint.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace tyvo::test;

// The rows pair a file's text with the six values expected after reading it; keys the text leaves
// out must come back as the defaults in the first row. The last two rows differ in the scroll
// value: 1 turns paintall on, 2 leaves it at 0.
TEST(ConfigFileGame, StageSettingsAndTheirDefaults) {
    struct Case {
        const char* file;  // null: no file
        int testslow, paintall, windowsdelay, scroll, trycatch, doublebuf;
    } cases[] = {
        {nullptr, 0, 0, 1, 0, 1, 1},
        {"[game]\ntestslow=2\npaintall=1\nwindowsdelay=0\nusecastanimatetrycatch=0\nallowdoublebuffered=0\n",
         2, 1, 0, 0, 0, 0},
        // A scrolling background forces the full repaint whatever paintall says.
        {"[game]\nscrollbackground=1\npaintall=0\n", 0, 1, 1, 1, 1, 1},
        {"[game]\nscrollbackground=2\n", 0, 0, 1, 2, 1, 1},
    };
    const std::string path = SupportFolder() + "game.cfg";
    for (const Case& c : cases) {
        // A null row needs the file gone, since a game.cfg left by another test would supply
        // values in place of the defaults. The result of remove is ignored because the file may
        // not exist.
        if (c.file != nullptr)
            WriteFile(path, c.file);
        else
            std::remove(path.c_str());
        ConfigFileGame s(path);
        const char* label = c.file ? c.file : "no file";
        EXPECT_EQ(s.testslow, c.testslow) << label;
        EXPECT_EQ(s.paintall, c.paintall) << label;
        EXPECT_EQ(s.windowsdelay, c.windowsdelay) << label;
        EXPECT_EQ(s.scrollbackground, c.scroll) << label;
        EXPECT_EQ(s.usecastanimatetrycatch, c.trycatch) << label;
        EXPECT_EQ(s.allowdoublebuffered, c.doublebuf) << label;
    }
}

TEST(Framework, SettingsFallBackToDefaultsWithoutAnApplication) {
    // The first lookup below must find no application, or it would read that one's settings and
    // not the fallback.
    ASSERT_EQ(Framework::GetApp(), nullptr);
    EXPECT_EQ(Framework::GameSetting(&ConfigFileGame::windowsdelay, 1), 1);
    // Written before the application is built, so that its configuration holds 7, a value that
    // can't be mistaken for the fallback 1.
    WriteFile(SupportFolder() + "game.cfg", "[game]\nwindowsdelay=7\nallowdoublebuffered=0\n");
    Framework app;
    EXPECT_EQ(Framework::GameSetting(&ConfigFileGame::windowsdelay, 1), 7);
    EXPECT_FALSE(app.AllowDoubleBufferMode());
    delete app.gameConfig;
    // The pointer is cleared after the delete because the lookups below go through it: null makes
    // them fall back to their defaults, while a stale pointer would be read.
    app.gameConfig = nullptr;
    EXPECT_EQ(Framework::GameSetting(&ConfigFileGame::windowsdelay, 1), 1);
    EXPECT_TRUE(app.AllowDoubleBufferMode());
}

TEST(Framework, MovingAverageNeedsTwentySamples) {
    Framework app;
    EXPECT_TRUE(app.HasInputFocus());
    EXPECT_TRUE(app.GetHighDetail());
    EXPECT_FALSE(app.ShowFPS());
    // Nineteen samples are one short of a full window, so the average stays 0 while GetFPS already
    // gives the latest sample.
    for (int i = 1; i <= 19; ++i) app.SetFPS(i);
    EXPECT_EQ(app.GetMovingAverageFPS(), 0);
    EXPECT_EQ(app.GetFPS(), 19);
    // The twentieth sample fills the window: 211 / 20 is 10.55, cut to 10.
    app.SetFPS(21);  // 1..19 and 21: sum 211
    EXPECT_EQ(app.GetMovingAverageFPS(), 10);
    // The oldest sample, 1, drops out as 60 comes in: 211 - 1 + 60 = 270, and 270 / 20 is cut to
    // 13.
    app.SetFPS(60);  // 2..19, 21, 60: sum 270
    EXPECT_EQ(app.GetMovingAverageFPS(), 13);
    EXPECT_EQ(app.GetSWPixelFormat(), nullptr);
}

// Titles by rating over the ranges [0,1000), [1000,1500), [1500,2000): the index of the
// range holding the rating, moved by the offset and kept inside the list; a rating outside
// every range counts as lying just below the first.
TEST(Framework, PlayerTitlesByRating) {
    Framework app;
    app.playerTitles = {"Novice", "Player", "Master"};
    app.playerTitleRanges = {FrPoint(0, 1000), FrPoint(1000, 1500), FrPoint(1500, 2000)};
    // An index moved past either end gives -1 and an empty title, not the nearest entry: 1200 lies
    // in range 1, and offset 2 leads to 3. A rating of 2500 starts from -1, so offset 1 reaches 0.
    // The extreme offsets check that the sum doesn't wrap round into the list.
    struct Case {
        int rating, offset, index;
        const char* title;
    } cases[] = {
        {1200, 0, 1, "Player"}, {1200, 1, 2, "Master"}, {1200, 2, -1, ""},     {1200, -1, 0, "Novice"},
        {2500, 0, -1, ""},      {2500, 1, 0, "Novice"}, {-5, 1, 0, "Novice"},  {0, 0, 0, "Novice"},
        {999, 0, 0, "Novice"},  {1000, 0, 1, "Player"}, {1999, 0, 2, "Master"}, {2000, 0, -1, ""},
        {0, -1, -1, ""},        {1500, -2, 0, "Novice"}, {1200, 2147483647, -1, ""}, {1200, -2147483647 - 1, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rating) + " " + std::to_string(c.offset));
        EXPECT_EQ(app.GetTitleIndexWithRating(c.rating, c.offset), c.index);
        EXPECT_EQ(app.GetPlayerTitle(c.rating, c.offset), c.title);
        // The index is tested before the cast, as -1 turned into size_t would be a huge subscript.
        // FrPoint(-1, -1) is the answer expected when no title applies.
        const FrPoint range = c.index >= 0 ? app.playerTitleRanges[static_cast<size_t>(c.index)] : FrPoint(-1, -1);
        EXPECT_EQ(app.GetPlayerTitleRange(c.rating, c.offset), range);
    }
}

// The setters: a title is named by a rating inside its range, a range by its index; a
// rating or index that names none changes nothing. Ranges may overlap; the first wins.
TEST(Framework, PlayerTitleSetters) {
    Framework app;
    app.playerTitles = {"Novice", "Player", "Master"};
    app.playerTitleRanges = {FrPoint(0, 1000), FrPoint(1000, 1500), FrPoint(1500, 2000)};
    // The expected ranges given as app.playerTitleRanges are copied while the table is built,
    // before a setter runs, so they keep the starting values.
    struct Step {
        std::function<void()> set;
        std::vector<std::string> titles;
        std::vector<FrPoint> ranges;
    } steps[] = {
        {[&] { app.SetPlayerTitle(1200, "Expert"); }, {"Novice", "Expert", "Master"}, app.playerTitleRanges},
        {[&] { app.SetPlayerTitle(2500, "Legend"); }, {"Novice", "Expert", "Master"}, app.playerTitleRanges},
        {[&] { app.SetPlayerTitle(-1, "Legend"); }, {"Novice", "Expert", "Master"}, app.playerTitleRanges},
        {[&] { app.SetPlayerTitleRange(3, FrPoint(2000, 3000)); }, {"Novice", "Expert", "Master"},
         app.playerTitleRanges},
        {[&] { app.SetPlayerTitleRange(-1, FrPoint(2000, 3000)); }, {"Novice", "Expert", "Master"},
         app.playerTitleRanges},
        {[&] { app.SetPlayerTitleRange(2, FrPoint(2000, 3000)); }, {"Novice", "Expert", "Master"},
         {FrPoint(0, 1000), FrPoint(1000, 1500), FrPoint(2000, 3000)}},
        {[&] { app.SetPlayerTitle(2500, "Legend"); }, {"Novice", "Expert", "Legend"},
         {FrPoint(0, 1000), FrPoint(1000, 1500), FrPoint(2000, 3000)}},
        {[&] { app.SetPlayerTitleRange(0, FrPoint(0, 1300)); }, {"Novice", "Expert", "Legend"},
         {FrPoint(0, 1300), FrPoint(1000, 1500), FrPoint(2000, 3000)}},
        {[&] { app.SetPlayerTitle(1200, "Rookie"); }, {"Rookie", "Expert", "Legend"},
         {FrPoint(0, 1300), FrPoint(1000, 1500), FrPoint(2000, 3000)}},
    };
    int i = 0;
    // The steps build on each other and must run in order. Naming 2500 changes nothing at first,
    // but works once range 2 has become [2000,3000).
    for (const Step& s : steps) {
        s.set();
        EXPECT_EQ(app.playerTitles, s.titles) << i;
        EXPECT_EQ(app.playerTitleRanges, s.ranges) << i;
        ++i;
    }
    // A gap between ranges now: 1700 lies in none.
    EXPECT_EQ(app.GetTitleIndexWithRating(1700, 0), -1);
    // 2999 lies in range 2, and the offset moves it to 1.
    EXPECT_EQ(app.GetPlayerTitle(2999, -1), "Expert");
}

TEST(Framework, StartRemovesCopiesLeftByCutShortWrites) {
    namespace fs = std::filesystem;
    const std::string copy = SupportFolder() + ".players.cfge.Q1w2E3", other = SupportFolder() + ".mine.txt.Q1w2E3";
    WriteFile(copy, "half a file");
    WriteFile(other, "a file of someone else");
    // Both files get the same age, set after the writing that would renew it, so age can't explain
    // why just one of them is removed.
    for (const std::string& p : {copy, other}) fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
    Framework app;
    EXPECT_FALSE(PathExists(copy));
    EXPECT_TRUE(PathExists(other));
}
