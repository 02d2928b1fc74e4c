// The sound oracle itself, on the mixer alone (no application: no focus, no settings): for
// its rules on channels, scenes that keep the rule and scenes that break it, made with the
// mixer's own calls where the library would not break it on purpose.
#include "AudioTestSupport.h"

#include "support/SoundOracle.h"

#include <functional>
#include <memory>
#include <string>

using namespace tyvo::test;

namespace {

class SoundOracleTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        if (HasFatalFailure()) return;
        Channel::Allocate(4);
        beep.Register("beep", Wav("beep.wav", 2205));
        oracle = std::make_unique<SoundOracle>(static_cast<AnimationManager*>(nullptr));
    }
    void TearDown() override {
        oracle.reset();
        beep.Drop();
        Sound::SetSystemVolume(MIX_MAX_VOLUME);
        AudioFixture::TearDown();
    }
    // The player's sound volume, as the application sets it (and the game tells the oracle).
    void PlayerVolume(int volume) {
        Sound::SetSystemVolume(volume);
        Mix_Volume(-1, volume);
        if (oracle) oracle->SoundVolumeSet();
    }
    // Checks (a frame each, delivering the end cues first unless told not to) until `ms`
    // of real time have passed; the first fault ("" for none).
    std::string Checks(int ms, bool cues = true) {
        std::string fault;
        const Uint32 end = SDL_GetTicks() + static_cast<Uint32>(ms);
        do {
            if (cues) Channel::CheckSoundEndCues();
            const std::string f = oracle->Check();
            if (fault.empty()) fault = f;
            SDL_Delay(5);
        } while (SDL_GetTicks() < end);
        return fault;
    }
    RegisteredSound beep;
    std::unique_ptr<SoundOracle> oracle;
};

struct Scene {
    const char* name;
    std::function<void()> play;
    const char* fault;  // a part of the fault named; null: none
};

TEST_F(SoundOracleTest, EveryChannelPlaysAtThePlayersVolumeOutsideItsFades) {
    RecordingListener listener;
    const Scene scenes[] = {
        {"played by name at the player's volume",
         [&] {
             PlayerVolume(40);
             Sound::Play("beep", -1, nullptr, -1, 1);
         },
         nullptr},
        {"a channel the player's volume never reached",
         [&] {
             Sound::SetSystemVolume(40);
             Mix_Volume(1, MIX_MAX_VOLUME);
             Mix_PlayChannel(1, beep.sound->GetChunk(), -1);
         },
         "channel 1 plays a sound at volume 128 where the player's sound volume is 40"},
        {"a fade that runs", [&] { Mix_FadeInChannel(0, beep.sound->GetChunk(), -1, 100000); }, nullptr},
        {"a fade that ends where the player's volume stands",
         [&] {
             PlayerVolume(40);
             Mix_FadeInChannel(0, beep.sound->GetChunk(), -1, 20);
         },
         nullptr},
        {"a fade begun at the player's volume, lowered under it (the fade ends at the new one)",
         [&] {
             Sound::FadeIn("beep", 150, -1, nullptr, -1, 1);
             PlayerVolume(40);
         },
         nullptr},
        {"a fade-in on a channel the player's volume never reached",
         [&] {
             PlayerVolume(40);
             Checks(20);
             Mix_Volume(1, MIX_MAX_VOLUME);
             Mix_FadeInChannel(1, beep.sound->GetChunk(), -1, 400);
         },
         "channel 1 fades a sound in up to volume"},
        {"a fade that ends back at the volume it began from, the player's having changed meanwhile",
         [&] {
             Mix_FadeInChannel(0, beep.sound->GetChunk(), -1, 100);
             PlayerVolume(0);
         },
         "at volume 128 where the player's sound volume is 0"},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        PlayerVolume(MIX_MAX_VOLUME);
        scene.play();
        ExpectFault(Checks(300), scene.fault);
        Channel::StopAll();
        Checks(20);
    }
}

