#include "media/Audio.h"

#include "SDL_mixer.h"
#include "media/Channel.h"

bool Audio::Open(int chunkSize, int frequency, unsigned short format, int channels)
{
    Close();
    try {
        return Mix_OpenAudio(frequency, format, channels, chunkSize) == 0;
    } catch (...) {
        return false;
    }
}

void Audio::Close()
{
    Channel::ForgetFinishedHook();
    try {
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        // The mixer counts its opens; each needs its own close before the device goes.
        int opened = Mix_QuerySpec(&frequency, &format, &channels);
        for (int i = 0; i < opened; ++i)
            Mix_CloseAudio();
    } catch (...) {
    }
}

int Audio::GetFrequency()
{
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    try {
        if (Mix_QuerySpec(&frequency, &format, &channels) == 0)
            return 0;
    } catch (...) {
        return 0;
    }
    return frequency;
}

unsigned short Audio::GetFormat()
{
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    try {
        if (Mix_QuerySpec(&frequency, &format, &channels) == 0)
            return 0;
    } catch (...) {
        return 0;
    }
    return format;
}

int Audio::GetChannels()
{
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    try {
        if (Mix_QuerySpec(&frequency, &format, &channels) == 0)
            return 0;
    } catch (...) {
        return 0;
    }
    return channels;
}
