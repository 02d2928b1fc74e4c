#include "media/Sound.h"

#include <algorithm>
#include <atomic>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/Framework.h"
#include "foundation/FailedFiles.h"
#include "media/Audio.h"
#include "media/Channel.h"
#include "foundation/WatchedPtr.h"

namespace {

typedef std::map<std::string, Sound*> SoundTable;

const int kGroupMembers = 20;

// The registry and the groups' play history. Configuration files are built on the
// loading thread too, so their tables may come and go while the main thread plays by
// name: the lock keeps the list whole. It is never held while a sound plays.
struct Registry {
    std::mutex mutex;
    std::list<SoundTable> sounds;
    // Each name's sound from the first table that has it: a play by name is one hash
    // lookup however many tables are registered. Rebuilt when a table goes.
    std::unordered_map<std::string, Sound*> index;
    std::map<std::string, int>* playedsoundnum = nullptr;  // created at first use

    void Index(const SoundTable& table) {
        for (const auto& entry : table)
            if (entry.second) index.emplace(entry.first, entry.second);  // earlier tables win
    }
    void Reindex() {
        index.clear();
        for (const SoundTable& t : sounds) Index(t);
    }
};

// Whether a registered copy is the copy of table. A sound deleted while registered left
// null in the copy where the table still holds its (freed) address.
bool IsCopyOf(const SoundTable& copy, const SoundTable& table) {
    return copy.size() == table.size() &&
           std::equal(copy.begin(), copy.end(), table.begin(), [](const auto& mine, const auto& theirs) {
               return mine.first == theirs.first && (mine.second == theirs.second || !mine.second);
           });
}

Registry& TheRegistry() {
    // Never destroyed: configuration files may unregister during static destruction.
    static Registry* registry = new Registry();
    return *registry;
}

std::atomic<bool> preventNewSoundsFromPlaying{false};
std::atomic<bool> usePreventNewSoundsFromPlaying{false};
// Between Pause and Resume (the application is in the background).
std::atomic<bool> backgrounded{false};
// The game's own pause holds the channels that played when it began (main thread).
bool gameHold = false;

// The group's members present in the first table that has any, in number order.
// The caller holds the registry lock.
std::vector<std::string> GroupMembers(const Registry& registry, const std::string& group) {
    std::vector<std::string> members;
    for (const SoundTable& table : registry.sounds) {
        for (int n = 1; n <= kGroupMembers; ++n) {
            std::string name = group + std::to_string(n);
            auto it = table.find(name);
            if (it != table.end() && it->second) members.push_back(name);  // a deleted sound is no member
        }
        if (!members.empty()) break;
    }
    return members;
}

}  // namespace

Sound::Sound(const char* fileName, bool defer)
    : Debug(std::string("Sound: ") + (fileName ? fileName : "")), _fileName(fileName ? fileName : "") {
    if (!defer) Init();
}

Sound::~Sound() {
    // A game may delete a sound before it takes its table out of the registry: the name
    // must not lead to freed memory meanwhile.
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> lock(r.mutex);
        if (_registrations > 0) {
            for (SoundTable& table : r.sounds)
                for (auto& entry : table)
                    if (entry.second == this) entry.second = nullptr;
            r.Reindex();
        }
    }
    if (!_chunk) return;
    // The mixer silences channels that play a freed chunk without reporting their end,
    // which would leave those channels busy for good: halt them first, so they free up
    // and their cues arrive. Only while the device is open: a closed mixer has no
    // channel array left to look at.
    if (Audio::GetFrequency() != 0) {
        Audio::Lock lock;
        int count = Mix_AllocateChannels(-1);
        for (int i = 0; i < count; ++i) {
            if (Mix_Playing(i) && Mix_GetChunk(i) == _chunk) Mix_HaltChannel(i);
        }
    }
    Mix_FreeChunk(_chunk);
}

Sound* Sound::LoadSound(const std::string& fileName, bool defer) { return new Sound(fileName.c_str(), defer); }

void Sound::Init() {
    // A file that failed in this run is not read again until it changes: every sound
    // of it, and every play of a deferred one, would otherwise decode it again.
    if (!_chunk && !FailedFiles::Known(_fileName)) {
        SDL_RWops* rw = SDL_RWFromFile(_fileName.c_str(), "rb");
        if (rw) _chunk = Mix_LoadWAV_RW(rw, 1);  // closes the stream
        if (_chunk) {
            FailedFiles::Forget(_fileName);
        } else {
            FailedFiles::Remember(_fileName);
            // An information line, as a broken file is bad data, not a reason to end the
            // game; said once per file, as a repeat is given up above.
            if (!_loadFailureLogged) {
                _loadFailureLogged = true;
                DebugVar2(DEBUG_INFO, "Sound file %s does not load: %s", _fileName.c_str(), Mix_GetError());
            }
        }
    }
    // Only a loaded chunk takes a volume: the mixer does not accept a missing one.
    if (_chunk) Mix_VolumeChunk(_chunk, _volume);
}

