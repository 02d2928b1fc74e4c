// A game that deletes its application when a sound ends. The end's cue (the named sound's
// Cue, or ChangeStateSound for a sound played with an end state) comes from the frame's
// check of the channels, or from finding a channel for the next sound; the render, the
// channel walk and the play go on after it on what the application owned. The run stops at
// the library's assertion, which names the hook and the safe way, right after it returns.
#include "AudioTestSupport.h"

#include "app/Framework.h"

#include <map>
#include <string>

using namespace tyvo::test;

namespace appdeletedinsoundcue {

Framework* g_app = nullptr;

void DeleteApplication() {
    Framework* app = g_app;
    g_app = nullptr;
    delete app;
}

class Ender : public CueListener {
public:
    using CueListener::Cue;
    void Cue(CastMember*, int, std::string) override { DeleteApplication(); }
    void ChangeStateSound(int, int) override { DeleteApplication(); }
};

// Where the cue is handed out, and whether the sound carries an end state.
enum class From { FrameCheck, NextPlay };

struct CueCase {
    From from;
    int endState;
    const char* assertion;
};

#define QUIT ".*end the game with Application::Quit"
const CueCase kCases[] = {
    {From::FrameCheck, -1, "CueListener::Cue \\(a sound's end\\) deleted the application" QUIT},
    {From::FrameCheck, 3, "CueListener::ChangeStateSound deleted the application" QUIT},
    {From::NextPlay, -1, "CueListener::Cue \\(a sound's end\\) deleted the application" QUIT},
    {From::NextPlay, 3, "CueListener::ChangeStateSound deleted the application" QUIT},
};
#undef QUIT

class ApplicationDeletedInSoundCue : public AudioFixture {
protected:
    // The deleted application closes the mixer, which waits for the mixer's thread: the
    // dying copy runs the test afresh, with a thread of its own, instead of a fork that has
    // none.
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        AudioFixture::SetUp();
    }
    // The listener and the application live as long as the process: the run ends in the
    // cue.
    static void Deliver(From from) {
        g_app = new Framework;
        if (from == From::FrameCheck)
            Channel::CheckSoundEndCues();
        else
            (void)Sound::Play("AU_ENDED", nullptr, -1, 1);
    }
};

TEST_F(ApplicationDeletedInSoundCue, StopsAtTheAssertionNamingTheHook) {
    Sound* sound = new Sound(Wav("ended.wav", 300).c_str(), false);
    std::map<std::string, Sound*> table{{"AU_ENDED", sound}};
    Sound::RegisterSounds(table);
    ASSERT_TRUE(Channel::Allocate(1));
    auto* ender = new Ender;
    for (const CueCase& c : kCases) {
        SCOPED_TRACE(c.assertion);
        // The sound has ended, its cue not yet handed out.
        ASSERT_TRUE(Channel::GetChannel(0)->Play(sound, 0, -1, ender, "AU_ENDED", c.endState, 1));
        ASSERT_TRUE(WaitAllEnded());
        EXPECT_DEATH(Deliver(c.from), c.assertion);
        // Here the cue comes with no application to delete.
        Channel::CheckSoundEndCues();
    }
    Sound::UnRegisterSounds(table);
    delete ender;
    delete sound;
}

}  // namespace appdeletedinsoundcue
