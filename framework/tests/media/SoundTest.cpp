#include "AudioTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <thread>
#include <utility>

using namespace tyvo::test;

namespace {

typedef std::map<std::string, Sound*> Table;

// Sounds that play through the mixer; the suite also runs under ThreadSanitizer.
class SoundThreaded : public AudioFixture {
protected:
    void TearDown() override
    {
        Channel::StopAll();
        for (Table& t : registered) Sound::UnRegisterSounds(t);
        for (Sound* s : owned) delete s;
        AudioFixture::TearDown();
    }
    Sound* Make(const std::string& file, int frames, bool defer = false)
    {
        owned.push_back(new Sound(Wav(file, frames).c_str(), defer));
        return owned.back();
    }
    void Register(const Table& t)
    {
        registered.push_back(t);
        Sound::RegisterSounds(registered.back());
    }
    std::vector<Sound*> owned;
    std::vector<Table> registered;
};

// The registry and groups need no device: their sounds are deferred and never load.
class SoundRegistry : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (Table& t : registered) Sound::UnRegisterSounds(t);
        for (Sound* s : owned) delete s;
        Sound::DeleteGlobals();
    }
    Sound* Deferred(const std::string& file)
    {
        owned.push_back(new Sound(file.c_str(), true));
        return owned.back();
    }
    // A table of the named members, each its own deferred sound.
    Table Group(const std::string& group, std::initializer_list<int> numbers)
    {
        Table t;
        for (int n : numbers) t[group + std::to_string(n)] = Deferred(group + std::to_string(n) + ".wav");
        return t;
    }
    void Register(const Table& t)
    {
        registered.push_back(t);
        Sound::RegisterSounds(registered.back());
    }
    std::vector<std::string> Draw(const std::string& group, int n, bool inOrder, bool restartOrRepeat,
                                  bool startAtFirst)
    {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) names.push_back(Sound::GetOneOf(group, inOrder, restartOrRepeat, startAtFirst));
        return names;
    }
    std::vector<Sound*> owned;
    std::vector<Table> registered;
};

}  // namespace

TEST_F(SoundRegistry, FirstRegisteredTableWinsAndUnregisterRemovesOneCopy)
{
    Sound* first = Deferred("a.wav");
    Sound* second = Deferred("b.wav");
    Table a{{"click", first}};
    Table b{{"click", second}, {"only", second}};
    Sound::RegisterSounds(a);
    Sound::RegisterSounds(a);
    Sound::RegisterSounds(b);
    EXPECT_EQ(Sound::GetSound("click"), first);
    EXPECT_EQ(Sound::GetSound("only"), second);
    EXPECT_EQ(Sound::GetSound("none"), nullptr);
    Sound::UnRegisterSounds(a);  // one of the two equal copies
    EXPECT_EQ(Sound::GetSound("click"), first);
    Sound::UnRegisterSounds(a);
    EXPECT_EQ(Sound::GetSound("click"), second);
    Sound::UnRegisterSounds(b);
    EXPECT_EQ(Sound::GetSound("only"), nullptr);
}

TEST_F(SoundRegistry, GroupsPlayInOrderSkippingGaps)
{
    Register(Group("boom", {1, 2, 5, 21}));  // 21 is beyond the group
    struct Case {
        const char* what;
        bool restart;
        bool startAtFirst;
        std::vector<std::string> expect;
    };
    for (const Case& k : {Case{"from the first", false, true, {"boom1", "boom2", "boom5", "boom1", "boom2"}},
                          Case{"restart", true, true, {"boom1", "boom1", "boom1"}}}) {
        SCOPED_TRACE(k.what);
        Sound::DeleteGlobals();  // forget the previous case's history
        EXPECT_EQ(Draw("boom", (int)k.expect.size(), true, k.restart, k.startAtFirst), k.expect);
    }
}