void Sound::SetVolume(int volume) {
    _volume = volume;
    if (_chunk) Mix_VolumeChunk(_chunk, volume);
}

void Sound::SetMyVolume(int volume) { _volume = volume; }

int Sound::GetVolume() { return _chunk ? Mix_VolumeChunk(_chunk, -1) : _volume; }

int Sound::Play(int loops, CueListener* listener) {
    if (preventNewSoundsFromPlaying) return RefusedInBackground(_fileName, listener, -1, 1);
    return StartSound(this, _fileName, false, 0, loops, listener, _fileName, -1, 1);
}

int Sound::Refuse(const std::string& cueName, CueListener* listener, int endState, int endDelay) {
    Channel::Refuse(listener, cueName, endState, endDelay);
    return -1;
}

int Sound::RefusedInBackground(const std::string& name, CueListener* listener, int endState, int endDelay) {
    Debug().DebugVar2(DEBUG_INFO, "Sound not played - %s: new sounds are refused while the game is in the background",
                      name.c_str());
    return Refuse(name, listener, endState, endDelay);
}

int Sound::StartSound(Sound* s, const std::string& name, bool fade, int fadeMs, int loops, CueListener* listener,
                      const std::string& cueName, int endState, int endDelay) {
    if (!s) {
        Debug().DebugVar2(DEBUG_INFO, "Sound not found - %s", name.c_str());
        return Refuse(cueName, listener, endState, endDelay);
    }
    if (!s->IsValid()) s->Init();
    // Finding a free channel may hand a pending end cue to its listener first, and that
    // listener may delete this sound, or the listener this play is for: a deleted sound
    // does not play, and a deleted listener is not given the new sound's cue.
    const WatchedPtr<Sound> sound(s);
    const WatchedPtr<CueListener> kept(listener);
    Channel* c = Channel::GetChannel(-1);
    listener = kept.get();
    if (sound.Gone()) {
        Debug().DebugVar2(DEBUG_INFO, "Sound not played - %s: deleted as it was about to play", name.c_str());
        return Refuse(cueName, listener, endState, endDelay);
    }
    // All 50 channels busy: the null channel would let the mixer pick a channel it has
    // not got, and a sound there never reports its end.
    if (!c || c->GetChannelNum() < 0) {
        Debug().DebugVar2(DEBUG_INFO, "Sound not played - %s: no free channel", name.c_str());
        return Refuse(cueName, listener, endState, endDelay);
    }
    // A sound that did not load is still handed to the channel, which the mixer refuses:
    // the listener gets its end cue as for any sound, so whatever waits on it goes on.
    // The caller is told it did not play.
    // While the game is in the background the sound starts and is paused under the
    // mixer's lock: not a sample of it is heard before the focus comes back.
    std::optional<Audio::Lock> held;
    if (backgrounded) held.emplace();
    if (fade)
        c->FadeIn(s, fadeMs, loops, -1, listener, cueName, endState, endDelay);
    else
        c->Play(s, loops, -1, listener, cueName, endState, endDelay);
    if (held) Mix_Pause(c->GetChannelNum());
    return s->IsValid() ? c->GetChannelNum() : -1;
}

int Sound::StartMember(const std::string& group, const std::string& member, int loops, CueListener* listener,
                       int endState, int endDelay) {
    Sound* s = member.empty() ? nullptr : GetSound(member);
    return StartSound(s, member.empty() ? group : member, false, 0, loops, listener, group, endState, endDelay);
}

void Sound::RegisterSounds(std::map<std::string, Sound*>& table) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.sounds.push_back(table);
    r.Index(table);
    for (const auto& entry : table)
        if (entry.second) ++entry.second->_registrations;
}

void Sound::UnRegisterSounds(std::map<std::string, Sound*>& table) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // An exact copy first: a copy only matched through its deleted sounds may be another
    // table's with the same names.
    auto it = std::find(r.sounds.begin(), r.sounds.end(), table);
    if (it == r.sounds.end())
        it = std::find_if(r.sounds.begin(), r.sounds.end(), [&](const SoundTable& t) { return IsCopyOf(t, table); });
    if (it == r.sounds.end()) return;
    for (const auto& entry : *it)
        if (entry.second) --entry.second->_registrations;
    r.sounds.erase(it);
    r.Reindex();
}

Sound* Sound::GetSound(const std::string& name) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.index.find(name);
    return it == r.index.end() ? nullptr : it->second;
}

void Sound::Init(const std::string& name) {
    if (Sound* s = GetSound(name)) s->Init();
}

