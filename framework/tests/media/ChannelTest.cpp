#include "AudioTestSupport.h"

using namespace tyvo::test;

namespace {

// Every test here plays through the mixer's audio thread, so the suite also runs
// under ThreadSanitizer.
class ChannelThreaded : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        shortSound.reset(new Sound(Wav("short.wav", 64).c_str(), false));
        longSound.reset(new Sound(Wav("long.wav", 22050).c_str(), false));
        ASSERT_TRUE(shortSound->IsValid());
        ASSERT_TRUE(longSound->IsValid());
    }
    void TearDown() override {
        Channel::StopAll();
        shortSound.reset();
        longSound.reset();
        AudioFixture::TearDown();
    }
    // Busies n channels with a looping sound.
    void FillChannels(int n) {
        ASSERT_TRUE(Channel::Allocate(n));
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(Channel::GetChannel(i)->Play(longSound.get(), -1, -1, nullptr, "loop", -1, 1));
    }
    std::unique_ptr<Sound> shortSound;
    std::unique_ptr<Sound> longSound;
};

}  // namespace

TEST(Audio, ClosedDeviceReportsNothing) {
    EXPECT_EQ(Audio::GetFrequency(), 0);
    EXPECT_EQ(Audio::GetFormat(), 0);
    EXPECT_EQ(Audio::GetChannels(), 0);
}

TEST_F(ChannelThreaded, OpenTwiceLeavesOneOpenAndCloseClosesAll) {
    EXPECT_EQ(Audio::GetFrequency(), 22050);
    EXPECT_EQ(Audio::GetFormat(), 0x8010);
    EXPECT_EQ(Audio::GetChannels(), 2);
    // A second open closes the first, so one close is enough afterwards.
    ASSERT_TRUE(Audio::Open(512, 11025, 0x8010, 1));
    int f = 0, c = 0;
    Uint16 fmt = 0;
    EXPECT_EQ(Mix_QuerySpec(&f, &fmt, &c), 1);
    EXPECT_EQ(Audio::GetFrequency(), 11025);
    Mix_OpenAudio(22050, 0x8010, 2, 512);  // opened behind the library's back
    Audio::Close();
    EXPECT_EQ(Mix_QuerySpec(&f, &fmt, &c), 0);
    ASSERT_TRUE(Audio::Open(512, 22050, 0x8010, 2));  // the fixture halts channels at its end
}

TEST_F(ChannelThreaded, GrowsOneChannelAtATimeUpToFifty) {
    struct Case {
        int busy;
        int expectNumber;
        int expectCount;
    };
    for (Case k : {Case{10, 10, 11}, Case{50, -1, 50}}) {
        SCOPED_TRACE(k.busy);
        FillChannels(k.busy);
        Channel* c = Channel::GetChannel(-1);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetChannelNum(), k.expectNumber);
        EXPECT_EQ(Channel::ChannelCount(), k.expectCount);
        EXPECT_EQ(Mix_AllocateChannels(-1), k.expectCount);
        Channel::StopAll();
        Channel::Allocate(0);
    }
}

TEST_F(ChannelThreaded, InvalidNumbersGiveTheNullChannel) {
    Channel::Allocate(4);
    Channel* null = Channel::GetChannel(-2);
    EXPECT_EQ(null->GetChannelNum(), -1);
    EXPECT_EQ(Channel::GetChannel(4), null);
    EXPECT_EQ(Channel::GetChannel(3)->GetChannelNum(), 3);
}

TEST_F(ChannelThreaded, EndOfSoundDeliversOneCueOrStateChange) {
    struct Case {
        int endState;
        int endDelay;
        CueRecord expect;
    };
    Channel::Allocate(2);
    for (Case k : {Case{-1, 1, {"cue", "boom", 11, 0}}, Case{3, 500, {"state", "", 3, 500}}}) {
        SCOPED_TRACE(k.endState);
        RecordingListener l;
        ASSERT_TRUE(Channel::GetChannel(0)->Play(shortSound.get(), 0, -1, &l, "boom", k.endState, k.endDelay));
        ASSERT_TRUE(WaitFor([&] { return !l.records.empty(); }));
        // Later checks deliver nothing more.
        for (int i = 0; i < 5; ++i) Channel::CheckSoundEndCues();
        ASSERT_EQ(l.records.size(), 1u);
        EXPECT_EQ(l.records[0], k.expect);
    }
}