TEST_F(SoundRegistry, InOrderWithoutStartAtFirstBeginsAnywhereThenFollows)
{
    Register(Group("boom", {1, 2, 5}));
    const std::vector<std::string> order{"boom1", "boom2", "boom5"};
    std::set<std::string> firsts;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::srand(seed);
        Sound::DeleteGlobals();
        std::vector<std::string> got = Draw("boom", 4, true, false, false);
        size_t at = std::find(order.begin(), order.end(), got[0]) - order.begin();
        ASSERT_LT(at, order.size());
        firsts.insert(got[0]);
        for (size_t i = 1; i < got.size(); ++i) EXPECT_EQ(got[i], order[(at + i) % order.size()]);
    }
    EXPECT_EQ(firsts.size(), 3u);  // every member can come first
}

TEST_F(SoundRegistry, AtRandomNoImmediateRepeatUnlessAllowed)
{
    Register(Group("hit", {1, 2}));
    std::srand(7);
    std::vector<std::string> strict = Draw("hit", 200, false, false, true);
    for (size_t i = 1; i < strict.size(); ++i) ASSERT_NE(strict[i], strict[i - 1]) << i;
    std::vector<std::string> loose = Draw("hit", 200, false, true, true);
    int repeats = 0;
    for (size_t i = 1; i < loose.size(); ++i) repeats += loose[i] == loose[i - 1];
    EXPECT_GT(repeats, 0);
    // A single member simply repeats.
    Register(Group("solo", {3}));
    EXPECT_EQ(Draw("solo", 3, false, false, true), (std::vector<std::string>{"solo3", "solo3", "solo3"}));
}

TEST_F(SoundRegistry, GroupComesFromTheFirstTableThatHasAnyMember)
{
    Register(Group("pop", {2}));
    Register(Group("pop", {1, 2, 3}));
    EXPECT_EQ(Draw("pop", 3, true, false, true), (std::vector<std::string>{"pop2", "pop2", "pop2"}));
    EXPECT_EQ(Sound::GetOneOf("nothing", true, false, true), "");
}

TEST_F(SoundRegistry, InOrderWrapsWhenTheGroupShrinks)
{
    Table big = Group("tap", {1, 2, 3});
    Register(big);
    EXPECT_EQ(Draw("tap", 3, true, false, true), (std::vector<std::string>{"tap1", "tap2", "tap3"}));
    Sound::UnRegisterSounds(registered.back());
    registered.pop_back();
    Register(Group("tap", {1, 2}));
    EXPECT_EQ(Sound::GetOneOf("tap", true, false, true), "tap1");
}

TEST_F(SoundThreaded, DeferredOrFailedSoundsKeepTheirStoredVolume)
{
    // Nothing loads here; the volume calls must not reach the mixer without a chunk.
    WriteFile(dir.File("junk.wav"), "not a sound at all");
    for (const std::string& file : {dir.File("absent.wav"), dir.File("junk.wav")}) {
        for (bool defer : {true, false}) {
            Sound s(file.c_str(), defer);
            EXPECT_FALSE(s.IsValid());
            EXPECT_EQ(s.GetVolume(), 128);
            s.SetVolume(40);
            EXPECT_EQ(s.GetVolume(), 40);
            s.SetMyVolume(70);
            s.Init();
            EXPECT_FALSE(s.IsValid());
            EXPECT_EQ(s.GetVolume(), 70);
        }
    }
}

