// Shared by the audio tests: WAV fixtures, a headless mixer that runs much faster
// than real time, and a listener that records the cues it receives.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "media/Audio.h"
#include "media/Channel.h"
#include "media/Music.h"
#include "media/Sound.h"
#include "stage/CueListener.h"
#include "support/TestSupport.h"

namespace tyvo::test {

// A 16-bit PCM WAV file of `frames` frames, every sample `value`.
inline std::string MakeWav(int frames, int channels = 2, int rate = 22050, int16_t value = 8000)
{
    auto le32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [](std::string& s, uint16_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>(v >> 8));
    };
    uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
    std::string w = "RIFF";
    le32(w, 36 + dataBytes);
    w += "WAVEfmt ";
    le32(w, 16);
    le16(w, 1);  // PCM
    le16(w, static_cast<uint16_t>(channels));
    le32(w, static_cast<uint32_t>(rate));
    le32(w, static_cast<uint32_t>(rate * channels * 2));
    le16(w, static_cast<uint16_t>(channels * 2));
    le16(w, 16);
    w += "data";
    le32(w, dataBytes);
    for (int i = 0; i < frames * channels; ++i) le16(w, static_cast<uint16_t>(value));
    return w;
}

// Points SDL's audio at the disk driver with no delay, so sounds end in a small fraction
// of their length; the mix goes to `mixFile`.
inline void UseDiskAudio(const std::string& mixFile)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    setenv("SDL_DISKAUDIOFILE", mixFile.c_str(), 1);
}

// One sound registered by name, as a scene's game would play it. Drop() ends the scenes
// before it goes: every channel stopped and the null channel's listener let go, then the
// sound unregistered and deleted (nothing to do when none was registered).
class RegisteredSound {
public:
    void Register(const std::string& name, const std::string& path)
    {
        sound = new Sound(path.c_str(), false);
        _table[name] = sound;
        Sound::RegisterSounds(_table);
    }
    void Drop()
    {
        Channel::StopAll();
        Channel::DetachCueListener(nullptr);
        Sound::UnRegisterSounds(_table);
        _table.clear();
        delete sound;
        sound = nullptr;
    }
    Sound* sound = nullptr;

private:
    std::map<std::string, Sound*> _table;
};

// Opens the mixer on SDL's disk driver with no delay, so sounds end in a small
// fraction of their length; the mix goes to a file in a temporary folder.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseDiskAudio(dir.File("mix.raw"));
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_TRUE(Audio::Open(512, 22050, 0x8010, 2)) << Mix_GetError();
    }

    void TearDown() override
    {
        Sound::SetSystemVolume(MIX_MAX_VOLUME);
        Channel::Allocate(0);
        Audio::Close();
        Sound::DeleteGlobals();
        Channel::DeleteGlobals();
        SDL_Quit();
    }

    // A WAV file in the temporary folder; returns its path.
    std::string Wav(const std::string& name, int frames)
    {
        std::string path = dir.File(name);
        WriteFile(path, MakeWav(frames));
        return path;
    }

    TempDir dir;
};

// Polls until done() holds, delivering end cues on each pass like a frame would.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000)
{
    Uint32 start = SDL_GetTicks();
    for (;;) {
        Channel::CheckSoundEndCues();
        if (done())
            return true;
        if (SDL_GetTicks() - start > static_cast<Uint32>(timeoutMs))
            return false;
        SDL_Delay(1);
    }
}

// Polls until no channel object is playing or paused, without delivering cues.
inline bool WaitAllEnded(int timeoutMs = 5000)
{
    Uint32 start = SDL_GetTicks();
    while (!Channel::AllStopped()) {
        if (SDL_GetTicks() - start > static_cast<Uint32>(timeoutMs))
            return false;
        SDL_Delay(1);
    }
    return true;
}

struct CueRecord {
    std::string what;  // "cue" or "state"
    std::string name;
    int a = 0;
    int b = 0;
    bool operator==(const CueRecord& o) const { return what == o.what && name == o.name && a == o.a && b == o.b; }
};

inline std::ostream& operator<<(std::ostream& os, const CueRecord& r)
{
    return os << r.what << "(" << r.name << "," << r.a << "," << r.b << ")";
}

class RecordingListener : public CueListener {
public:
    using CueListener::Cue;
    void Cue(CastMember* member, int kind, std::string name) override
    {
        EXPECT_EQ(member, nullptr);
        records.push_back({"cue", name, kind, 0});
        if (onCue) onCue();
    }
    void ChangeStateSound(int state, int delay) override
    {
        records.push_back({"state", "", state, delay});
        if (onCue) onCue();
    }
    std::vector<CueRecord> records;
    std::function<void()> onCue;
};

}  // namespace tyvo::test
