#include "media/Music.h"

#include "foundation/FailedFiles.h"
#include "media/Audio.h"
#include "media/Sound.h"

bool Music::noMusic = false;
Mix_Music* Music::current = nullptr;

namespace {

// The mixer counts a piece played count times as count - 1 repeats; 0 and -1 keep
// their meaning (once, and forever).
int MixerLoops(int count) { return count >= 1 ? count - 1 : count; }

// Every static control and query acts only while music is on, and runs under a
// catch-all guard that carries on silently; either way it then answers `off`.
template <typename Result, typename Call>
Result WhileMusicOn(Result off, Call call) {
    if (!Music::IsMusicOn()) return off;
    try {
        return call();
    } catch (...) {
        return off;
    }
}

}  // namespace

// Music started while the application is in the background (between Sound::Pause and
// Sound::Resume) waits paused: the focus coming back resumes it.
bool Music::PausedInBackground(bool started) {
    if (Sound::Backgrounded()) Pause();
    return started;
}

Music::Music(const char* path) : Debug(std::string("Music") + (path ? path : "")) {
    if (noMusic || !path) return;
    // A piece that failed in this run is not read again until it changes: a game may
    // make its music object again at every visit of a screen.
    if (*path != '\0' && FailedFiles::Known(path)) return;
    try {
        _music = Mix_LoadMUS(path);
    } catch (...) {
        _music = nullptr;
    }
    if (*path == '\0') return;
    if (_music != nullptr) {
        FailedFiles::Forget(path);
        return;
    }
    FailedFiles::Remember(path);
    // A piece that cannot play is said once, as a bad sound is: otherwise a game runs
    // silent and nobody learns why. No path means no music was asked for.
    DebugVar2(DEBUG_INFO, "Music file %s does not load: %s", path, Mix_GetError());
}

Music::~Music() {
    if (!_music) return;
    try {
        // The mixer frees the playing piece only once its fade-out has ended, and a paused
        // fade-out never ends: a game paused in the background that quits during the menu
        // music's fade would wait for ever. Halted first, the piece is freed at once.
        if (_music == current) {
            current = nullptr;
            Mix_HaltMusic();
        }
        Mix_FreeMusic(_music);
    } catch (...) {
    }
}

Music* Music::LoadMusic(std::string path) { return new Music(path.c_str()); }

bool Music::Started(Music* m, bool started) {
    if (started) current = m->_music;
    return started;
}

int Music::GetType() {
    // The mixer answers for the playing music when given none.
    if (!_music) return 0;
    try {
        return Mix_GetMusicType(_music);
    } catch (...) {
        return 0;
    }
}

bool Music::Play(Music* m, int count) {
    if (!m) return false;
    return PausedInBackground(WhileMusicOn(false, [&] {
        // The mixer starts a piece only after the fade-out of the one playing has ended,
        // which never happens while it is paused: the fading piece is halted instead,
        // as FadeIn halts whatever plays.
        if (m->_music != nullptr && Mix_FadingMusic() == MIX_FADING_OUT) Mix_HaltMusic();
        return Started(m, Mix_PlayMusic(m->_music, MixerLoops(count)) == 0);
    }));
}

bool Music::FadeIn(Music* m, int ms, int count, double position) {
    if (!m) return false;
    Stop();
    // A fade shorter than one mixer step would have no steps, and a fade-out asked for
    // before its first step divides by that count inside the mixer: it starts at full
    // volume instead, as a fade that short sounds anyway.
    if (ms < Audio::MixStepMs()) ms = 0;
    return PausedInBackground(WhileMusicOn(
        false, [&] { return Started(m, Mix_FadeInMusicPos(m->_music, MixerLoops(count), ms, position) == 0); }));
}

void Music::Pause() {
    WhileMusicOn(0, [] {
        Mix_PauseMusic();
        return 0;
    });
}

void Music::Resume() {
    WhileMusicOn(0, [] {
        Mix_ResumeMusic();
        return 0;
    });
}

void Music::Rewind() {
    WhileMusicOn(0, [] {
        Mix_RewindMusic();
        return 0;
    });
}

void Music::Stop() {
    WhileMusicOn(0, [] { return Mix_HaltMusic(); });
}

void Music::FadeOut(int ms) {
    WhileMusicOn(0, [ms] { return Mix_FadeOutMusic(ms); });
}

void Music::SetVolume(int volume) {
    WhileMusicOn(0, [volume] { return Mix_VolumeMusic(volume); });
}

int Music::GetVolume() {
    return WhileMusicOn(0, [] { return Mix_VolumeMusic(-1); });
}

bool Music::IsPlaying() {
    return WhileMusicOn(false, [] { return Mix_PlayingMusic() == 1; });
}

bool Music::IsPaused() {
    return WhileMusicOn(false, [] { return Mix_PausedMusic() == 1; });
}

bool Music::IsFading() {
    return WhileMusicOn(false, [] { return Mix_FadingMusic() != MIX_NO_FADING; });
}

bool Music::IsFadingOut() {
    return WhileMusicOn(false, [] { return Mix_FadingMusic() == MIX_FADING_OUT; });
}

bool Music::IsFadingIn() {
    return WhileMusicOn(false, [] { return Mix_FadingMusic() == MIX_FADING_IN; });
}

void Music::MusicOff() { noMusic = true; }

bool Music::IsMusicOn() { return !noMusic; }