// A file that is not a sound is a failure the caller hears of: every play reports -1
// (the end cue still comes, so nothing waiting on it hangs), and the log names the file
// and the mixer's reason once.
TEST_F(SoundThreaded, FilesThatDoNotDecodeAreLoggedAndReportedAsNotPlaying)
{
    std::string header = MakeWav(64).substr(0, 44);
    header[20] = 7;  // a coding the mixer does not know
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"text.wav", "this is not a sound at all\n"},
                 {"header.wav", header + std::string(256, '\x10')},
                 {"random.wav", std::string("\x8d\x13\xfe\x00\x41\x99\x07\xc3\x5a", 9) + std::string(300, '\xa7')},
                 {"empty.wav", ""}};
    Channel::Allocate(4);
    for (const auto& c : cases) {
        std::string path = dir.File(c.name);
        WriteFile(path, c.bytes);
        Sound* s = new Sound(path.c_str(), true);
        owned.push_back(s);
        Register({{c.name, s}});
        RecordingListener l;
        EXPECT_EQ(s->Play(0, &l), -1) << c.name;
        EXPECT_FALSE(s->IsValid()) << c.name;
        ASSERT_TRUE(WaitFor([&] { return !l.records.empty(); })) << c.name;
        EXPECT_EQ(Sound::Play(c.name, nullptr, -1, 1), -1) << c.name;
        EXPECT_EQ(Sound::FadeIn(c.name, 10, nullptr, -1, 1), -1) << c.name;
        std::string log = DebugLog();
        size_t at = log.find("Sound file " + path + " does not load: ");
        ASSERT_NE(at, std::string::npos) << c.name;
        EXPECT_NE(log[at + ("Sound file " + path + " does not load: ").size()], '\n') << c.name << ": no reason";
        EXPECT_EQ(log.find("Sound file " + path + " does not load", at + 1), std::string::npos) << c.name;
    }
    // A sound that loads still reports its channel.
    EXPECT_EQ(Make("good.wav", 64)->Play(0, nullptr), 0);
}

TEST_F(SoundRegistry, UnknownNamesAndEmptyGroupsGiveMinusOneAndALogLine)
{
    Register(Group("real", {1}));
    EXPECT_EQ(Sound::Play("nope", nullptr, -1, 1), -1);
    EXPECT_EQ(Sound::Play("", 2, nullptr, -1, 1), -1);
    EXPECT_EQ(Sound::FadeIn("nope2", 100, nullptr, -1, 1), -1);
    EXPECT_EQ(Sound::PlayOneOf("emptygroup", nullptr, -1, 1, false), -1);
    EXPECT_EQ(Sound::PlayInOrder("emptygroup2", nullptr, -1, 1, false, true), -1);
    std::string log = DebugLog();
    for (const char* name : {"nope", "nope2", "emptygroup", "emptygroup2"})
        EXPECT_NE(log.find(std::string("Sound not found - ") + name + "\n"), std::string::npos) << name;
    EXPECT_NE(log.find("Sound not found - \n"), std::string::npos);
}

TEST_F(SoundThreaded, LoadsLongNamesAndDeferredSoundsAtFirstPlay)
{
    std::string longName(150, 'x');
    Sound* now = Make(longName + ".wav", 64);
    EXPECT_TRUE(now->IsValid());
    EXPECT_EQ(now->GetFileName(), dir.File(longName + ".wav"));

    Sound* later = Make("later.wav", 64, true);
    later->SetMyVolume(50);
    EXPECT_FALSE(later->IsValid());
    Register({{"later", later}});
    Channel::Allocate(2);
    RecordingListener l;
    int n = Sound::Play("later", &l, -1, 1);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(later->IsValid());
    EXPECT_EQ(later->GetVolume(), 50);  // the stored volume applies at the load
    later->SetVolume(300);
    EXPECT_EQ(later->GetVolume(), 128);  // the mixer's ceiling
    ASSERT_TRUE(WaitFor([&] { return !l.records.empty(); }));
    EXPECT_EQ(l.records[0], (CueRecord{"cue", "later", 11, 0}));

    // A member play uses the file name as cue name.
    ASSERT_EQ(now->Play(0, &l), 0);
    ASSERT_TRUE(WaitFor([&] { return l.records.size() == 2; }));
    EXPECT_EQ(l.records[1].name, now->GetFileName());
}

TEST_F(SoundThreaded, InitByNameAndGroup)
{
    Sound* one = Make("one.wav", 64, true);
    Sound* g1 = Make("g1.wav", 64, true);
    Sound* g3 = Make("g3.wav", 64, true);
    Sound* other = Make("other.wav", 64, true);
    Register({{"one", one}, {"g1", g1}, {"g3", g3}});
    Register({{"g2", other}});
    Sound::Init("one");
    Sound::Init("missing");
    EXPECT_TRUE(one->IsValid());
    Sound::InitGroup("g");
    EXPECT_TRUE(g1->IsValid());
    EXPECT_TRUE(g3->IsValid());
    EXPECT_FALSE(other->IsValid());  // in a later table
}

