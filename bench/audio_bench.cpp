// The cost of playing a sound effect the library's way against the mixer's own call, a
// bare Mix_PlayChannel of the same chunk on 50 allocated channels: a play by name looked
// up across 20 registered tables, the per-frame cue check over 50 busy channels, and
// (for information) the same play with 49 channels busy and one whole frame that plays
// a sound with an end cue and delivers it. Each play is halted at once so the channels
// stay as they were; the halt is part of both sides.
#include "BenchSupport.h"

#include "media/Audio.h"
#include "media/Channel.h"
#include "media/Sound.h"
#include "stage/CueListener.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const int kChannels = 50;
const int kTables = 20;

std::string WavBytes(int frames)
{
    auto le = [](std::string& s, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    std::string w = "RIFF";
    le(w, 36 + frames * 4, 4);
    w += "WAVEfmt ";
    le(w, 16, 4);
    le(w, 1, 2);
    le(w, 2, 2);
    le(w, 22050, 4);
    le(w, 22050 * 4, 4);
    le(w, 4, 2);
    le(w, 16, 2);
    w += "data";
    le(w, frames * 4, 4);
    for (int i = 0; i < frames * 2; ++i) le(w, 8000, 2);
    return w;
}

struct Counter : CueListener {
    using CueListener::Cue;
    void Cue(CastMember*, int, std::string) override { ++cues; }
    long cues = 0;
};

// The device, the channels, a sound and 20 registered tables, made once.
struct World {
    Sound* sound = nullptr;
    Sound* loop = nullptr;
    std::vector<std::map<std::string, Sound*>> tables;

    World()
    {
        FILE* f = std::fopen("bench.wav", "wb");
        std::string bytes = WavBytes(2205);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        SDL_Init(SDL_INIT_AUDIO);
        if (!Audio::Open(512, 22050, 0x8010, 2)) std::fprintf(stderr, "audio: %s\n", Mix_GetError());
        Channel::Allocate(kChannels);
        sound = new Sound("bench.wav", false);
        loop = new Sound("bench.wav", false);
        tables.resize(kTables);
        for (int t = 0; t < kTables; ++t) {
            // Ten names per table; the one played lives in the last table.
            for (int i = 0; i < 10; ++i) tables[t]["sfx_" + std::to_string(t) + "_" + std::to_string(i)] = sound;
            Sound::RegisterSounds(tables[t]);
        }
    }

    // n channels busy with a looping sound, the rest idle.
    void Busy(int n)
    {
        Channel::StopAll();
        Channel::CheckSoundEndCues();
        for (int i = 0; i < n; ++i) Channel::GetChannel(i)->Play(loop, -1, -1, nullptr, "loop", -1, 1);
    }
};

World& TheWorld()
{
    static World* world = new World();
    return *world;
}

// Callers pass names they read from configuration files, so the name is a string already.
const std::string kName = "sfx_19_9";

}  // namespace

// Mix_PlayChannel on the first free channel, and Sound::Play by name, with `busy` of
// the 50 channels playing a loop: both scan for the free channel.
static void MixPlay(benchmark::State& state, int busy)
{
    World& w = TheWorld();
    w.Busy(busy);
    Mix_Chunk* chunk = w.sound->GetChunk();
    for (auto _ : state) {
        int c = Mix_PlayChannel(-1, chunk, 0);
        Mix_HaltChannel(c);
    }
    w.Busy(0);
}

static void PlayByName(benchmark::State& state, int busy)
{
    World& w = TheWorld();
    w.Busy(busy);
    for (auto _ : state) {
        int c = Sound::Play(kName, nullptr, -1, 1);
        Mix_HaltChannel(c);
    }
    w.Busy(0);
}

static void BM_MixPlayChannelBaseline(benchmark::State& state) { MixPlay(state, 0); }
BENCHMARK(BM_MixPlayChannelBaseline);
static void BM_SoundPlayByName(benchmark::State& state) { PlayByName(state, 0); }
BENCHMARK(BM_SoundPlayByName);
static void BM_MixPlayChannelBusy49Baseline(benchmark::State& state) { MixPlay(state, kChannels - 1); }
BENCHMARK(BM_MixPlayChannelBusy49Baseline);
static void BM_SoundPlayByNameBusy49(benchmark::State& state) { PlayByName(state, kChannels - 1); }
BENCHMARK(BM_SoundPlayByNameBusy49);

// One frame: a named play with a cue, its end, and the frame's cue check over 50 channels.
static void BM_FramePlayAndCue(benchmark::State& state)
{
    World& w = TheWorld();
    w.Busy(kChannels - 1);
    Counter listener;
    for (auto _ : state) {
        int c = Sound::Play(kName, &listener, -1, 1);
        Mix_HaltChannel(c);
        Channel::CheckSoundEndCues();
    }
    if (listener.cues != static_cast<long>(state.iterations())) state.SkipWithError("a cue went missing");
    w.Busy(0);
}
BENCHMARK(BM_FramePlayAndCue);

// The cue check alone, each frame, with all 50 channels busy and nothing to deliver.
static void BM_CheckSoundEndCues50(benchmark::State& state)
{
    World& w = TheWorld();
    w.Busy(kChannels);
    for (auto _ : state) Channel::CheckSoundEndCues();
    w.Busy(0);
}
BENCHMARK(BM_CheckSoundEndCues50);

TYVO_BENCH_MAIN({{"BM_SoundPlayByName", "BM_MixPlayChannelBaseline", 1.5},
                 {"BM_CheckSoundEndCues50", "BM_MixPlayChannelBaseline", 1.5},
                 {"BM_SoundPlayByNameBusy49", "BM_MixPlayChannelBusy49Baseline", 0},
                 {"BM_FramePlayAndCue", "BM_MixPlayChannelBusy49Baseline", 0}})