TEST_F(ChannelThreaded, StopDropsTheCueWhileStopAllDeliversIt) {
    Channel::Allocate(2);
    RecordingListener stopped, halted;
    Channel* a = Channel::GetChannel(0);
    Channel* b = Channel::GetChannel(1);
    ASSERT_TRUE(a->Play(longSound.get(), -1, -1, &stopped, "a", -1, 1));
    ASSERT_TRUE(a->Stop());
    Channel::CheckSoundEndCues();
    EXPECT_TRUE(stopped.records.empty());
    EXPECT_TRUE(Channel::AllStopped());

    ASSERT_TRUE(b->Play(longSound.get(), -1, -1, &halted, "b", -1, 1));
    Channel::StopAll();  // the mixer reports the halt, so the cue stays due
    EXPECT_TRUE(halted.records.empty());
    Channel::CheckSoundEndCues();
    ASSERT_EQ(halted.records.size(), 1u);
    EXPECT_EQ(halted.records[0].name, "b");
}

TEST_F(ChannelThreaded, ReusingAnEndedChannelDeliversItsCueFirst) {
    Channel::Allocate(1);
    RecordingListener l;
    ASSERT_TRUE(Channel::GetChannel(0)->Play(shortSound.get(), 0, -1, &l, "tick", -1, 1));
    ASSERT_TRUE(WaitAllEnded());
    EXPECT_TRUE(l.records.empty());
    Channel* c = Channel::GetChannel(-1);
    EXPECT_EQ(c->GetChannelNum(), 0);
    ASSERT_EQ(l.records.size(), 1u);
    Channel::CheckSoundEndCues();
    EXPECT_EQ(l.records.size(), 1u);
}

TEST_F(ChannelThreaded, ListenerPlayingFromItsCueKeepsItsNewCue) {
    // A listener that starts its next sound from the cue lands on the channel just
    // freed; the new sound's cue must survive the delivery of the old one.
    Channel::Allocate(1);
    RecordingListener l;
    int plays = 0;
    l.onCue = [&] {
        if (++plays < 3) {
            Channel* c = Channel::GetChannel(-1);
            ASSERT_EQ(c->GetChannelNum(), 0);
            c->Play(shortSound.get(), 0, -1, &l, "again", -1, 1);
        }
    };
    ASSERT_TRUE(Channel::GetChannel(0)->Play(shortSound.get(), 0, -1, &l, "first", -1, 1));
    ASSERT_TRUE(WaitFor([&] { return l.records.size() == 3; }));
    EXPECT_EQ(l.records[2].name, "again");
    EXPECT_TRUE(WaitFor([&] { return Channel::AllStopped(); }));
}

TEST_F(ChannelThreaded, RefusedSoundLeavesChannelIdleWithItsCue) {
    Channel::Allocate(1);
    Sound missing(dir.File("missing.wav").c_str(), false);
    ASSERT_FALSE(missing.IsValid());
    RecordingListener l;
    EXPECT_FALSE(Channel::GetChannel(0)->Play(&missing, 0, -1, &l, "missing", -1, 1));
    EXPECT_TRUE(Channel::AllStopped());
    Channel::CheckSoundEndCues();
    ASSERT_EQ(l.records.size(), 1u);
    EXPECT_EQ(l.records[0].name, "missing");
}

TEST_F(ChannelThreaded, DestroyedListenerIsNeverCalled) {
    Channel::Allocate(2);
    RecordingListener survivor;
    auto* doomed = new RecordingListener();
    ASSERT_TRUE(Channel::GetChannel(0)->Play(shortSound.get(), 0, -1, doomed, "doomed", -1, 1));
    ASSERT_TRUE(Channel::GetChannel(1)->Play(shortSound.get(), 0, -1, &survivor, "survivor", -1, 1));
    delete doomed;  // a sprite deleted while its sound plays
    ASSERT_TRUE(WaitAllEnded());
    Channel::CheckSoundEndCues();  // would call the freed listener without the detach
    ASSERT_EQ(survivor.records.size(), 1u);
    EXPECT_EQ(survivor.records[0].name, "survivor");
}

TEST_F(ChannelThreaded, DetachWithNullForgetsEveryListener) {
    Channel::Allocate(2);
    RecordingListener a, b;
    ASSERT_TRUE(Channel::GetChannel(0)->Play(shortSound.get(), 0, -1, &a, "a", -1, 1));
    ASSERT_TRUE(Channel::GetChannel(1)->Play(shortSound.get(), 0, -1, &b, "b", -1, 1));
    Channel::DetachCueListener(nullptr);
    ASSERT_TRUE(WaitAllEnded());
    Channel::CheckSoundEndCues();
    EXPECT_TRUE(a.records.empty());
    EXPECT_TRUE(b.records.empty());
}