TEST_F(SoundThreaded, NamedPlaysApplyTheSystemVolumeAndNameTheirCue)
{
    Sound* s = Make("s.wav", 64);
    Register({{"s", s}, {"grp1", s}, {"grp2", s}});
    Channel::Allocate(1);
    Sound::SetSystemVolume(40);
    RecordingListener l;
    struct Case {
        const char* what;
        std::function<int()> play;
        int volume;
        CueRecord cue;
    };
    std::vector<Case> cases{
        {"Play", [&] { return Sound::Play("s", 0, &l, -1, 1); }, 40, {"cue", "s", 11, 0}},
        {"PlayOneOf", [&] { return Sound::PlayOneOf("grp", &l, 4, 9, false); }, 40, {"state", "", 4, 9}},
        {"PlayInOrder", [&] { return Sound::PlayInOrder("grp", &l, -1, 1, false, true); }, 40, {"cue", "grp", 11, 0}},
        {"member Play", [&] { return s->Play(0, &l); }, 40, {"cue", s->GetFileName(), 11, 0}},
        {"FadeIn", [&] { return Sound::FadeIn("s", 5, &l, -1, 1); }, -1 /* last: the fade outlives the sound */, {"cue", "s", 11, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        l.records.clear();
        Mix_Volume(0, 128);
        ASSERT_EQ(k.play(), 0);
        if (k.volume >= 0) {  // a fade drives the volume itself
            EXPECT_EQ(Mix_Volume(0, -1), k.volume);
        }
        ASSERT_TRUE(WaitFor([&] { return !l.records.empty(); }));
        EXPECT_EQ(l.records[0], k.cue);
    }
}

TEST_F(SoundThreaded, RefusedWhileInTheBackground)
{
    Sound* s = Make("s.wav", 64);
    Register({{"s", s}, {"g1", s}});
    Channel::Allocate(2);
    auto plays = [&] {
        return std::vector<int>{Sound::Play("s", nullptr, -1, 1), Sound::FadeIn("s", 5, nullptr, -1, 1),
                                Sound::PlayOneOf("g", nullptr, -1, 1, true),
                                Sound::PlayInOrder("g", nullptr, -1, 1, true, true), s->Play(0, nullptr)};
    };
    Sound::Pause();  // the switch is off: nothing is refused
    EXPECT_FALSE(Sound::PreventNewSoundsFromPlaying());
    Sound::Resume();

    Sound::UsePreventNewSoundsFromPlaying(true);
    Sound::Pause();
    EXPECT_TRUE(Sound::PreventNewSoundsFromPlaying());
    EXPECT_EQ(plays(), std::vector<int>(5, -1));
    EXPECT_EQ(Mix_Playing(-1), 0);
    Sound::Resume();
    EXPECT_FALSE(Sound::PreventNewSoundsFromPlaying());
    for (int n : plays()) {
        EXPECT_GE(n, 0);
        ASSERT_TRUE(WaitFor([] { return Channel::AllStopped(); }));
    }
}

TEST_F(SoundThreaded, AllChannelsBusy)
{
    Sound* loop = Make("loop.wav", 22050);
    Sound* s = Make("s.wav", 64);
    Register({{"s", s}, {"g1", s}});
    ASSERT_TRUE(Channel::Allocate(50));
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(Channel::GetChannel(i)->Play(loop, -1, -1, nullptr, "loop", -1, 1));
    RecordingListener l;
    EXPECT_EQ(Sound::Play("s", &l, -1, 1), -1);
    EXPECT_EQ(Sound::PlayOneOf("g", &l, -1, 1, true), -1);
    EXPECT_EQ(Channel::ChannelCount(), 50);
    // None of them plays on the null channel, whose sound would never report its end:
    // each is refused, named in the log, and its cue comes at the next check.
    EXPECT_EQ(Sound::PlayInOrder("g", &l, -1, 1, false, true), -1);
    EXPECT_EQ(Sound::FadeIn("s", 5, &l, 3, 20), -1);
    EXPECT_EQ(s->Play(0, &l), -1);
    EXPECT_EQ(Mix_Playing(-1), 50);
    EXPECT_TRUE(l.records.empty()) << "not inside the play";
    Channel::CheckSoundEndCues();
    EXPECT_EQ(l.records, (std::vector<CueRecord>{{"cue", "s", 11, 0},
                                                 {"cue", "g", 11, 0},
                                                 {"cue", "g", 11, 0},
                                                 {"state", "", 3, 20},
                                                 {"cue", s->GetFileName(), 11, 0}}));
    Channel::CheckSoundEndCues();
    EXPECT_EQ(l.records.size(), 5u) << "once each";
    const std::string log = DebugLog();
    for (const std::string& name : {std::string("s"), std::string("g1"), s->GetFileName()})
        EXPECT_NE(log.find("Sound not played - " + name + ": no free channel\n"), std::string::npos) << name;
}

// A name nobody registered (a typo) and a sound refused in the background do not play,
// are named in the log, and still give the cue or end state their listener waits for, at
// the next check and once.
TEST_F(SoundThreaded, SoundsThatDoNotPlayStillCue)
{
    Sound* s = Make("s.wav", 64);
    Register({{"s", s}, {"g1", s}});
    Channel::Allocate(2);
    RecordingListener l;
    const std::string background = ": new sounds are refused while the game is in the background\n";
    struct Case {
        const char* what;
        bool inBackground;
        std::function<int()> play;
        CueRecord cue;
        std::string line;
    };
    const std::vector<Case> cases{
        {"unknown Play", false, [&] { return Sound::Play("tpyo", &l, -1, 1); }, {"cue", "tpyo", 11, 0},
         "Sound not found - tpyo\n"},
        {"unknown, an end state", false, [&] { return Sound::Play("tpyo2", 0, &l, 5, 300); }, {"state", "", 5, 300},
         "Sound not found - tpyo2\n"},
        {"unknown FadeIn", false, [&] { return Sound::FadeIn("tpyo3", 10, &l, -1, 1); }, {"cue", "tpyo3", 11, 0},
         "Sound not found - tpyo3\n"},
        {"unknown group", false, [&] { return Sound::PlayOneOf("none", &l, -1, 1, false); }, {"cue", "none", 11, 0},
         "Sound not found - none\n"},
        {"unknown group in order", false, [&] { return Sound::PlayInOrder("none2", &l, 2, 1, false, true); },
         {"state", "", 2, 1}, "Sound not found - none2\n"},
        {"refused Play", true, [&] { return Sound::Play("s", &l, -1, 1); }, {"cue", "s", 11, 0},
         "Sound not played - s" + background},
        {"refused group", true, [&] { return Sound::PlayOneOf("g", &l, 4, 9, false); }, {"state", "", 4, 9},
         "Sound not played - g" + background},
        {"refused own Play", true, [&] { return s->Play(0, &l); }, {"cue", s->GetFileName(), 11, 0},
         "Sound not played - " + s->GetFileName() + background},
    };
    Sound::UsePreventNewSoundsFromPlaying(true);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        l.records.clear();
        if (k.inBackground) Sound::Pause();
        EXPECT_EQ(k.play(), -1);
        EXPECT_TRUE(l.records.empty()) << "not inside the play";
        if (k.inBackground) Sound::Resume();
        EXPECT_TRUE(Channel::AllStopped());
        Channel::CheckSoundEndCues();
        EXPECT_EQ(l.records, std::vector<CueRecord>{k.cue});
        Channel::CheckSoundEndCues();
        EXPECT_EQ(l.records.size(), 1u) << "once";
        EXPECT_NE(DebugLog().find(k.line), std::string::npos) << k.line;
    }
    Sound::UsePreventNewSoundsFromPlaying(false);

    // A listener that plays an unknown name from its own cue goes round once a check, and
    // one detached before the check hears nothing.
    l.onCue = [&] { (void)Sound::Play("tpyo", &l, -1, 1); };
    l.records.clear();
    (void)Sound::Play("tpyo", &l, -1, 1);
    for (size_t n = 1; n <= 3; ++n) {
        Channel::CheckSoundEndCues();
        EXPECT_EQ(l.records.size(), n);
    }
    Channel::DetachCueListener(&l);
    Channel::CheckSoundEndCues();
    EXPECT_EQ(l.records.size(), 3u);
}

// The next play hands an ended sound's cue out, and its listener plays again from it: a
// sound refused there (a file that does not decode) leaves its cue on that very channel,
// so the play that asked takes another one and the refused sound's cue still comes.
TEST_F(SoundThreaded, ARefusedPlayFromACueTheNextPlayHandsOutKeepsItsCue)
{
    Sound* s = Make("s.wav", 64);
    const std::string bad = dir.File("bad.wav");
    WriteFile(bad, "this is not a sound at all\n");
    owned.push_back(new Sound(bad.c_str(), true));
    Register({{"s", s}, {"bad", owned.back()}});
    Channel::Allocate(2);
    RecordingListener l;
    ASSERT_EQ(s->Play(0, &l), 0);
    ASSERT_TRUE(WaitAllEnded());
    bool first = true;
    l.onCue = [&] {
        if (std::exchange(first, false)) {
            EXPECT_EQ(Sound::Play("bad", &l, -1, 1), -1);
        }
    };
    const CueRecord ended{"cue", s->GetFileName(), 11, 0};
    EXPECT_EQ(Sound::Play("s", nullptr, -1, 1), 1);
    EXPECT_EQ(l.records, std::vector<CueRecord>{ended});
    Channel::CheckSoundEndCues();
    EXPECT_EQ(l.records, (std::vector<CueRecord>{ended, {"cue", "bad", 11, 0}}));
}

// Every play (by name, in a group, faded in, a sound's own, a channel's own) is at the
// player's sound volume, on a channel the list grew by too: the mixer starts a new channel
// at full volume, so sounds turned off were heard at full volume there.
TEST_F(SoundThreaded, EveryPlayIsAtTheSoundVolumeAlsoOnAGrownChannel)
{
    Sound* loop = Make("loop.wav", 22050);
    Register({{"loop", loop}, {"grp1", loop}});
    ASSERT_TRUE(Channel::Allocate(2));
    // The player turns the sounds off (as Framework::SetVolumeSounds does), then the board
    // plays more sounds than there are channels.
    Sound::SetSystemVolume(0);
    Mix_Volume(-1, 0);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(Sound::Play("loop", -1, nullptr, -1, 1), i);
    struct Case {
        const char* what;
        std::function<int()> play;
    } cases[] = {
        {"Play", [&] { return Sound::Play("loop", -1, nullptr, -1, 1); }},
        {"PlayOneOf", [&] { return Sound::PlayOneOf("grp", -1, nullptr, -1, 1, true); }},
        {"PlayInOrder", [&] { return Sound::PlayInOrder("grp", -1, nullptr, -1, 1, true, true); }},
        {"FadeIn", [&] { return Sound::FadeIn("loop", 5, -1, nullptr, -1, 1); }},
        {"a sound's own Play", [&] { return loop->Play(-1, nullptr); }},
        {"a channel's own Play", [&] {
             Channel* c = Channel::GetChannel(-1);
             c->Play(loop, -1, -1, nullptr, "", -1, 1);
             return c->GetChannelNum();
         }},
    };
    int grown = 2;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const int ch = k.play();
        EXPECT_EQ(ch, grown++) << "a channel the list grew by";
        ASSERT_TRUE(WaitFor([&] { return Mix_FadingChannel(ch) == MIX_NO_FADING; }));
        Audio::Lock lock;  // the mixer ends a fade and sets the volume in one pass
        EXPECT_EQ(Mix_Playing(ch), 1);
        EXPECT_EQ(Mix_Volume(ch, -1), 0);
    }
}