// A fade-in the game told of climbs no steeper than the player's volume over its length: one
// aimed higher shows long before it passes the volume. Each scene fades in on channel 0 over
// 400 ms under a player's volume of 40 and is looked into for 40 ms, far short of the 125 ms
// a fade aimed at full volume takes to pass 40.
TEST_F(SoundOracleTest, AFadeInTheGameToldOfClimbsNoSteeperThanThePlayersVolume) {
    constexpr int kFadeMs = 400;
    std::string seen;  // a fault the scene's own look saw
    // A fade-in told to the oracle: through the library (at the player's volume) when `aim`
    // is negative, else through the mixer towards `aim`.
    const auto fadeIn = [&](int aim) {
        const Uint32 since = SDL_GetTicks();
        int channel = 0;
        if (aim < 0) {
            channel = Sound::FadeIn("beep", kFadeMs, -1, nullptr, -1, 1);
        } else {
            Mix_Volume(0, aim);
            channel = Mix_FadeInChannel(0, beep.sound->GetChunk(), -1, kFadeMs);
        }
        ASSERT_EQ(channel, 0);
        oracle->FadeInStarted(0, kFadeMs, since);
    };
    const Scene scenes[] = {
        {"a fade aimed at full volume", [&] { fadeIn(MIX_MAX_VOLUME); },
         "which aims above the player's sound volume 40"},
        {"a fade at the player's volume", [&] { fadeIn(-1); }, nullptr},
        // The volume lands on the channel at once, and the mixer's next pass takes it back to
        // the fade's: the look comes in between.
        {"a fade at the player's volume, the player's volume set again unreported and landing mid-fade",
         [&] {
             fadeIn(-1);
             SDL_Delay(20);
             Audio::Lock lock;
             Sound::SetSystemVolume(40);
             Mix_Volume(-1, 40);
             seen = oracle->CheckFadeIn(0);
         },
         nullptr},
        {"a fade aimed at full volume, the player's volume set after it began: its record is dropped",
         [&] {
             fadeIn(MIX_MAX_VOLUME);
             PlayerVolume(40);
         },
         nullptr},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        PlayerVolume(40);
        Checks(20);
        seen.clear();
        scene.play();
        const Uint32 end = SDL_GetTicks() + 40;
        while (seen.empty() && SDL_GetTicks() < end) {
            seen = oracle->CheckFadeIn(0);
            SDL_Delay(1);
        }
        ExpectFault(seen, scene.fault);
        Channel::StopAll();
        Checks(20);
    }
}

TEST_F(SoundOracleTest, AChannelTheGamePausedStaysPaused) {
    const Scene scenes[] = {
        {"paused by the game", [] { Channel::GetChannel(0)->Pause(); }, nullptr},
        {"paused by the game and resumed by it", [] {
             Channel::GetChannel(0)->Pause();
             Channel::GetChannel(0)->Resume();
         },
         nullptr},
        {"paused by the game, every channel resumed behind its back",
         [] {
             Channel::GetChannel(0)->Pause();
             Mix_Resume(-1);
         },
         "channel 0, which the game paused (Channel::Pause), plays the sound \"beep\" again"},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        ASSERT_TRUE(Channel::GetChannel(0)->Play(beep.sound, -1, -1, nullptr, "beep", -1, 1));
        scene.play();
        ExpectFault(Checks(50), scene.fault);
        Channel::GetChannel(0)->Stop();
    }
}

