#include "AppTestGame.h"
#include "app/ConfigFileGame.h"
#include "foundation/ConfigFile.h"
#include "foundation/Platform.h"
#include "media/Canvas.h"
#include "media/Font.h"
#include "media/Music.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace apptest;
using namespace tyvo::test;

namespace {

// Height of the reference font at a size, to tell the framework fonts' sizes apart.
int HeightAt(int size) {
    TTF_Font* f = TTF_OpenFont(kSans, size);
    const int h = f != nullptr ? TTF_FontHeight(f) : -1;
    if (f != nullptr) TTF_CloseFont(f);
    return h;
}

TEST(FrameworkStart, StartUpRunAndShutDown) {
    WriteFontsConfig();
    auto game = std::make_unique<TestGame>();
    game->onFrame = [&](int pass) {
        if (pass != 1) return;
        TestGame& g = *game;
        ASSERT_NE(g.primaryManager, nullptr);
        EXPECT_EQ(g.primaryManager->GetW(), 800);
        EXPECT_EQ(g.primaryManager->GetH(), 600);
        EXPECT_EQ(Canvas::GetDefaultPixelFormat(), g.GetSWPixelFormat());
        EXPECT_EQ(SDL_ShowCursor(-1), 0);
        EXPECT_EQ(Mix_AllocateChannels(-1), 10);
        EXPECT_TRUE(Music::IsMusicOn());
        struct FontCase {
            Font* font;
            int size, style;
        } fonts[] = {
            {g.fontNormal, 18, 0},      {g.fontBold, 18, 1},      {g.fontItalic, 18, 2},
            {g.fontUnderline, 18, 4},   {g.smallFontNormal, 11, 0}, {g.smallFontBold, 11, 1},
            {g.smallFontItalic, 11, 2}, {g.smallFontUnderline, 11, 4}, {g.dialogFont, 14, 1},
        };
        for (const FontCase& f : fonts) {
            ASSERT_NE(f.font, nullptr);
            ASSERT_NE(f.font->GetRawFont(), nullptr);
            EXPECT_EQ(TTF_FontHeight(f.font->GetRawFont()), HeightAt(f.size)) << f.size;
            EXPECT_EQ(TTF_GetFontStyle(f.font->GetRawFont()), f.style);
        }
        EXPECT_EQ(g.GetDefaultFontSize(), 18);
        EXPECT_EQ(g.GetDefaultSmallFontSize(), 11);
        EXPECT_EQ(g.GetDefaultDialogSize(), 14);
        Font* title = ConfigFile::GetRegisteredFont("Title");
        Font* body = ConfigFile::GetRegisteredFont("Body");
        ASSERT_NE(title, nullptr);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(TTF_FontHeight(title->GetRawFont()), HeightAt(30));
        EXPECT_EQ(TTF_GetFontStyle(title->GetRawFont()), 1);
        EXPECT_EQ(TTF_FontHeight(body->GetRawFont()), HeightAt(16));
        EXPECT_EQ(TTF_GetFontStyle(body->GetRawFont()), 0);
        EXPECT_EQ(ConfigFile::GetRegisteredFont("Broken"), nullptr);
    };
    EXPECT_EQ(Application::Execute(0, nullptr), 7);
    EXPECT_EQ(Joined(game->hooks), "updater 0,manager,fonts,dialog,init,exit");
    EXPECT_EQ(game->passes, 3);
    const std::string log = DebugLog();
    for (const char* line : {"Session ID ", "Display format: BitsPerPixel:  32", "fullScreen set:  0",
                             "Registered font [Broken] names no font file"})
        EXPECT_NE(log.find(line), std::string::npos) << line;

    game.reset();
    EXPECT_EQ(Framework::GetApp(), nullptr);
    EXPECT_EQ(ConfigFile::GetRegisteredFont("Title"), nullptr);
    EXPECT_EQ(TTF_WasInit(), 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

// Settings that shape the start-up, each in a process of its own.
TEST(FrameworkStart, SettingsShapeTheStartUp) {
    struct Case {
        const char* settings;
        int gameChannels;    // what the game's GetNumAudioChannels says
        int channels;        // mixer channels after start-up
        int bitsPerPixel;    // of the window
        bool verbose;        // the application's own verbose flag
        bool updater;        // the start-up check was started
    } cases[] = {
        {"", 10, 10, 32, false, true},
        {"audiochannels=4\n", 10, 4, 32, false, true},
        {"", 6, 6, 32, false, true},
        {"audiochannels=0\n", 6, 6, 32, false, true},
        {"appbytesperpixel=16\n", 10, 10, 16, false, true},
        {"appbytesperpixel=24\n", 10, 10, 32, false, true},
        {"usedebugvar=0.5\n", 10, 10, 32, false, true},
        {"usedebugvar=2\n", 10, 10, 32, true, true},
        {"allowwebupdater=0\n", 10, 10, 32, false, false},
    };
    for (const Case& c : cases) {
        ChildResult r = RunInChild([&] {
            WriteFontsConfig();
            WriteFile(SupportFolder() + "game.cfg", std::string("[game]\n") + c.settings);
            TestGame game;
            game.channels = c.gameChannels;
            game.quitAfter = 1;
            game.onFrame = [&](int) {
                if (Mix_AllocateChannels(-1) != c.channels) std::_Exit(10);
                SDL_Surface* video = SDL_GetVideoSurface();
                if (video == nullptr || video->format->BitsPerPixel != c.bitsPerPixel) std::_Exit(11);
                // Canvases made from now on use the window's live format.
                if (Canvas::GetDefaultPixelFormat() != video->format) std::_Exit(12);
                Canvas probe(8, 8, nullptr);
                probe.Clear(Color(10, 20, 30, 255));
                if (game.Verbose() != c.verbose) std::_Exit(13);
            };
            if (Application::Execute(0, nullptr) != 7) std::_Exit(14);
            const bool started = Joined(game.hooks).find("updater 0") != std::string::npos;
            if (started != c.updater) std::_Exit(15);
        });
        EXPECT_TRUE(r.exited) << c.settings << r.err;
        EXPECT_EQ(r.status, 0) << c.settings << r.err;
    }
}

TEST(FrameworkStart, ExitCodesOfFailedStartUps) {
    // No primary screen: the run ends with -4 after OnExit, without a frame.
    ChildResult noScreen = RunInChild([] {
        WriteFontsConfig();
        TestGame game;
        game.noScreen = true;
        if (Application::Execute(0, nullptr) != -4) std::_Exit(10);
        if (Joined(game.hooks) != "updater 0,manager,init failed,exit" || game.passes != 0) std::_Exit(11);
    });
    EXPECT_TRUE(noScreen.exited && noScreen.status == 0) << noScreen.status << noScreen.err;

    // SDL does not start: OnInit goes no further than the banner, the loop is skipped, -1.
    ChildResult noSdl = RunInChild([] {
        setenv("SDL_VIDEODRIVER", "bogus", 1);
        TestGame game;
        if (Application::Execute(0, nullptr) != -1) std::_Exit(10);
        if (Joined(game.hooks) != "init,exit" || game.passes != 0) std::_Exit(11);
    });
    EXPECT_TRUE(noSdl.exited && noSdl.status == 0) << noSdl.status << noSdl.err;
}

std::string WorkingFolder() {
    char here[4096];
    return getcwd(here, sizeof(here)) != nullptr ? here : "";
}

// Started from a folder without "cfg/", a game works in its executable's folder when that
// holds the data, as an application bundle's launcher would; otherwise it ends at once with
// -4 (its initialisation failed), before any window, and one line on the standard error
// stream names both folders.
TEST(FrameworkStart, DataFolderIsFoundOrTheStartFails) {
    if (std::getenv("TYVO_FROM_A_COPY") != nullptr) {
        // The copy below, started from a folder without data.
        TestGame game;
        EXPECT_EQ(WorkingFolder(), GetExecutableFolder());
        EXPECT_EQ(Application::Execute(0, nullptr), 7);
        EXPECT_EQ(Joined(game.hooks), "updater 0,manager,fonts,dialog,init,exit");
        return;
    }
    const std::string here = WorkingFolder();
    ChildResult none = RunInChild([] {
        TestGame game;
        if (Application::Execute(0, nullptr) != -4) std::_Exit(10);
        if (Joined(game.hooks) != "init failed,exit") std::_Exit(11);
        if (SDL_GetVideoSurface() != nullptr) std::_Exit(12);
    });
    EXPECT_TRUE(none.exited && none.status == 0) << none.status << none.err;
    // SDL's failure keeps its own code.
    ChildResult noSdl = RunInChild([] {
        setenv("SDL_VIDEODRIVER", "bogus", 1);
        TestGame game;
        if (Application::Execute(0, nullptr) != -1) std::_Exit(10);
        if (Joined(game.hooks) != "init,exit") std::_Exit(11);
    });
    EXPECT_TRUE(noSdl.exited && noSdl.status == 0) << noSdl.status << noSdl.err;
    EXPECT_NE(noSdl.err.find("no cfg/ folder"), std::string::npos) << noSdl.err;
    EXPECT_NE(none.err.find("tests_app: no cfg/ folder in the working folder " + here +
                            " nor in the executable's folder " + GetExecutableFolder() + "\n"),
              std::string::npos)
        << none.err;

    // A copy of this program with the data beside it, started from here.
    TempDir dir;
    const std::string bin = dir.File("bin");
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    std::filesystem::copy_file(GetExecutableFolder() + "/tests_app", bin + "/tests_app");
    ASSERT_EQ(chdir(bin.c_str()), 0);
    WriteFontsConfig();
    ASSERT_EQ(chdir(here.c_str()), 0);
    ChildResult copy = RunProgram(bin + "/tests_app", {"--gtest_filter=FrameworkStart.DataFolderIsFoundOrTheStartFails"},
                                  {"TYVO_FROM_A_COPY=1"});
    EXPECT_TRUE(copy.exited && copy.status == 0) << copy.status << copy.out << copy.err;
    EXPECT_NE(copy.out.find("[  PASSED  ] 1 test"), std::string::npos) << copy.out;
    EXPECT_EQ(copy.err.find("no cfg/ folder"), std::string::npos) << copy.err;
}

// Without an audio device the game runs on, silently, with music off for the run.
TEST(FrameworkStart, NoAudioDeviceTurnsMusicOff) {
    ChildResult r = RunInChild([] {
        setenv("SDL_AUDIODRIVER", "bogus", 1);
        WriteFontsConfig();
        TestGame game;
        game.quitCode = 3;
        if (Application::Execute(0, nullptr) != 3) std::_Exit(10);
        if (Music::IsMusicOn()) std::_Exit(11);
        if (game.passes != 3) std::_Exit(12);
    });
    EXPECT_TRUE(r.exited && r.status == 0) << r.status << r.err;
}

// With fast failure armed by the global configuration and verbose logging on, a game that
// quits with a non-zero code still gets its code back and its settings written.
TEST(FrameworkStart, NonZeroExitSurvivesFastFailure) {
    ChildResult r = RunInChild([] {
        WriteFontsConfig();
        WriteFile("cfg/globals.cfg", "[globals]\nx=1\n");
        WriteFile(SupportFolder() + "game.cfg", "[game]\nusedebugvar=1\n");
        auto game = std::make_unique<TestGame>();
        game->quitCode = 5;
        game->onFrame = [&](int) { game->gameConfig->SetMusicVolume(9, false); };
        if (Application::Execute(0, nullptr) != 5) std::_Exit(10);
        game.reset();
        if (ReadFile(SupportFolder() + "game.cfg").find("musicvol=9") == std::string::npos) std::_Exit(11);
        if (DebugLog().find("Exiting (Possibly Abnormally) with code 5") == std::string::npos) std::_Exit(12);
    });
    EXPECT_TRUE(r.exited && r.status == 0) << r.status << r.err;
}

TEST(FrameworkStart, FontsAreRebuiltOnRequestOnly) {
    WriteFontsConfig();
    TestGame game;
    ASSERT_TRUE(game.OnInit(0, nullptr));
    Font* before = game.fontNormal;
    game.SetDefaultFontName(kMono);
    EXPECT_EQ(game.fontNormal, before);
    EXPECT_FALSE(game.fontNormal->Monospaced());
    game.CreateFonts();
    game.CreateFonts();
    ASSERT_NE(game.fontNormal, nullptr);
    EXPECT_TRUE(game.fontNormal->Monospaced());
    EXPECT_TRUE(game.dialogFont->Monospaced());
    game.CloseFrameworkFonts();
    EXPECT_EQ(game.fontNormal, nullptr);
    EXPECT_EQ(game.dialogFont, nullptr);
    // The destructor closes them again: nothing is deleted twice (the sanitizer would say).
}

}  // namespace
