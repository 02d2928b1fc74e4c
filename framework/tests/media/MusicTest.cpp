#include "AudioTestSupport.h"


using namespace tyvo::test;

namespace {

std::atomic<long> soundingFrames{0};

// Counts the mixed frames that are not silent: with nothing else playing, the frames
// of the music.
void CountSounding(void*, Uint8* stream, int len)
{
    const Sint16* s = reinterpret_cast<const Sint16*>(stream);
    long n = 0;
    for (int i = 0; i + 1 < len / 2; i += 2) n += s[i] != 0;
    soundingFrames += n;
}

// Music through the mixer's audio thread; the suite also runs under ThreadSanitizer.
class MusicThreaded : public AudioFixture {
protected:
    static constexpr int kFrames = 2205;  // 100 ms at 22050 Hz
    void SetUp() override
    {
        AudioFixture::SetUp();
        soundingFrames = 0;
        Mix_SetPostMix(CountSounding, nullptr);
        music.reset(new Music(Wav("piece.wav", kFrames).c_str()));
        ASSERT_TRUE(music->IsValid()) << Mix_GetError();
    }
    void TearDown() override
    {
        Music::Stop();
        Mix_SetPostMix(nullptr, nullptr);
        music.reset();
        AudioFixture::TearDown();
    }
    std::unique_ptr<Music> music;
};

bool WaitMusicEnd(int timeoutMs = 5000)
{
    Uint32 start = SDL_GetTicks();
    while (Music::IsPlaying()) {
        if (SDL_GetTicks() - start > static_cast<Uint32>(timeoutMs)) return false;
        SDL_Delay(1);
    }
    return true;
}

}  // namespace

TEST_F(MusicThreaded, PlayCountsArePlaysNotRepeats)
{
    EXPECT_EQ(music->GetType(), MUS_WAV);
    struct Case {
        int count;
        int plays;
    };
    for (Case k : {Case{1, 1}, Case{3, 3}, Case{0, 1}}) {
        SCOPED_TRACE(k.count);
        soundingFrames = 0;
        ASSERT_TRUE(Music::Play(music.get(), k.count));
        ASSERT_TRUE(WaitMusicEnd());
        SDL_Delay(20);  // the last mixed block
        double plays = static_cast<double>(soundingFrames) / kFrames;
        EXPECT_NEAR(plays, k.plays, 0.2);
    }
    // -1 plays until stopped.
    soundingFrames = 0;
    ASSERT_TRUE(Music::Play(music.get(), -1));
    ASSERT_TRUE(WaitFor([] { return soundingFrames > 8L * kFrames; }));
    EXPECT_TRUE(Music::IsPlaying());
    Music::Stop();
    EXPECT_FALSE(Music::IsPlaying());
}

TEST_F(MusicThreaded, ControlsAndQueries)
{
    Music::SetVolume(64);
    EXPECT_EQ(Music::GetVolume(), 64);
    ASSERT_TRUE(Music::Play(music.get(), -1));
    Music::Pause();
    EXPECT_TRUE(Music::IsPaused());
    Music::Resume();
    EXPECT_FALSE(Music::IsPaused());
    Music::Rewind();
    EXPECT_TRUE(Music::IsPlaying());
    Music::FadeOut(10000);
    EXPECT_TRUE(Music::IsFading());
    EXPECT_TRUE(Music::IsFadingOut());
    EXPECT_FALSE(Music::IsFadingIn());
    // A fade-in replaces the fading piece at once.
    ASSERT_TRUE(Music::FadeIn(music.get(), 10000, -1, 0.0));
    EXPECT_TRUE(Music::IsFadingIn());
}

TEST_F(MusicThreaded, NullOrFailedMusicIsRefused)
{
    ASSERT_TRUE(Music::Play(music.get(), -1));
    EXPECT_FALSE(Music::Play(nullptr, 1));
    EXPECT_FALSE(Music::FadeIn(nullptr, 10, 1, 0.0));
    EXPECT_TRUE(Music::IsPlaying());  // a null piece leaves the playing one alone

    Music missing(dir.File("missing.wav").c_str());
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(missing.GetType(), 0);
    EXPECT_FALSE(Music::Play(&missing, 1));
}