TEST_F(ChannelThreaded, PauseResumeAndFades) {
    // The mixer marks a paused channel with the tick count of its pause and reads a mark of 0
    // as "not paused": a pause made in SDL's first millisecond would not read back.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    Channel::Allocate(2);
    Channel* c = Channel::GetChannel(0);
    RecordingListener l;
    ASSERT_TRUE(c->Play(longSound.get(), -1, -1, &l, "loop", -1, 1));
    EXPECT_TRUE(c->IsPlaying());
    ASSERT_TRUE(c->Pause());
    EXPECT_TRUE(c->IsPaused());
    // A paused channel is busy: a free one is handed out instead.
    EXPECT_EQ(Channel::GetChannel(-1)->GetChannelNum(), 1);
    ASSERT_TRUE(c->Resume());
    EXPECT_FALSE(c->IsPaused());

    EXPECT_TRUE(c->FadeOut(10000));
    EXPECT_TRUE(c->IsFading());
    EXPECT_TRUE(c->IsFadingOut());
    EXPECT_FALSE(c->IsFadingIn());

    // A fade-out runs to its end and the cue follows.
    ASSERT_TRUE(c->Play(longSound.get(), -1, -1, &l, "fade", -1, 1));
    Channel::FadeOutChannel(0, 20);
    ASSERT_TRUE(WaitFor([&] { return !l.records.empty(); }));
    EXPECT_EQ(l.records.back().name, "fade");

    Channel* d = Channel::GetChannel(1);
    ASSERT_TRUE(d->FadeIn(longSound.get(), 10000, -1, -1, nullptr, "in", -1, 1));
    EXPECT_TRUE(d->IsFadingIn());
    EXPECT_TRUE(d->Pan(255, 0));
}

TEST_F(ChannelThreaded, FadesOfNoLengthAreOverAtOnce) {
    // Fade times come from scripts and settings; 0 or less must neither stop the
    // mixer's thread nor leave a sound silent for good.
    Channel::Allocate(2);
    Channel* c = Channel::GetChannel(0);
    RecordingListener l;
    struct Case {
        int fadeInMs;
        std::function<void()> fadeOut;
    };
    for (const Case& k : {Case{0, [&] { EXPECT_TRUE(c->FadeOut(0)); }}, Case{-20, [&] { c->FadeOut(-5); }},
                          Case{0, [] { Channel::FadeOutChannel(0, 0); }}, Case{0, [] { Channel::FadeAll(0); }}}) {
        SCOPED_TRACE(k.fadeInMs);
        l.records.clear();
        ASSERT_TRUE(c->FadeIn(longSound.get(), k.fadeInMs, -1, -1, &l, "now", -1, 1));
        ASSERT_TRUE(WaitFor([&] { return !c->IsFadingIn(); }, 1000));
        k.fadeOut();
        ASSERT_TRUE(WaitFor([&] { return !l.records.empty(); }, 1000));
        EXPECT_EQ(l.records[0].name, "now");
    }
}

TEST_F(ChannelThreaded, FadeAllStopsPausedChannelsAndFadesPlayingOnes) {
    FillChannels(3);
    RecordingListener l;
    ASSERT_TRUE(Channel::GetChannel(0)->Play(longSound.get(), -1, -1, &l, "paused", -1, 1));
    Channel::GetChannel(0)->Pause();
    Channel::FadeAll(10000);
    EXPECT_FALSE(Channel::GetChannel(0)->IsPlaying());
    Channel::CheckSoundEndCues();
    EXPECT_TRUE(l.records.empty());  // stopped, so its cue is dropped
    EXPECT_TRUE(Channel::GetChannel(1)->IsFadingOut());
    EXPECT_TRUE(Channel::GetChannel(2)->IsFadingOut());
}

TEST_F(ChannelThreaded, StopChannelIgnoresNumbersOutsideTheList) {
    FillChannels(2);
    // Played on the null channel, the mixer picks any free channel; stopping a number
    // beyond the list must not reach the null channel, which would halt them all.
    Mix_AllocateChannels(3);
    ASSERT_TRUE(Channel::GetChannel(-2)->Play(longSound.get(), -1, -1, nullptr, "null", -1, 1));
    Channel::StopChannel(7);
    Channel::FadeOutChannel(7, 10);
    EXPECT_EQ(Mix_Playing(-1), 3);
    Channel::StopChannel(1);
    EXPECT_FALSE(Channel::GetChannel(1)->IsPlaying());
    EXPECT_EQ(Mix_Playing(-1), 2);
}

