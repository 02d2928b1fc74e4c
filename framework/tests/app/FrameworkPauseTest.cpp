// Game pause and audio focus: which screens a pause reaches, what the pause button flag
// records, what happens to the music and to a sound's channel, and that pause and focus
// leave each other alone.
#include "AppTestGame.h"
#include "foundation/Dimension.h"
#include "foundation/GameTime.h"
#include "media/AudioTestSupport.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/CastMemberAnimationManager.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace apptest;

namespace {

// Counts the frames in which its cast animated it.
class Counter : public CastMember {
public:
    explicit Counter(Cast* cast) : CastMember(cast, 0, 0, 5) { SetDimensions(4, 4); }
    void Animate(unsigned int now) override {
        CastMember::Animate(now);
        ++frames;
    }
    int frames = 0;
};

// Asks the application for a pause or a resume from its own pause hooks, once each, and
// records which of the two it heard last.
class Asker : public CastMember {
public:
    explicit Asker(Cast* cast) : CastMember(cast, 0, 0, 5) { SetDimensions(4, 4); }
    void OnPause() override {
        heardPause = true;
        Once(onPause);
    }
    void OnResume() override {
        heardPause = false;
        Once(onResume);
    }
    std::function<void()> onPause, onResume;
    bool heardPause = false;

private:
    static void Once(std::function<void()>& hook) {
        if (!hook) return;
        const std::function<void()> h = std::move(hook);
        hook = nullptr;
        h();
    }
};

// The started application (its audio on SDL's dummy device) playing endless music and an
// endless sound, with three nested screens: "shown" in the primary screen's cast and
// allowed to run, "hidden" there but not shown, "elsewhere" in a cast not on screen.
class FrameworkPause : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFontsConfig();
        app = std::make_unique<TestGame>();
        ASSERT_TRUE(app->OnInit(0, nullptr));
        primary = app->primaryManager;
        otherCast = new Cast(primary, primary->GetFadeCanvas());
        shown = Nested(primary->GetCast(), true);
        hidden = Nested(primary->GetCast(), false);
        elsewhere = Nested(otherCast, true);
        primaryCounter = new Counter(primary->GetCast());
        nestedCounter = new Counter(shown->GetCast());
        for (int i = 0; i < 4; ++i) app->DoIt();

        tyvo::test::WriteFile("tune.wav", tyvo::test::MakeWav(22050));
        tyvo::test::WriteFile("hum.wav", tyvo::test::MakeWav(22050));
        music = std::make_unique<Music>("tune.wav");
        ASSERT_TRUE(music->IsValid()) << Mix_GetError();
        ASSERT_TRUE(Music::Play(music.get(), -1));
        hum = std::make_unique<Sound>("hum.wav", false);
        sounds["hum"] = hum.get();
        Sound::RegisterSounds(sounds);
        channel = Sound::Play("hum", -1, nullptr, -1, 1);
        ASSERT_GE(channel, 0);
    }
    void TearDown() override {
        Channel::StopAll();
        Music::Stop();
        Sound::UnRegisterSounds(sounds);
        music.reset();
        hum.reset();
        delete otherCast;
        app.reset();
    }
    AnimationManager* Nested(Cast* cast, bool show) {
        auto* host = new CastMemberAnimationManager(app.get(), cast, Dimension(40, 40), 0, 0, 5, true);
        if (show) host->Show();
        return host->GetSecondaryAnim();
    }
    std::unique_ptr<TestGame> app;
    AnimationManager* primary = nullptr;
    AnimationManager *shown = nullptr, *hidden = nullptr, *elsewhere = nullptr;
    Cast* otherCast = nullptr;
    Counter *primaryCounter = nullptr, *nestedCounter = nullptr;
    std::unique_ptr<Music> music;
    std::unique_ptr<Sound> hum;
    std::map<std::string, Sound*> sounds;
    int channel = -1;
};

}  // namespace