// A menu whose music is missing or is not music at all: one line names the file and the
// mixer's reason, the piece refuses to play, and the game goes on.
TEST_F(MusicThreaded, MusicThatDoesNotLoadIsLoggedOnceAndRefused)
{
    std::string noise;
    uint32_t seed = 7;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise.push_back(static_cast<char>(seed >> 16));
    }
    WriteFile(dir.File("noise.ogg"), noise);
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing file", dir.File("nothere.ogg")},
        {"random bytes", dir.File("noise.ogg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Music> piece(Music::LoadMusic(c.path));
        EXPECT_FALSE(piece->IsValid());
        EXPECT_FALSE(Music::Play(piece.get(), -1));
        EXPECT_FALSE(Music::FadeIn(piece.get(), 500, -1, 0.0));
        const std::string log = DebugLog();
        const std::string line = "Music file " + c.path + " does not load: ";
        size_t count = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
            ++count;
            const size_t end = log.find('\n', at);
            EXPECT_GT(end, at + line.size()) << "the mixer's reason follows";
        }
        EXPECT_EQ(count, 1u) << log;
    }
    // The game goes on: good music still plays.
    EXPECT_TRUE(Music::Play(music.get(), 1));
}

// A fade shorter than one mixer step starts at full volume: a fade-out asked for at once
// (a player who leaves the menu as it opens) then fades normally. The audio lock holds the
// mixer still, so no step runs between the calls.
TEST_F(MusicThreaded, FadeInShorterThanOneMixerStepPlaysWithoutFade)
{
    const int step = Audio::MixStepMs();
    ASSERT_EQ(step, 512 * 1000 / 22050);
    struct Case {
        int ms;
        bool fading;
    } cases[] = {{step - 1, false}, {1, false}, {0, false}, {-20, false}, {step, true}, {step * 10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        {
            Audio::Lock still;
            ASSERT_TRUE(Music::FadeIn(music.get(), c.ms, -1, 0.0));
            EXPECT_EQ(Music::IsFadingIn(), c.fading);
            Music::FadeOut(200);
            EXPECT_TRUE(Music::IsFadingOut());
        }
        Music::Stop();
    }
}

TEST_F(MusicThreaded, MusicStartedInTheBackgroundWaitsPaused)
{
    Sound::UsePreventNewSoundsFromPlaying(true);
    Sound::Pause();
    ASSERT_TRUE(Music::Play(music.get(), -1));
    EXPECT_TRUE(Music::IsPaused());
    ASSERT_TRUE(Music::FadeIn(music.get(), 10, -1, 0.0));
    EXPECT_TRUE(Music::IsPaused());
    Sound::Resume();  // the application resumes music itself
    EXPECT_TRUE(Music::IsPaused());
    Music::Resume();
    EXPECT_FALSE(Music::IsPaused());
}

TEST_F(MusicThreaded, MusicOffSilencesEverything)
{
    ASSERT_TRUE(Music::Play(music.get(), -1));
    Music::MusicOff();
    EXPECT_FALSE(Music::IsMusicOn());
    // Queries answer false or 0 and controls do nothing, even with a piece still playing.
    EXPECT_FALSE(Music::IsPlaying());
    EXPECT_EQ(Music::GetVolume(), 0);
    Music::Stop();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    Mix_HaltMusic();

    Music after(Wav("after.wav", kFrames).c_str());
    EXPECT_FALSE(after.IsValid());
    EXPECT_FALSE(Music::Play(music.get(), 1));
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_FALSE(Music::IsPaused());
    EXPECT_FALSE(Music::IsFading());
}

namespace {

// Two pieces and the mixer, all made in a forked child: the mixer's audio thread does not
// survive a fork, and without it no fade ever advances.
struct Pieces {
    Music* a = nullptr;
    Music* b = nullptr;
};

// One order of calls that must come back; `check` then holds in the state it left.
struct ReleaseOrder {
    const char* name;
    std::function<void(Pieces&)> steps;
    std::function<bool()> check;
};

// The child is killed after this long: a call that waits for ever then fails the case
// instead of hanging the suite. Real-time audio (the dummy driver) makes a waited-for
// fade-out of a minute show as a hang too.
constexpr int kDeadlineMs = 10000;

bool NothingPlays() { return Mix_PlayingMusic() == 0; }

}  // namespace

TEST(MusicRelease, NoOrderOfCallsWaitsForAFadeOut)
{
    TempDir dir;
    const std::string pathA = dir.File("a.wav"), pathB = dir.File("b.wav");
    WriteFile(pathA, MakeWav(22050));  // one second
    WriteFile(pathB, MakeWav(22050));
    const std::vector<ReleaseOrder> orders = {
        {"deleted during a paused fade-out (the game quits in the background)",
         [](Pieces& p) {
             Music::Play(p.a, -1);
             Music::FadeOut(2000);
             Music::Pause();
             delete p.a;
             p.a = nullptr;
         },
         NothingPlays},
        {"deleted after a fade-out started while paused",
         [](Pieces& p) {
             Music::Play(p.a, -1);
             Music::Pause();
             Music::FadeOut(2000);
             delete p.a;
             p.a = nullptr;
         },
         NothingPlays},
        {"deleted during a long fade-out that runs",
         [](Pieces& p) {
             Music::Play(p.a, -1);
             Music::FadeOut(60000);
             delete p.a;
             p.a = nullptr;
         },
         NothingPlays},
        {"another piece played over a paused fade-out",
         [](Pieces& p) {
             Music::Play(p.a, -1);
             Music::FadeOut(2000);
             Music::Pause();
             Music::Play(p.b, -1);
         },
         [] { return Music::IsPlaying() && !Music::IsFading() && !Music::IsPaused(); }},
        {"another piece faded in over a paused fade-out",
         [](Pieces& p) {
             Music::Play(p.a, -1);
             Music::FadeOut(2000);
             Music::Pause();
             Music::FadeIn(p.b, 500, -1, 0.0);
         },
         [] { return Music::IsPlaying() && Music::IsFadingIn(); }},
        {"a piece that never played deleted during a paused fade-out",
         [](Pieces& p) {
             Music::Play(p.a, -1);
             Music::FadeOut(2000);
             Music::Pause();
             delete p.b;
             p.b = nullptr;
         },
         // The fading piece is left as it was.
         [] { return Music::IsPlaying() && Music::IsPaused() && Music::IsFadingOut(); }},
        {"a replaced piece deleted while its successor plays",
         [](Pieces& p) {
             Music::Play(p.a, -1);
             Music::Play(p.b, -1);
             delete p.a;
             p.a = nullptr;
         },
         [] { return Music::IsPlaying(); }},
        {"deleted during a paused fade-out after the mixer closed",
         [](Pieces& p) {
             Music::Play(p.a, -1);
             Music::FadeOut(2000);
             Music::Pause();
             Audio::Close();
             delete p.a;
             p.a = nullptr;
         },
         [] { return true; }},
    };
    for (const ReleaseOrder& order : orders) {
        SCOPED_TRACE(order.name);
        ChildResult r = RunInChild([&] {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (SDL_Init(SDL_INIT_AUDIO) != 0 || !Audio::Open(512, 22050, 0x8010, 2)) _exit(2);
            Pieces p{new Music(pathA.c_str()), new Music(pathB.c_str())};
            if (!p.a->IsValid() || !p.b->IsValid()) _exit(3);
            order.steps(p);
            const bool held = order.check();
            Music::Stop();
            delete p.a;
            delete p.b;
            Audio::Close();
            SDL_Quit();
            if (!held) _exit(4);
        }, kDeadlineMs);
        const std::string how = r.timedOut      ? "hung"
                                : !r.exited     ? "killed by signal " + std::to_string(r.status)
                                : r.status == 4 ? "came back in the wrong state"
                                                : "could not set up, code " + std::to_string(r.status);
        EXPECT_TRUE(r.exited && r.status == 0) << how << "\n" << r.err;
    }
}
