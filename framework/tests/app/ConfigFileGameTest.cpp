#include "app/ConfigFileGame.h"
#include "media/SDL_VideoWrapper.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace tyvo::test;

TEST(ConfigFileGame, StretchWideScreenSetsTheLetterboxSwitch) {
    struct Case {
        const char* file;  // game.cfg; null: no file
        int stretch;
    } cases[] = {
        {nullptr, 1},  // letterboxing is off by default
        {"[game]\nstretchwidescreen=0\n", 0},
        {"[game]\nstretchwidescreen=2.7\n", 2},
        {"[game]\nusenewsetframe=1\n", 1},
    };
    for (const Case& c : cases) {
        const std::string path = SupportFolder() + "game.cfg";
        if (c.file != nullptr)
            WriteFile(path, c.file);
        else
            std::remove(path.c_str());
        SDL_VideoWrapper::ForceStretch(-7);
        ConfigFileGame settings(path);
        EXPECT_EQ(settings.stretchwidescreen, c.stretch) << (c.file ? c.file : "no file");
        EXPECT_EQ(SDL_VideoWrapper::_forceStretch, c.stretch) << (c.file ? c.file : "no file");
    }
}