// Each step, then what the screens, the music and the sound's channel look like. A pause
// reaches the screens allowed to run and the primary screen (whose cast passes it on to
// the nested screens it shows, without the pause button's mark); audio pauses only when
// asked, and only the resume that asks for it brings it back.
TEST_F(FrameworkPause, PauseReachesTheRunningScreensAndAudioOnlyWhenAsked) {
    struct Step {
        const char* what;
        std::function<void()> act;
        bool paused, button;              // primary and "shown" alike
        bool hiddenPaused, elsewherePaused;
        bool musicPaused, channelPaused;
    } steps[] = {
        {"pause by the button, audio on", [&] { app->PauseGame(false, true); }, true, true, true, false, false, false},
        {"resume", [&] { app->UnPauseGame(false); }, false, false, false, false, false, false},
        {"pause with audio", [&] { app->PauseGame(true, false); }, true, false, true, false, true, true},
        {"resume without audio", [&] { app->UnPauseGame(false); }, false, false, false, false, true, true},
        {"resume audio too", [&] { app->UnPauseGame(true); }, false, false, false, false, false, false},
        {"pause with audio again", [&] { app->PauseGame(true, true); }, true, true, true, false, true, true},
        {"resume with audio", [&] { app->UnPauseGame(true); }, false, false, false, false, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const int before = primaryCounter->frames, nestedBefore = nestedCounter->frames;
        s.act();
        EXPECT_EQ(primary->PauseMode(), s.paused);
        EXPECT_EQ(primary->PauseButtonPressed(), s.button);
        EXPECT_EQ(shown->PauseMode(), s.paused);
        EXPECT_EQ(shown->PauseButtonPressed(), s.button);
        EXPECT_EQ(hidden->PauseMode(), s.hiddenPaused);
        EXPECT_FALSE(hidden->PauseButtonPressed());
        EXPECT_EQ(elsewhere->PauseMode(), s.elsewherePaused);
        EXPECT_TRUE(Music::IsPlaying());
        EXPECT_EQ(Music::IsPaused(), s.musicPaused);
        EXPECT_EQ(Mix_Playing(channel), 1);
        EXPECT_EQ(Mix_Paused(channel), s.channelPaused ? 1 : 0);
        // A pause stops no clock and takes no focus.
        EXPECT_FALSE(primary->GetClock()->Stopped());
        EXPECT_FALSE(shown->GetClock()->Stopped());
        EXPECT_TRUE(app->HasInputFocus());
        app->DoIt();
        EXPECT_EQ(primaryCounter->frames - before, s.paused ? 0 : 1) << "pauseable members stand still";
        EXPECT_EQ(nestedCounter->frames - nestedBefore, s.paused ? 0 : 1);
    }
}

// Focus takes audio away and gives it back on its own, whatever the pause or the held game
// time; music the game paused itself is resumed with the focus as well.
TEST_F(FrameworkPause, FocusPausesAndResumesAudio) {
    struct Step {
        const char* what;
        std::function<void()> act;
        bool musicPaused, channelPaused, clocksStopped;
    } steps[] = {
        {"blur", [&] { app->OnInputBlur(); }, true, true, true},
        {"focus", [&] { app->OnInputFocus(); }, false, false, false},
        {"paused game loses focus", [&] { app->PauseGame(false, false); app->OnInputBlur(); }, true, true, true},
        {"and gets it back", [&] { app->OnInputFocus(); }, false, false, false},
        {"resumed", [&] { app->UnPauseGame(false); }, false, false, false},
        {"blur with held game time", [&] { app->holdGameTime = true; app->OnInputBlur(); }, true, true, true},
        {"focus with held game time", [&] { app->OnInputFocus(); }, false, false, true},
        {"restore releases nothing held", [&] { app->OnRestore(); }, false, false, true},
        {"music paused by the game, then blur", [&] { app->holdGameTime = false; Music::Pause(); app->OnInputBlur(); },
         true, true, true},
        {"focus", [&] { app->OnInputFocus(); }, false, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(Music::IsPaused(), s.musicPaused);
        EXPECT_EQ(Mix_Paused(channel), s.channelPaused ? 1 : 0);
        EXPECT_EQ(primary->GetClock()->Stopped(), s.clocksStopped);
        EXPECT_EQ(shown->GetClock()->Stopped(), s.clocksStopped);
        EXPECT_EQ(Mix_Playing(channel), 1);
    }
}

// The game's pause with its audio (its pause button, or its own answer to the focus going)
// holds what played through a focus round trip: the focus's return resumes only the sounds
// and music of its pause menu, which play also when new sounds are refused in the
// background. UnPauseGame(true) gives the held audio back.
TEST_F(FrameworkPause, TheGamesPauseHoldsItsAudioThroughAFocusRoundTrip) {
    tyvo::test::WriteFile("menu.wav", tyvo::test::MakeWav(22050));
    Sound menu("menu.wav", false);
    std::map<std::string, Sound*> menuSounds{{"menu", &menu}};
    Sound::RegisterSounds(menuSounds);
    int menuChannel = -1;
    struct Step {
        const char* what;
        std::function<void()> act;
        bool humPaused, musicPaused, menuPaused;
    };
    const auto playMenu = [&] {
        menuChannel = Sound::Play("menu", -1, nullptr, -1, 1);
        ASSERT_GE(menuChannel, 0) << "the pause menu's sound plays";
    };
    const std::vector<Step> byButton{
        {"pause by the button", [&] { app->PauseGame(true, true); }, true, true, false},
        {"the pause menu's sound", playMenu, true, true, false},
        {"blur", [&] { app->OnInputBlur(); }, true, true, true},
        {"focus", [&] { app->OnInputFocus(); }, true, true, false},
        {"resume without audio", [&] { app->UnPauseGame(false); }, true, true, false},
        {"resume with audio", [&] { app->UnPauseGame(true); }, false, false, false},
    };
    const std::vector<Step> onBlur{
        {"blur", [&] { app->OnInputBlur(); }, true, true, true},
        {"the game pauses itself", [&] { app->PauseGame(true, false); }, true, true, true},
        {"focus", [&] { app->OnInputFocus(); }, true, true, true},
        {"blur again", [&] { app->OnInputBlur(); }, true, true, true},
        {"resume with audio, still away", [&] { app->UnPauseGame(true); }, true, true, true},
        {"focus", [&] { app->OnInputFocus(); }, false, false, false},
    };
    // A pause asked again holds what plays then, the pause menu's sound too, also when the
    // focus is away: its return leaves it paused.
    const std::vector<Step> again{
        {"pause by the button", [&] { app->PauseGame(true, true); }, true, true, false},
        {"the pause menu's sound", playMenu, true, true, false},
        {"paused again", [&] { app->PauseGame(true, true); }, true, true, true},
        {"blur", [&] { app->OnInputBlur(); }, true, true, true},
        {"focus", [&] { app->OnInputFocus(); }, true, true, true},
        {"resume with audio", [&] { app->UnPauseGame(true); }, false, false, false},
    };
    const std::vector<Step> againAway{
        {"pause by the button", [&] { app->PauseGame(true, true); }, true, true, false},
        {"the pause menu's sound", playMenu, true, true, false},
        {"blur", [&] { app->OnInputBlur(); }, true, true, true},
        {"paused again, away", [&] { app->PauseGame(true, true); }, true, true, true},
        {"focus", [&] { app->OnInputFocus(); }, true, true, true},
        {"resume with audio", [&] { app->UnPauseGame(true); }, false, false, false},
    };
    // The pause menu's own music, started under the pause and paused by the focus, is the
    // game's to hold once it pauses again: the focus's return leaves it paused too.
    tyvo::test::WriteFile("menutune.wav", tyvo::test::MakeWav(22050));
    Music menuTune("menutune.wav");
    ASSERT_TRUE(menuTune.IsValid()) << Mix_GetError();
    const std::vector<Step> menuMusic{
        {"pause by the button", [&] { app->PauseGame(true, true); }, true, true, false},
        {"blur", [&] { app->OnInputBlur(); }, true, true, false},
        {"focus", [&] { app->OnInputFocus(); }, true, true, false},
        {"the pause menu's music", [&] { ASSERT_TRUE(Music::Play(&menuTune, -1)); }, true, false, false},
        {"blur again", [&] { app->OnInputBlur(); }, true, true, false},
        {"paused again, away", [&] { app->PauseGame(true, true); }, true, true, false},
        {"focus again", [&] { app->OnInputFocus(); }, true, true, false},
        {"resume with audio", [&] { app->UnPauseGame(true); }, false, false, false},
    };
    const std::map<const std::vector<Step>*, const char*> named{{&byButton, "by the button"},
                                                                 {&onBlur, "on blur"},
                                                                 {&again, "again"},
                                                                 {&againAway, "again, away"},
                                                                 {&menuMusic, "the pause menu's music"}};
    for (bool refuse : {false, true}) {
        Sound::UsePreventNewSoundsFromPlaying(refuse);
        for (const auto* steps : {&byButton, &onBlur, &again, &againAway, &menuMusic}) {
            SCOPED_TRACE(std::string(refuse ? "refusing, " : "") + named.at(steps));
            if (steps == &onBlur) playMenu();
            for (const Step& s : *steps) {
                SCOPED_TRACE(s.what);
                s.act();
                EXPECT_EQ(Mix_Playing(channel), 1);
                EXPECT_EQ(Mix_Paused(channel), s.humPaused ? 1 : 0);
                EXPECT_TRUE(Music::IsPlaying());
                EXPECT_EQ(Music::IsPaused(), s.musicPaused);
                if (menuChannel >= 0) {
                    EXPECT_EQ(Mix_Paused(menuChannel), s.menuPaused ? 1 : 0);
                }
            }
            Channel::StopChannel(menuChannel);
            menuChannel = -1;
        }
    }
    Music::Stop();
    Sound::UsePreventNewSoundsFromPlaying(false);
    Sound::UnRegisterSounds(menuSounds);
}

// A pause or a resume the game asks for from a sprite's hook while the opposite one walks
// the screens is the last word: the screens and the audio end as it asked, for a sprite of
// the primary screen and for one of a nested screen (which hears of it first). A sprite
// behind the asking one, told after it, hears last of what holds.
TEST_F(FrameworkPause, TheOppositeRequestFromASpritesHookIsTheLastWord) {
    for (AnimationManager* screen : {primary, shown}) {
        SCOPED_TRACE(screen == primary ? "primary screen" : "nested screen");
        Asker* behind = new Asker(screen->GetCast());
        Asker* asker = new Asker(screen->GetCast());
        struct Step {
            const char* what;
            std::function<void()> act;
            bool paused;
        } steps[] = {
            {"paused with audio", [&] { app->PauseGame(true, true); }, true},
            {"resumed with audio, paused again with it on the way",
             [&] {
                 asker->onResume = [&] { app->PauseGame(true, false); };
                 app->UnPauseGame(true);
             },
             true},
            {"resumed with audio", [&] { app->UnPauseGame(true); }, false},
            {"paused with audio, resumed with it on the way",
             [&] {
                 asker->onPause = [&] { app->UnPauseGame(true); };
                 app->PauseGame(true, true);
             },
             false},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            s.act();
            EXPECT_EQ(primary->PauseMode(), s.paused);
            EXPECT_EQ(shown->PauseMode(), s.paused);
            EXPECT_EQ(Music::IsPaused(), s.paused);
            EXPECT_EQ(Mix_Paused(channel), s.paused ? 1 : 0);
            EXPECT_EQ(Mix_Playing(channel), 1);
            EXPECT_EQ(asker->heardPause, s.paused);
            EXPECT_EQ(behind->heardPause, s.paused);
        }
        asker->GetCast()->SafeDelete(asker);
        behind->GetCast()->SafeDelete(behind);
        app->DoIt();
    }
}
