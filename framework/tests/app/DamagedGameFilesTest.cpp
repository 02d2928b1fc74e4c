// A game whose picture, sound, music and font are each damaged runs a long round: each
// file is said once, its scrambled copy written once, and the first error of the run
// still reaches the terminal.
#include "AppTestGame.h"

#include "foundation/ConfigFile.h"
#include "media/Font.h"
#include "media/ImageResources.h"
#include "media/Music.h"
#include "media/Sound.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace apptest;
using namespace tyvo::test;

namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(DamagedGameFiles, ARoundOfSeveralMinutesSaysEachFileOnce) {
    const ChildResult r = RunInChild([] {
        WriteFontsConfig();
        WriteFile("img/mole.png", "this is not a picture");
        WriteFile("snd/whack.wav", "this is not a sound");
        WriteFile("mus/theme.wav", "this is not music");
        WriteFile("fonts/score.ttf", "this is not a font");
        WriteFile("cfg/images.cfg", "[images]\r\nmole=img/mole.png\r\n");
        WriteFile("cfg/round.cfg",
                  "[sounds]\r\nwhack=snd/whack.wav\r\nmiss=snd/gone.wav\r\n[score]\r\nfont=fonts/score.ttf\r\n");
        std::unique_ptr<ConfigFile> round;
        struct stat copy {};
        TestGame game;
        // 9,000 frames: five minutes at 30 frames a second, driven as fast as they go.
        game.quitAfter = 9000;
        game.quitCode = 0;
        game.onFrame = [&](int pass) {
            if (pass == 1) {
                round = std::make_unique<ConfigFile>("cfg/round.cfg");
            }
            // A mole a frame, each with its whack; the score dialog now and then.
            ImageResources::Get("mole");
            ImageResources::Lock("mole");
            ImageResources::Unlock("mole");
            Sound::Play("whack", nullptr, 0, 0);
            if (pass % 300 == 1) {
                ConfigFile dialog("cfg/round.cfg");
                ConfigFile::SafeFontDelete(dialog.GetFont("score"));
                Music music("mus/theme.wav");
            }
            if (pass == 2) {
                for (int i = 0; i < 5000 && stat("img/mole.pnge", &copy) != 0; ++i) SDL_Delay(1);
            }
        };
        if (Application::Execute(0, nullptr) != 0) std::_Exit(10);
        // The game's image store, gone with the run, wrote what copies were still queued.
        round.reset();
        struct stat now {};
        if (copy.st_ino == 0 || stat("img/mole.pnge", &now) != 0) std::_Exit(11);
        if (now.st_ino != copy.st_ino || now.st_mtim.tv_nsec != copy.st_mtim.tv_nsec) std::_Exit(12);
        const std::string log = DebugLog();
        for (const char* line : {"Surface is null!! img/mole.png", "mole=img/mole.png names a file that does not load",
                                 "No image for mole in section images", "Attempt to lock asset that has not been loaded, mole",
                                 "Sound file snd/whack.wav does not load", "Missing Sound file snd/gone.wav",
                                 "Music file mus/theme.wav does not load", "Cannot create fonts/score.ttf font"}) {
            if (Count(log, line) != 1) {
                std::fprintf(stderr, "%zu times: %s\n", Count(log, line), line);
                std::_Exit(13);
            }
        }
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    // Each error of the run (the missing sound, the font) reaches the terminal once.
    EXPECT_EQ(Count(r.err, "error logged in"), 2u) << r.err;
}