// A fade-in ends at the sound volume the player set while it ran, not at the one it
// started from (which the mixer puts back at its end).
TEST_F(SoundThreaded, AFadeInEndsAtTheSoundVolumeSetWhileItRan)
{
    Sound* loop = Make("loop.wav", 22050);
    Register({{"loop", loop}});
    ASSERT_TRUE(Channel::Allocate(1));
    for (int volume : {0, 50, 128}) {
        SCOPED_TRACE(volume);
        Sound::SetSystemVolume(90);
        Mix_Volume(-1, 90);
        const int ch = Sound::FadeIn("loop", 40, -1, nullptr, -1, 1);
        ASSERT_EQ(ch, 0);
        ASSERT_EQ(Mix_FadingChannel(ch), MIX_FADING_IN);
        Sound::SetSystemVolume(volume);  // the player moves the slider during the fade
        Mix_Volume(-1, volume);
        ASSERT_TRUE(WaitFor([&] {
            Audio::Lock lock;
            return Mix_FadingChannel(ch) == MIX_NO_FADING;
        }));
        {
            Audio::Lock lock;
            EXPECT_EQ(Mix_Playing(ch), 1);
            EXPECT_EQ(Mix_Volume(ch, -1), volume);
        }
        Channel::StopChannel(ch);
    }
}

