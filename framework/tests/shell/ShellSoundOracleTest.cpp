// The sound oracle's rules that need the application: nothing heard while the focus is
// away or while the game's pause holds its audio, and the music at the player's setting.
// Each scene plays the game's own looping sound, then keeps the rule through the
// application's own calls, or breaks it behind the application's back with the mixer's calls.
#include "ShellGameFixtures.h"

#include "app/ConfigFileGame.h"
#include "media/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

using namespace shelltest;
using tyvo::test::ExpectFault;
using tyvo::test::MakeWav;

namespace {

class ShellSoundOracle : public ShellTest {
protected:
    // The menu of a started shell, a looping sound on channel 0 and, when asked, music.
    void Open(const std::string& settings = "") {
        shell = Start(settings);
        ASSERT_TRUE(RunUntil(shell, 11));
        // The scenes check by hand: a broken one is to be found, not to fail the frame.
        app->checkFrames = false;
        WriteFile("beep.wav", MakeWav(22050));
        sound = new Sound("beep.wav", false);
        ASSERT_TRUE(sound->IsValid());
    }
    void TearDown() override {
        Channel::StopAll();
        Music::Stop();
        delete music;
        delete sound;
        ShellTest::TearDown();
    }
    // Frames; the first fault the sound oracle names after them ("" for none).
    std::string Frames(int count) {
        std::string fault;
        for (int i = 0; i < count; ++i) {
            app->Frame();
            const std::string f = app->soundOracle.Check();
            if (fault.empty()) fault = f;
        }
        return fault;
    }
    // A looping sound behind the application's back, on the mixer alone.
    void Loop(int channel) { Mix_PlayChannel(channel, sound->GetChunk(), -1); }
    // The game's own looping sound, through the library (on the first free channel, 0): the
    // application's pauses hold what it knows it plays.
    void LoopOwn() { ASSERT_EQ(sound->Play(-1, nullptr), 0); }
    RecordingShell<>* shell = nullptr;
    Sound* sound = nullptr;
    Music* music = nullptr;
};

struct Scene {
    const char* name;
    std::function<void()> play;
    const char* fault;  // a part of the fault named; null: none
};

TEST_F(ShellSoundOracle, NothingIsHeardWhileTheFocusIsAwayOrThePauseHoldsTheAudio) {
    Open();
    const Scene scenes[] = {
        {"the focus lost and found again",
         [&] {
             app->OnInputBlur();
             EXPECT_EQ(Frames(2), "");
             app->OnInputFocus();
         },
         nullptr},
        {"a sound started behind the application's back while the focus is away",
         [&] {
             app->OnInputBlur();
             EXPECT_EQ(Frames(2), "");
             Loop(1);
         },
         "channel 1 plays a sound while the focus is away"},
        {"every channel resumed behind the application's back while the focus is away",
         [&] {
             app->OnInputBlur();
             Mix_Resume(-1);
         },
         "channel 0 plays the sound \"beep.wav\" while the focus is away"},
        {"the game's pause with its audio, and its end",
         [&] {
             app->PauseGame(true, false);
             EXPECT_EQ(Frames(2), "");
             app->UnPauseGame(true);
         },
         nullptr},
        {"the game's pause without its audio", [&] { app->PauseGame(false, false); }, nullptr},
        {"every channel resumed while the game's pause holds its audio",
         [&] {
             app->PauseGame(true, false);
             EXPECT_EQ(Frames(2), "");
             Mix_Resume(-1);
         },
         "channel 0 plays the sound \"beep.wav\" while the game's pause holds its audio"},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        LoopOwn();
        scene.play();
        const std::string fault = Frames(2);
        ExpectFault(fault, scene.fault);
        Channel::StopAll();
        app->OnInputFocus();
        app->UnPauseGame(true);
        EXPECT_EQ(Frames(2), "");
    }
}

// The library ends the sound of a listener deleted while it played in the frame that hands
// out the end cues, the primary screen's: an application without one (a game that deleted
// it) leaves the sound playing until it has one again, and only then is the sound late.
TEST_F(ShellSoundOracle, ASoundWhoseOwnerWentIsLateOnlyFromThePrimaryScreensFrames) {
    Open();
    AnimationManager* screen = nullptr;
    bool frames = true;  // the application's frames run (the primary screen's ends the sound)
    const auto withoutScreen = [&] { screen = std::exchange(app->primaryManager, nullptr); };
    const auto screenBack = [&] { app->primaryManager = std::exchange(screen, nullptr); };
    std::unique_ptr<tyvo::test::RecordingListener> owner;
    const Scene scenes[] = {
        {"the owner deleted while the application has no primary screen, its sound ended once it has one",
         [&] {
             withoutScreen();
             owner.reset();
             EXPECT_EQ(Frames(4), "");
             EXPECT_TRUE(Mix_Playing(0) != 0);
             screenBack();
         },
         nullptr},
        {"the owner deleted, and no frame of the primary screen to end its sound",
         [&] {
             frames = false;
             owner.reset();
         },
         "channel 0 plays the sound \"beep.wav\" on after the listener it was to tell of its end was deleted"},
        {"the owner deleted while the application has no primary screen, its sound playing on once it has one",
         [&] {
             withoutScreen();
             owner.reset();
             EXPECT_EQ(Frames(4), "");
             screenBack();
             frames = false;
         },
         "channel 0 plays the sound \"beep.wav\" on after the listener it was to tell of its end was deleted"},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        frames = true;
        owner = std::make_unique<tyvo::test::RecordingListener>();
        ASSERT_EQ(sound->Play(-1, owner.get()), 0);
        EXPECT_EQ(Frames(1), "");
        scene.play();
        std::string fault;
        for (int i = 0; i < 2; ++i) {
            if (frames) app->Frame();
            const std::string f = app->soundOracle.Check();
            if (fault.empty()) fault = f;
        }
        ExpectFault(fault, scene.fault);
        if (screen != nullptr) screenBack();
        Channel::StopAll();
        EXPECT_EQ(Frames(2), "");
    }
}

TEST_F(ShellSoundOracle, TheMusicPlaysAtThePlayersSettingAndPausesWithTheFocus) {
    Open("musicvol=50\n");
    WriteFile("tune.wav", MakeWav(22050));
    music = Music::LoadMusic("tune.wav");
    ASSERT_TRUE(music->IsValid());
    // The pause menu's own piece (the shell's menu music, say).
    std::unique_ptr<Music> pauseMenus(Music::LoadMusic("tune.wav"));
    ASSERT_TRUE(pauseMenus->IsValid());
    const Scene scenes[] = {
        {"at the player's setting", [] {}, nullptr},
        {"the focus lost", [&] { app->OnInputBlur(); }, nullptr},
        {"the music resumed behind the application's back while the focus is away",
         [&] {
             app->OnInputBlur();
             Mix_ResumeMusic();
         },
         "the music plays while the focus is away"},
        {"the setting changed through the application", [&] {
             app->gameConfig->SetMusicVolume(20, false);
             app->SetVolumeMusic(20);
         },
         nullptr},
        {"the volume changed behind the setting's back", [] { Mix_VolumeMusic(100); },
         "the music plays at volume 100 where the player's music setting is"},
        {"another piece started under the game's pause, as its pause menu's",
         [&] {
             app->PauseGame(true, false);
             EXPECT_EQ(Frames(2), "");
             ASSERT_TRUE(Music::FadeIn(pauseMenus.get(), 100, -1, 0.0));
         },
         nullptr},
        {"the held piece resumed behind the application's back under the game's pause",
         [&] {
             app->PauseGame(true, false);
             EXPECT_EQ(Frames(2), "");
             Mix_ResumeMusic();
         },
         "the music plays while the game's pause holds its audio"},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        ASSERT_TRUE(Music::Play(music, -1));
        EXPECT_EQ(Frames(2), "");
        scene.play();
        const std::string fault = Frames(2);
        ExpectFault(fault, scene.fault);
        app->OnInputFocus();
        app->UnPauseGame(true);
        app->SetVolumeMusic(app->gameConfig->musicvol);
        Music::Stop();
        EXPECT_EQ(Frames(2), "");
    }
}

}  // namespace
