// The mixer's audio device: opened once at start-up, closed at exit.
#pragma once

#include "SDL_audio.h"

class Audio {
public:
    // Closes any open device, then opens it; true on success.
    static bool Open(int chunkSize, int frequency, unsigned short format, int channels);
    // Closes the device as many times as it was opened.
    static void Close();
    // The open device's values; 0 while it is closed.
    static int GetFrequency();
    static unsigned short GetFormat();
    static int GetChannels();
    // The mixer's step in milliseconds: it mixes, and moves a music fade on, one chunk at
    // a time. A fade shorter than one step has no step at all; 0 while the device is closed.
    static int MixStepMs();

    // Holds the device's lock for a scope. The mixer runs its channel-finished callback
    // under this lock, so state that the callback reads changes only while it is held.
    // SDL's lock is recursive: a halt that calls back on the same thread is safe.
    class Lock {
    public:
        Lock() { SDL_LockAudio(); }
        ~Lock() { SDL_UnlockAudio(); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
    };
};