// While the game is in the background every channel is paused and a sound or music
// started then starts paused; the focus's return resumes them all but a channel the game
// paused itself (Channel::Pause), which stays paused until the game resumes it.
TEST_F(SoundThreaded, TheBackgroundHoldsEverySoundAndGivesBackAllButTheGamesOwnPause)
{
    Sound* loop = Make("loop.wav", 22050);
    Register({{"loop", loop}});
    Music music(Wav("tune.wav", 22050).c_str());
    ASSERT_TRUE(music.IsValid());
    Channel::Allocate(4);
    const int own = Sound::Play("loop", -1, nullptr, -1, 1);
    const int other = Sound::Play("loop", -1, nullptr, -1, 1);
    ASSERT_TRUE(Channel::GetChannel(own)->Pause());
    Sound::Pause();
    const int late = Sound::Play("loop", -1, nullptr, -1, 1);
    const int faded = Sound::FadeIn("loop", 5, -1, nullptr, -1, 1);
    ASSERT_TRUE(Music::Play(&music, -1));
    for (int ch : {own, other, late, faded}) {
        ASSERT_GE(ch, 0);
        EXPECT_EQ(Mix_Playing(ch), 1) << ch;
        EXPECT_EQ(Mix_Paused(ch), 1) << ch << ": nothing plays in the background";
    }
    EXPECT_TRUE(Music::IsPaused());
    Sound::Resume();
    EXPECT_EQ(Mix_Paused(own), 1) << "the game's own pause stands";
    for (int ch : {other, late, faded}) EXPECT_EQ(Mix_Paused(ch), 0) << ch;
    Channel::GetChannel(own)->Resume();
    EXPECT_EQ(Mix_Paused(own), 0);
    Music::Stop();
}

