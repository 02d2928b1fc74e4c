#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace tyvo::test;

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
    ASSERT_EQ(Framework::GetApp(), nullptr);
    EXPECT_EQ(Framework::GameSetting(&ConfigFileGame::windowsdelay, 1), 1);
    WriteFile(SupportFolder() + "game.cfg", "[game]\nwindowsdelay=7\nallowdoublebuffered=0\n");
    Framework app;
    EXPECT_EQ(Framework::GameSetting(&ConfigFileGame::windowsdelay, 1), 7);
    EXPECT_FALSE(app.AllowDoubleBufferMode());
    delete app.gameConfig;
    app.gameConfig = nullptr;
    EXPECT_EQ(Framework::GameSetting(&ConfigFileGame::windowsdelay, 1), 1);
    EXPECT_TRUE(app.AllowDoubleBufferMode());
}

TEST(Framework, MovingAverageNeedsTwentySamples) {
    Framework app;
    EXPECT_TRUE(app.HasInputFocus());
    EXPECT_TRUE(app.GetHighDetail());
    EXPECT_FALSE(app.ShowFPS());
    for (int i = 1; i <= 19; ++i) app.SetFPS(i);
    EXPECT_EQ(app.GetMovingAverageFPS(), 0);
    EXPECT_EQ(app.GetFPS(), 19);
    app.SetFPS(21);  // 1..19 and 21: sum 211
    EXPECT_EQ(app.GetMovingAverageFPS(), 10);
    app.SetFPS(60);  // 2..19, 21, 60: sum 270
    EXPECT_EQ(app.GetMovingAverageFPS(), 13);
    EXPECT_EQ(app.GetSWPixelFormat(), nullptr);
}
