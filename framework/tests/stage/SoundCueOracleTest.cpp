// The sound oracle's rule on a sprite whose animation script waits for the end of its
// sound: it holds while a channel is to tell the sprite (or has told it), and breaks when
// no channel holds the sprite's cue.
#include "SpriteFixtures.h"

#include "media/AudioTestSupport.h"
#include "support/SoundOracle.h"
#include "support/TestSupport.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using stagetest::Sprite;
using tyvo::test::ExpectFault;
using tyvo::test::MakeWav;
using tyvo::test::RegisteredSound;
using tyvo::test::SoundOracle;
using tyvo::test::UseDiskAudio;
using tyvo::test::WriteFile;

class SoundCueOracleTest : public stagetest::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        // The mixer on SDL's disk driver with no delay: sounds end in a fraction of their length.
        UseDiskAudio("mix.raw");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_TRUE(Audio::Open(512, 22050, 0x8010, 2)) << Mix_GetError();
        Channel::Allocate(4);
        WriteFile("beep.wav", MakeWav(2205));
        beep.Register("beep", "beep.wav");
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        ASSERT_EQ(SDL_SaveBMP(s, "pic.bmp"), 0);
        SDL_FreeSurface(s);
        oracle = std::make_unique<SoundOracle>(mgr);
    }
    void TearDown() override {
        oracle.reset();
        beep.Drop();
        Channel::Allocate(0);
        Audio::Close();
        Sound::DeleteGlobals();
        Channel::DeleteGlobals();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SpriteTest::TearDown();
    }
    // Frames every 10 ms of the screen's clock for `ms` of real time (the mixer keeps its
    // own); the first fault ("" for none).
    std::string Run(int ms, const std::function<void()>& each = nullptr) {
        std::string fault;
        const Uint32 end = SDL_GetTicks() + static_cast<Uint32>(ms);
        do {
            now += 10;
            Frame(now);
            if (each) each();
            const std::string f = oracle->Check();
            if (fault.empty()) fault = f;
            SDL_Delay(5);
        } while (SDL_GetTicks() < end);
        return fault;
    }
    uint32_t now = 0;
    int files = 0;
    RegisteredSound beep;
    std::unique_ptr<SoundOracle> oracle;
};

TEST_F(SoundCueOracleTest, ASpriteWaitingForItsSoundIsToldOfItsEnd) {
    Sprite* sprite = nullptr;
    struct Scene {
        const char* name;
        const char* script;        // the states after [Init]
        bool dropCue;              // the sprite's cue is taken off its channel each frame
        const char* fault;         // a part of the fault named; null: none
        int endState;              // the state the sprite ends in
    };
    const Scene scenes[] = {
        {"SoundCue: the sound ends and the script goes on", "[State0]\nSoundPlay=beep\nSoundCue=1\n[State1]\n", false,
         nullptr, 1},
        {"SoundCueState: the sound ends into its state", "[State0]\nSoundPlay=beep\nSoundCueState=5\n[State5]\n", false,
         nullptr, 5},
        {"SoundCue, the cue taken off the channel",
         "[State0]\nSoundPlay=beep\nSoundLoops=1000\nSoundCue=1\n[State1]\n", true,
         "waits in state 0 for the end of its sound, and no channel holds its cue", 0},
        {"SoundCueState, the cue taken off the channel",
         "[State0]\nSoundPlay=beep\nSoundLoops=1000\nSoundCueState=5\n[State5]\n", true,
         "waits in state 0 for the end of its sound", 0},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        const std::string file = "anim" + std::to_string(files++) + ".cfg";
        WriteFile(file, std::string("[Init]\nImageFile=pic.bmp\nImageFrames=1\nName=singer\n") + scene.script);
        sprite = new Sprite(file, nullptr, nullptr, nullptr);
        sprite->SetCast(cast);
        sprite->StartAnimation(0, false);
        const std::string fault = Run(300, [&] {
            if (scene.dropCue) Channel::DetachCueListener(sprite);
        });
        ExpectFault(fault, scene.fault);
        EXPECT_EQ(sprite->GetState(), scene.endState);
        Channel::StopAll();
        Channel::DetachCueListener(nullptr);
        delete sprite;
        Run(20);
    }
}

}  // namespace
