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