void Sound::InitGroup(const std::string& group) {
    std::vector<Sound*> members;
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> lock(r.mutex);
        // No earlier table has any member, so each name's first table is the group's.
        for (const std::string& name : GroupMembers(r, group)) {
            auto it = r.index.find(name);
            if (it != r.index.end()) members.push_back(it->second);
        }
    }
    for (Sound* s : members) {
        if (s) s->Init();
    }
}

int Sound::Play(const std::string& name, int loops, CueListener* listener, int endState, int endDelay) {
    if (preventNewSoundsFromPlaying) return RefusedInBackground(name, listener, endState, endDelay);
    return StartSound(GetSound(name), name, false, 0, loops, listener, name, endState, endDelay);
}

int Sound::Play(const std::string& name, CueListener* listener, int endState, int endDelay) {
    return Play(name, 0, listener, endState, endDelay);
}

int Sound::FadeIn(const std::string& name, int fadeMs, int loops, CueListener* listener, int endState, int endDelay) {
    if (preventNewSoundsFromPlaying) return RefusedInBackground(name, listener, endState, endDelay);
    return StartSound(GetSound(name), name, true, fadeMs, loops, listener, name, endState, endDelay);
}

int Sound::FadeIn(const std::string& name, int fadeMs, CueListener* listener, int endState, int endDelay) {
    return FadeIn(name, fadeMs, 0, listener, endState, endDelay);
}

int Sound::PlayOneOf(const std::string& group, int loops, CueListener* listener, int endState, int endDelay,
                     bool allowRepeat) {
    if (preventNewSoundsFromPlaying) return RefusedInBackground(group, listener, endState, endDelay);
    return StartMember(group, GetOneOf(group, false, allowRepeat, true), loops, listener, endState, endDelay);
}

int Sound::PlayOneOf(const std::string& group, CueListener* listener, int endState, int endDelay, bool allowRepeat) {
    return PlayOneOf(group, 0, listener, endState, endDelay, allowRepeat);
}

int Sound::PlayInOrder(const std::string& group, int loops, CueListener* listener, int endState, int endDelay,
                       bool restart, bool startAtFirst) {
    if (preventNewSoundsFromPlaying) return RefusedInBackground(group, listener, endState, endDelay);
    return StartMember(group, GetOneOf(group, true, restart, startAtFirst), loops, listener, endState, endDelay);
}

int Sound::PlayInOrder(const std::string& group, CueListener* listener, int endState, int endDelay, bool restart,
                       bool startAtFirst) {
    return PlayInOrder(group, 0, listener, endState, endDelay, restart, startAtFirst);
}

std::string Sound::GetOneOf(const std::string& group, bool inOrder, bool restartOrRepeat, bool startAtFirst) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<std::string> members = GroupMembers(r, group);
    int count = (int)members.size();
    if (count == 0) return "";
    if (!r.playedsoundnum) r.playedsoundnum = new std::map<std::string, int>();
    std::map<std::string, int>& played = *r.playedsoundnum;
    auto last = played.find(group);
    int index;
    if (inOrder) {
        if (restartOrRepeat)
            index = 0;
        else if (last != played.end())
            index = (last->second + 1 < count && last->second + 1 >= 0) ? last->second + 1 : 0;
        else
            index = startAtFirst ? 0 : Framework::RandInt(0, count - 1);
        played[group] = index;
    } else {
        index = Framework::RandInt(0, count - 1);
        if (!restartOrRepeat && count >= 2) {
            if (last != played.end() && index == last->second) index = (index + 1) % count;
            played[group] = index;
        }
    }
    return members[index];
}

void Sound::Pause() {
    backgrounded = true;
    if (usePreventNewSoundsFromPlaying) preventNewSoundsFromPlaying = true;
    // Under the mixer's lock, as every pause (Channel::Pause says why).
    Audio::Lock lock;
    Mix_Pause(-1);
}

void Sound::Resume() {
    preventNewSoundsFromPlaying = false;
    backgrounded = false;
    // Not a channel the game paused itself, nor what its pause holds.
    Channel::ResumeUnheld();
}

bool Sound::Backgrounded() { return backgrounded; }

void Sound::HoldForGame(bool hold) {
    if (hold == gameHold) return;
    gameHold = hold;
    if (hold)
        Channel::HoldPlaying();
    else
        Channel::ReleaseHeld();
}

void Sound::UsePreventNewSoundsFromPlaying(bool use) { usePreventNewSoundsFromPlaying = use; }

bool Sound::PreventNewSoundsFromPlaying() { return preventNewSoundsFromPlaying; }

void Sound::SetSystemVolume(int volume) { Channel::SetSystemVolume(volume); }

int Sound::GetSystemVolume() { return Channel::SystemVolume(); }

void Sound::DeleteGlobals() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    delete r.playedsoundnum;
    r.playedsoundnum = nullptr;
}