TEST_F(ChannelThreaded, AllocateZeroDeletesObjectsAndLeavesTheMixer) {
    ASSERT_TRUE(Channel::Allocate(12));
    EXPECT_EQ(Channel::ChannelCount(), 12);
    EXPECT_TRUE(Channel::Allocate(5));
    EXPECT_EQ(Channel::ChannelCount(), 5);
    EXPECT_EQ(Mix_AllocateChannels(-1), 5);
    EXPECT_TRUE(Channel::Allocate(0));
    EXPECT_EQ(Channel::ChannelCount(), 0);
    EXPECT_EQ(Mix_AllocateChannels(-1), 5);
}

// The application's exit gives the channels back and closes the device; a game that plays
// on after it (a sound from a hook that ended the application) finds a mixer without
// channels, never the array the close freed.
TEST_F(ChannelThreaded, ChannelsAfterTheDeviceClosedTouchNoFreedMixerState) {
    FillChannels(10);
    Channel::Allocate(0);
    Audio::Close();
    EXPECT_EQ(Mix_AllocateChannels(-1), 0);
    // Every call that reaches the mixer's channels, as a sound played after the exit makes them.
    Channel* free = Channel::GetChannel(-1);
    ASSERT_NE(free, nullptr);
    (void)free->Play(shortSound.get(), 0, -1, nullptr, "late", -1, 1);
    (void)shortSound->Play(0, nullptr);
    (void)Channel::GetChannel(0)->Pan(100, 100);
    (void)Channel::GetChannel(0)->IsPlaying();
    Channel::PauseAll();
    Channel::ResumeAll();
    Channel::StopAll();
    Channel::FadeAll(10);
    Channel::Allocate(0);
    EXPECT_TRUE(Channel::Allocate(3));
    Channel::Allocate(0);
    Mix_AllocateChannels(0);  // what the late calls grew on the closed mixer
    ASSERT_TRUE(Audio::Open(512, 22050, 0x8010, 2));  // the fixture's end closes it again
}

TEST_F(ChannelThreaded, DeleteGlobalsLetsALaterUseStartClean) {
    Channel::Allocate(3);
    (void)Channel::GetChannel(-2);
    Channel::Allocate(0);
    Channel::DeleteGlobals();
    EXPECT_EQ(Channel::ChannelCount(), 0);
    Channel::DetachCueListener(nullptr);  // nothing to detach, nothing created
    Channel::CheckSoundEndCues();
    EXPECT_TRUE(Channel::AllStopped());
    EXPECT_TRUE(Channel::Allocate(2));
    EXPECT_EQ(Channel::GetChannel(-1)->GetChannelNum(), 0);
    EXPECT_EQ(Channel::GetChannel(-2)->GetChannelNum(), -1);
}

TEST_F(ChannelThreaded, ManyOneSampleSoundsEachDeliverTheirCue) {
    // Each sound is over almost before the mixer call returns, and the list grows
    // while sounds end on the audio thread.
    Sound tick(Wav("tick.wav", 1).c_str(), false);
    ASSERT_TRUE(tick.IsValid());
    Channel::Allocate(1);
    RecordingListener l;
    const int plays = 1000;
    Uint32 start = SDL_GetTicks();
    for (int i = 0; i < plays; ++i) {
        Channel* c = Channel::GetChannel(-1);
        if (c->GetChannelNum() == -1) {
            // All 50 busy: the main thread outran the mixer; let it catch up. Channels
            // whose end went unseen would stay busy for good.
            ASSERT_EQ(Channel::ChannelCount(), 50);
            ASSERT_LT(SDL_GetTicks() - start, 10000u) << "channels never freed after " << i << " plays";
            SDL_Delay(1);
            --i;
            continue;
        }
        ASSERT_TRUE(c->Play(&tick, 0, -1, &l, "tick", -1, 1));
        if (i % 7 == 0)
            Channel::CheckSoundEndCues();
    }
    ASSERT_TRUE(WaitFor([&] { return (int)l.records.size() == plays; })) << l.records.size();
    EXPECT_TRUE(Channel::AllStopped());
    for (int i = 0; i < 20; ++i) Channel::CheckSoundEndCues();
    EXPECT_EQ((int)l.records.size(), plays);
}