TEST_F(SoundThreaded, DeletingAPlayingSoundFreesItsChannel)
{
    Sound* loop = new Sound(Wav("loop.wav", 22050).c_str(), false);
    Channel::Allocate(2);
    RecordingListener l;
    ASSERT_EQ(loop->Play(-1, &l), 0);
    delete loop;  // its configuration went away while it played
    EXPECT_TRUE(Channel::AllStopped());
    Channel::CheckSoundEndCues();
    ASSERT_EQ(l.records.size(), 1u);
}

TEST(SoundRegistryThreaded, TablesComeAndGoWhileTheMainThreadLooksUp)
{
    // Configuration files are also built (and their tables registered) on the loading
    // thread while the main thread plays by name.
    Sound a("a.wav", true), b("b.wav", true);
    Table stable{{"click", &a}, {"tap1", &a}};
    Sound::RegisterSounds(stable);
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int i = 0; i < 2000; ++i) {
            Table t{{"click", &b}, {"tap2", &b}, {"extra" + std::to_string(i), &b}};
            Sound::RegisterSounds(t);
            Sound::UnRegisterSounds(t);
        }
        done = true;
    });
    int lookups = 0;
    while (!done || lookups < 2000) {
        ASSERT_EQ(Sound::GetSound("click"), &a);
        std::string member = Sound::GetOneOf("tap", true, false, true);
        ASSERT_TRUE(member == "tap1") << member;  // the stable table comes first
        ++lookups;
    }
    loader.join();
    Sound::UnRegisterSounds(stable);
    Sound::DeleteGlobals();
}
