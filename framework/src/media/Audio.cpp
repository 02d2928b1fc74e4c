#include "media/Audio.h"

#include "SDL_mixer.h"
#include "media/Channel.h"

namespace {

// What the mixer says of its device: how many times it is open, and its values, all 0
// while it is closed. The mixer's exceptions are swallowed: they read as closed.
struct Spec {
    int opened = 0;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
};

Spec QuerySpec() {
    Spec spec;
    try {
        spec.opened = Mix_QuerySpec(&spec.frequency, &spec.format, &spec.channels);
    } catch (...) {
        spec.opened = 0;
    }
    return spec.opened == 0 ? Spec() : spec;
}

// The chunk size the device was opened with: the mixer does not tell it.
int g_chunkSize = 0;

}  // namespace

bool Audio::Open(int chunkSize, int frequency, unsigned short format, int channels) {
    Close();
    try {
        if (Mix_OpenAudio(frequency, format, channels, chunkSize) != 0) return false;
        g_chunkSize = chunkSize;
        return true;
    } catch (...) {
        return false;
    }
}

void Audio::Close() {
    Channel::ForgetFinishedHook();
    // The mixer counts its opens; each needs its own close before the device goes.
    const int opened = QuerySpec().opened;
    try {
        // The mixer's last close frees its channels but keeps their count, and every channel
        // call made after it (a sound a game plays once its application is gone, a channel
        // list growing) would walk the freed array. Giving the channels back first leaves the
        // closed mixer as it was before its first open: no channels, which every call of it
        // takes in its stride. A re-open gives the device its channels afresh anyway.
        if (opened > 0) Mix_AllocateChannels(0);
        for (int i = 0; i < opened; ++i) Mix_CloseAudio();
    } catch (...) {
    }
}

int Audio::GetFrequency() { return QuerySpec().frequency; }

unsigned short Audio::GetFormat() { return QuerySpec().format; }

int Audio::GetChannels() { return QuerySpec().channels; }

int Audio::MixStepMs() {
    const Spec spec = QuerySpec();
    if (spec.frequency <= 0 || g_chunkSize <= 0) return 0;
    // Truncated, as the mixer counts it.
    return static_cast<int>(static_cast<long long>(g_chunkSize) * 1000 / spec.frequency);
}
