#include "media/Music.h"

#include "media/Sound.h"

bool Music::noMusic = false;

namespace {

// The mixer counts a piece played count times as count - 1 repeats; 0 and -1 keep
// their meaning (once, and forever).
int MixerLoops(int count)
{
    return count >= 1 ? count - 1 : count;
}

}  // namespace

Music::Music(const char* path) : Debug(std::string("Music") + (path ? path : ""))
{
    if (noMusic || !path)
        return;
    try {
        _music = Mix_LoadMUS(path);
    } catch (...) {
        _music = nullptr;
    }
}

Music::~Music()
{
    if (!_music)
        return;
    try {
        Mix_FreeMusic(_music);
    } catch (...) {
    }
}

Music* Music::LoadMusic(std::string path)
{
    return new Music(path.c_str());
}

int Music::GetType()
{
    // The mixer answers for the playing music when given none.
    if (!_music)
        return 0;
    try {
        return Mix_GetMusicType(_music);
    } catch (...) {
        return 0;
    }
}

bool Music::Play(Music* m, int count)
{
    if (!m)
        return false;
    bool started = false;
    if (!noMusic) {
        try {
            started = Mix_PlayMusic(m->_music, MixerLoops(count)) == 0;
        } catch (...) {
        }
    }
    if (Sound::PreventNewSoundsFromPlaying())
        Pause();
    return started;
}

bool Music::FadeIn(Music* m, int ms, int count, double position)
{
    if (!m)
        return false;
    Stop();
    bool started = false;
    if (!noMusic) {
        try {
            started = Mix_FadeInMusicPos(m->_music, MixerLoops(count), ms, position) == 0;
        } catch (...) {
        }
    }
    if (Sound::PreventNewSoundsFromPlaying())
        Pause();
    return started;
}

void Music::Pause()
{
    if (noMusic)
        return;
    try {
        Mix_PauseMusic();
    } catch (...) {
    }
}

void Music::Resume()
{
    if (noMusic)
        return;
    try {
        Mix_ResumeMusic();
    } catch (...) {
    }
}

void Music::Rewind()
{
    if (noMusic)
        return;
    try {
        Mix_RewindMusic();
    } catch (...) {
    }
}

void Music::Stop()
{
    if (noMusic)
        return;
    try {
        Mix_HaltMusic();
    } catch (...) {
    }
}

void Music::FadeOut(int ms)
{
    if (noMusic)
        return;
    try {
        Mix_FadeOutMusic(ms);
    } catch (...) {
    }
}

void Music::SetVolume(int volume)
{
    if (noMusic)
        return;
    try {
        Mix_VolumeMusic(volume);
    } catch (...) {
    }
}

int Music::GetVolume()
{
    if (noMusic)
        return 0;
    try {
        return Mix_VolumeMusic(-1);
    } catch (...) {
        return 0;
    }
}

bool Music::IsPlaying()
{
    if (noMusic)
        return false;
    try {
        return Mix_PlayingMusic() == 1;
    } catch (...) {
        return false;
    }
}

bool Music::IsPaused()
{
    if (noMusic)
        return false;
    try {
        return Mix_PausedMusic() == 1;
    } catch (...) {
        return false;
    }
}

bool Music::IsFading()
{
    if (noMusic)
        return false;
    try {
        return Mix_FadingMusic() != MIX_NO_FADING;
    } catch (...) {
        return false;
    }
}

bool Music::IsFadingOut()
{
    if (noMusic)
        return false;
    try {
        return Mix_FadingMusic() == MIX_FADING_OUT;
    } catch (...) {
        return false;
    }
}

bool Music::IsFadingIn()
{
    if (noMusic)
        return false;
    try {
        return Mix_FadingMusic() == MIX_FADING_IN;
    } catch (...) {
        return false;
    }
}

void Music::MusicOff()
{
    noMusic = true;
}

bool Music::IsMusicOn()
{
    return !noMusic;
}