TEST_F(SoundOracleTest, APromisedEndCueComes) {
    RecordingListener listener;
    bool deliver = true;
    bool again = false;
    const auto playOut = [&] {
        Sound::Play("beep", 0, &listener, -1, 1);
        while (Mix_Playing(-1) > 0) SDL_Delay(1);
    };
    const Scene scenes[] = {
        {"a sound that ends and is told", [&] { Sound::Play("beep", 0, &listener, -1, 1); }, nullptr},
        // Its end seen once before its cue went out; the cue plays it again on the same
        // channel, and that one ends before the next look: late from its own end only.
        {"a sound played again from its cue, over before the next look",
         [&] {
             again = true;
             listener.onCue = [&] {
                 if (!again) return;
                 again = false;
                 playOut();
             };
             playOut();
             EXPECT_EQ(oracle->Check(), "");
         },
         nullptr},
        {"a sound that ends and is never told",
         [&] {
             deliver = false;
             Sound::Play("beep", 0, &listener, -1, 1);
         },
         "channel 0: the sound \"beep\" has ended and its end cue has not come"},
        {"a sound parked on the null channel",
         [&] { Channel::GetChannel(-2)->Play(beep.sound, 0, -1, &listener, "beep", -1, 1); },
         "the sound \"beep\", played with every channel busy, promised its end cue and nothing plays any more"},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        deliver = true;
        scene.play();
        ExpectFault(Checks(300, deliver), scene.fault);
        listener.onCue = nullptr;
        Channel::DetachCueListener(nullptr);
        Checks(20);
    }
}

// A play refused for a listener (a sound nobody registered) owes it the sound's end all the
// same, which the library hands out with the next sound ends.
TEST_F(SoundOracleTest, ARefusedPlayStillOwesItsListenerItsEnd) {
    std::unique_ptr<RecordingListener> listener;
    bool deliver = true;
    const auto refused = [&] {
        oracle->PlayAnswered(Sound::Play("nobody", 0, listener.get(), -1, 1), listener.get());
    };
    const Scene scenes[] = {
        {"a play refused, and its listener told", refused, nullptr},
        {"a play refused, and its listener never told",
         [&] {
             deliver = false;
             refused();
         },
         "sound oracle: a sound the library did not play was to tell its listener of its end, and the cue has not come"},
        {"a play refused, and its listener deleted before it was told",
         [&] {
             deliver = false;
             refused();
             listener.reset();
         },
         nullptr},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        deliver = true;
        listener = std::make_unique<RecordingListener>();
        RecordingListener* const heard = listener.get();
        listener->onCue = [&, heard] { oracle->EndCueHeard(heard); };
        scene.play();
        ExpectFault(Checks(60, deliver), scene.fault);
        Checks(20);
    }
}

TEST_F(SoundOracleTest, NoSoundPlaysOnAfterItsOwnerHasGone) {
    RecordingListener* owner = nullptr;
    bool frames = true;  // the library's frame check runs (it ends a sound whose owner went)
    const Scene scenes[] = {
        {"the owner deleted, and no frame check to end its sound",
         [&] {
             frames = false;
             delete owner;
         },
         "channel 0 plays the sound \"beep\" on after the listener it was to tell of its end was deleted"},
        {"the owner deleted while its sound plays: the next frame ends it", [&] { delete owner; }, nullptr},
        {"the owner let its sound go a frame before it went",
         [&] {
             Channel::DetachCueListener(owner);
             EXPECT_EQ(Checks(10), "");
             delete owner;
         },
         nullptr},
        {"the owner stopped its sound as it went",
         [&] {
             Channel::GetChannel(0)->Stop();
             delete owner;
         },
         nullptr},
        {"the same sound played again on its channel, with no listener, once its owner went",
         [&] {
             frames = false;
             Channel::GetChannel(0)->Stop();
             delete owner;
             EXPECT_TRUE(Channel::GetChannel(0)->Play(beep.sound, -1, -1, nullptr, "beep", -1, 1));
         },
         nullptr},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        frames = true;
        owner = new RecordingListener;
        ASSERT_TRUE(Channel::GetChannel(0)->Play(beep.sound, -1, -1, owner, "beep", -1, 1));
        EXPECT_EQ(Checks(30), "");
        scene.play();
        ExpectFault(Checks(50, frames), scene.fault);
        Channel::StopAll();
        Checks(20);
    }
}

}  // namespace
