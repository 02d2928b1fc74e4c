// A test game for the shell script: the application on a clock the test moves by hand, a
// shell script that records the states it enters and the hooks it reaches, and the
// smallest splash, menu and settings files the shell reads.
#pragma once

#include "app/Application.h"
#include "app/Framework.h"
#include "app/WebUpdater.h"
#include "foundation/ConfigFile.h"
#include "foundation/GameTime.h"
#include "foundation/Rectangle.h"
#include "shell/AppScript.h"
#include "stage/AnimationManager.h"
#include "support/FrameOracle.h"
#include "support/SoundOracle.h"
#include "support/TimeOracle.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace shelltest {

using tyvo::test::SupportFolder;
using tyvo::test::WriteFile;

class HandClock : public GameTime {
public:
    uint32_t Time() override { return now; }
    uint32_t now = 1;
};

// The game settings: windowed, no processor check, no updater; extra lines follow.
inline void WriteGameSettings(const std::string& extra = "") {
    WriteFile(SupportFolder() + "game.cfg",
              "[game]\nfullscreen=0\ncheckcpu=0\nallowwebupdater=0\nbetatracker=0\n" + extra);
}

inline void WriteSplash(const std::string& extra = "") {
    WriteFile("cfg/splash.cfg", "[background]\nimg=0\nfadetime=200\n" + extra +
                                    "[arrowcursor]\nimg=0\nframes=1\n[handcursor]\nimg=0\nframes=1\n"
                                    "[waitcursor]\nimg=0\nframes=1\n");
}

inline void WriteMenu(const std::string& extra = "") {
    WriteFile("cfg/menu.cfg",
              "[background]\nfadetime=200\nvolumesound=\nnumstartbuttons=0\n"
              "[welcome]\nwidth=1\njustify=1\npri=1\n"
              "[playerbutton]\npri=1\nalpha=1\n[optionsbutton]\npri=1\nalpha=1\n"
              "[rulesbutton]\npri=1\nalpha=1\n[quitbutton]\npri=1\nalpha=1\n"
              "[animations]\nnum=0\n" +
                  extra);
}

class ShellGame : public Framework {
public:
    AnimationManager* CreateAnimationManager(bool) override {
        SDL_Surface* screen = SDL_SetVideoMode(GetAppWidth(), GetAppHeight(), 32, SDL_SWSURFACE);
        if (screen == nullptr) return nullptr;
        // The game area is the whole screen, as the library's own screen sets it: what is
        // painted reaches the video surface, where the tests read it back.
        Rectangle::SetScreenWH(GetAppWidth(), GetAppHeight());
        clock = new HandClock;
        return new AnimationManager(this, screen, false, true, clock);
    }
    int LoadGameResources(bool threaded) override {
        gameLoads.push_back(std::string(threaded ? "thread" : "main") +
                            (std::this_thread::get_id() == mainThread ? "@main" : "@other"));
        return 1;
    }
    // One frame ms of screen time later; the frame oracle checks what the screen shows
    // after it, the sound oracle what the mixer plays and the time oracle what the pause
    // holds (unless a test turns them off).
    void Frame(uint32_t ms = 50) {
        clock->now += ms;
        DoIt();
        if (checkFrames) {
            EXPECT_EQ(oracle.Check(), "") << "after the frame at " << clock->now;
            EXPECT_EQ(soundOracle.Check(), "") << "after the frame at " << clock->now;
            EXPECT_EQ(timeOracle.Check(), "") << "after the frame at " << clock->now;
        }
    }
    // The sound oracle hears of the game's pause holding its audio.
    void PauseGame(bool pauseAudio, bool byPauseButton) override {
        Framework::PauseGame(pauseAudio, byPauseButton);
        if (pauseAudio) soundOracle.GamePausedAudio();
    }
    HandClock* clock = nullptr;  // owned by the primary screen
    // Every rule: the pixels, a dark screen and progress.
    tyvo::test::FrameOracle oracle{static_cast<Framework*>(this)};
    // Every rule: volumes, pauses, end cues and owners.
    tyvo::test::SoundOracle soundOracle{static_cast<Framework*>(this)};
    // Every rule: timers, members and a pause left over.
    tyvo::test::TimeOracle timeOracle{static_cast<Framework*>(this)};
    bool checkFrames = true;
    std::vector<std::string> gameLoads;
    std::thread::id mainThread = std::this_thread::get_id();
};

