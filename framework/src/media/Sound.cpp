#include "media/Sound.h"

#include <algorithm>
#include <atomic>
#include <list>
#include <mutex>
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
std::atomic<int> _systemVolume{128};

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

// How a sound starts. The plain plays by name (Play, PlayOneOf) set the channel to the
// system volume and give up when only the null channel is left, since a sound there
// never reports its end; the others (PlayInOrder, FadeIn, a sound's own Play) do neither.
enum class Start { kPlain, kAnyChannel, kFadeIn };

// The common end of every play: the sound (loaded now if need be) starts on a free
// channel with the cue data. Returns the channel number; -1 when there is no sound
// (`name` is logged as not found) or no channel.
int StartSound(Sound* s, const std::string& name, Start how, int fadeMs, int loops, CueListener* listener,
               const std::string& cueName, int endState, int endDelay) {
    if (!s) {
        Debug().DebugVar2(DEBUG_INFO, "Sound not found - %s", name.c_str());
        return -1;
    }
    if (!s->IsValid()) s->Init();
    // Finding a free channel may hand a pending end cue to its listener first, and that
    // listener may delete this sound, or the listener this play is for: a deleted sound
    // does not play, and a deleted listener is not given the new sound's cue.
    const WatchedPtr<Sound> sound(s);
    const WatchedPtr<CueListener> kept(listener);
    Channel* c = Channel::GetChannel(-1);
    if (!c || sound.Gone()) return -1;
    listener = kept.get();
    if (how == Start::kPlain) {
        if (c->GetChannelNum() == -1) return -1;
        Mix_Volume(c->GetChannelNum(), _systemVolume);
    }
    // A sound that did not load is still handed to the channel, which the mixer refuses:
    // the listener gets its end cue as for any sound, so whatever waits on it goes on.
    // The caller is told it did not play.
    if (how == Start::kFadeIn)
        c->FadeIn(s, fadeMs, loops, -1, listener, cueName, endState, endDelay);
    else
        c->Play(s, loops, -1, listener, cueName, endState, endDelay);
    return s->IsValid() ? c->GetChannelNum() : -1;
}

// A group member's sound; the group's name is the one reported when there is none.
int StartMember(const std::string& group, const std::string& member, Start how, int loops, CueListener* listener,
                int endState, int endDelay) {
    Sound* s = member.empty() ? nullptr : Sound::GetSound(member);
    return StartSound(s, member.empty() ? group : member, how, 0, loops, listener, group, endState, endDelay);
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
    if (preventNewSoundsFromPlaying) return -1;
    return StartSound(this, _fileName, Start::kAnyChannel, 0, loops, listener, _fileName, -1, 1);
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
    if (preventNewSoundsFromPlaying) return -1;
    return StartSound(GetSound(name), name, Start::kPlain, 0, loops, listener, name, endState, endDelay);
}

int Sound::Play(const std::string& name, CueListener* listener, int endState, int endDelay) {
    return Play(name, 0, listener, endState, endDelay);
}

int Sound::FadeIn(const std::string& name, int fadeMs, int loops, CueListener* listener, int endState, int endDelay) {
    if (preventNewSoundsFromPlaying) return -1;
    return StartSound(GetSound(name), name, Start::kFadeIn, fadeMs, loops, listener, name, endState, endDelay);
}

int Sound::FadeIn(const std::string& name, int fadeMs, CueListener* listener, int endState, int endDelay) {
    return FadeIn(name, fadeMs, 0, listener, endState, endDelay);
}

int Sound::PlayOneOf(const std::string& group, int loops, CueListener* listener, int endState, int endDelay,
                     bool allowRepeat) {
    if (preventNewSoundsFromPlaying) return -1;
    return StartMember(group, GetOneOf(group, false, allowRepeat, true), Start::kPlain, loops, listener, endState,
                       endDelay);
}

int Sound::PlayOneOf(const std::string& group, CueListener* listener, int endState, int endDelay, bool allowRepeat) {
    return PlayOneOf(group, 0, listener, endState, endDelay, allowRepeat);
}

int Sound::PlayInOrder(const std::string& group, int loops, CueListener* listener, int endState, int endDelay,
                       bool restart, bool startAtFirst) {
    if (preventNewSoundsFromPlaying) return -1;
    return StartMember(group, GetOneOf(group, true, restart, startAtFirst), Start::kAnyChannel, loops, listener,
                       endState, endDelay);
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
    if (usePreventNewSoundsFromPlaying) preventNewSoundsFromPlaying = true;
    Mix_Pause(-1);
}

void Sound::Resume() {
    preventNewSoundsFromPlaying = false;
    Mix_Resume(-1);
}

void Sound::UsePreventNewSoundsFromPlaying(bool use) { usePreventNewSoundsFromPlaying = use; }

bool Sound::PreventNewSoundsFromPlaying() { return preventNewSoundsFromPlaying; }

void Sound::SetSystemVolume(int volume) { _systemVolume = volume; }

int Sound::GetSystemVolume() { return _systemVolume; }

void Sound::DeleteGlobals() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    delete r.playedsoundnum;
    r.playedsoundnum = nullptr;
}
