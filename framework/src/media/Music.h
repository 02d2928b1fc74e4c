// One streamed music file, and static controls of the mixer's single music stream.
// A global switch turns music off for the rest of the run (the application throws it
// when the audio device cannot be opened): controls then do nothing and queries answer
// false or 0.
#pragma once

#include <string>

#include "SDL_mixer.h"
#include "foundation/Debug.h"

class Music : public Debug {
public:
    // Loads the file while music is on; otherwise, or on failure, nothing is loaded.
    explicit Music(const char* path);
    // Halts the piece first when it is the one last started, fading or paused: deleting
    // never waits for a fade-out to end.
    ~Music() override;
    static Music* LoadMusic(std::string path);

    Mix_Music* GetMusic() const { return _music; }
    bool IsValid() const { return _music != nullptr; }
    // The mixer's type of the loaded music; 0 when none is loaded.
    int GetType();

    // Plays m count times (-1 forever). A piece fading out is halted first rather than
    // waited for. Music started while the application is in the background (between
    // Sound::Pause and Sound::Resume) waits paused. False when nothing started, m being
    // null included.
    static bool Play(Music* m, int count);
    // Stops the current music, then fades m in over ms from position seconds.
    static bool FadeIn(Music* m, int ms, int count, double position);
    static void Pause();
    static void Resume();
    static void Rewind();
    static void Stop();
    static void FadeOut(int ms);
    static void SetVolume(int volume);
    static int GetVolume();
    static bool IsPlaying();
    static bool IsPaused();
    static bool IsFading();
    static bool IsFadingOut();
    static bool IsFadingIn();
    // Music off until the program ends.
    static void MusicOff();
    static bool IsMusicOn();

private:
    // Remembers m as the piece last started when started; returns started.
    static bool Started(Music* m, bool started);
    // Pauses music just started while the application is in the background; returns started.
    static bool PausedInBackground(bool started);

    Mix_Music* _music = nullptr;
    static bool noMusic;
    // The piece last started by Play or FadeIn (it may have ended since); null when none.
    static Mix_Music* current;
};