// Records every state entered and the hooks a game overrides. The splash of a plain shell
// has no exits of its own: like a game's splash it asks for the menu loading (2) and, a
// moment later, for the splash fade-out (6).
template <class Base = AppScript>
class RecordingShell : public Base {
public:
    RecordingShell(Framework* app, GameTime* clock) : Base(app, clock) {}
    // The loading threads call into this object: they end before it does.
    ~RecordingShell() override {
        release = true;
        this->WaitOnThreads();
    }
    void DoState(int state) override {
        trace.push_back(state);
        Base::DoState(state);
        if (plainSplash && state == 2) this->ChangeState(6, 10);
        if (onState) onState(state);
    }
    void CreateSplashObjects() override {
        hooks.push_back("splash");
        Base::CreateSplashObjects();
        if (plainSplash) this->ChangeState(2, 10);
    }
    void DeleteSplashObjects() override {
        hooks.push_back("unsplash");
        Base::DeleteSplashObjects();
    }
    void InitGame() override { hooks.push_back("init"); }
    void DestroyGame() override { hooks.push_back("destroy"); }
    void ShowUpdaterDialog(std::string answer) override { hooks.push_back("notice " + answer); }
    bool LoadMenuResources(bool yield) override {
        menuLoads.push_back(std::string(yield ? "yield" : "now") +
                            (std::this_thread::get_id() == mainThread ? "@main" : "@other"));
        while (!release) SDL_Delay(1);
        return Base::LoadMenuResources(yield);
    }

    std::vector<int> trace;
    std::vector<std::string> hooks;
    std::vector<std::string> menuLoads;
    std::function<void(int)> onState;
    std::atomic<bool> release{true};
    bool plainSplash = true;
    std::thread::id mainThread = std::this_thread::get_id();
};

// The states of a trace with runs of one state (polling) folded into one entry.
inline std::string Folded(const std::vector<int>& trace) {
    std::string s;
    int last = -1;
    for (int state : trace) {
        if (state == last) continue;
        s += (s.empty() ? "" : ",") + std::to_string(state);
        last = state;
    }
    return s;
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ConfigFile::TurnEncryption(false);
        WriteFile("cfg/fonts.cfg", std::string("[font]\nname=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n"
                                               "size=16\nsmallsize=12\ndialogsize=14\n"));
        WriteSplash();
        WriteMenu();
    }
    // Starts the application with the settings, then the shell on its primary screen.
    template <class Shell = RecordingShell<>>
    Shell* Start(const std::string& settings = "") {
        WriteGameSettings(settings);
        app = std::make_unique<ShellGame>();
        EXPECT_TRUE(app->OnInit(0, nullptr));
        auto* shell = new Shell(app.get(), app->clock);
        script.reset(shell);
        app->primaryManager->SetScript(shell);
        return shell;
    }
    // Frames until the shell reached state (bounded; a loading thread is given the time
    // it needs, frame by frame).
    template <class Shell>
    bool RunUntil(Shell* shell, int state, int maxFrames = 4000) {
        const size_t from = shell->trace.size();
        for (int i = 0; i < maxFrames; ++i) {
            app->Frame();
            for (size_t k = from; k < shell->trace.size(); ++k)
                if (shell->trace[k] == state) return true;
            // Frames are cheap: give a loading thread or the web updater's thread time to run.
            if (shell->_menuLoadingThread != nullptr || shell->_gameLoadingThread != nullptr ||
                (app->webUpdater != nullptr && app->webUpdater->IsRunning()))
                SDL_Delay(1);
        }
        return false;
    }
    void TearDown() override {
        script.reset();
        app.reset();
    }
    std::unique_ptr<ShellGame> app;
    std::unique_ptr<AppScript> script;
};

}  // namespace shelltest
