#include "media/Channel.h"

#include <atomic>
#include <memory>
#include <utility>

#include "SDL_mixer.h"
#include "app/Framework.h"
#include "foundation/CallOut.h"
#include "media/Audio.h"
#include "media/Sound.h"
#include "stage/CueListener.h"

std::vector<Channel*>* Channel::_channelList = nullptr;
Channel* Channel::_nullChannel = nullptr;
Lifeline* Channel::_listLife = nullptr;
std::vector<Channel*>* Channel::_refusedCues = nullptr;
std::atomic<int> Channel::_systemVolume{MIX_MAX_VOLUME};

namespace {

const int kMaxChannels = 50;

// The mixer keeps its finished-callback across closes and re-opens; registering it once
// per open instead of on every play keeps a lock pair off the play path.
std::atomic<bool> g_finishedHookSet{false};

void HookFinished() {
    if (!g_finishedHookSet.exchange(true, std::memory_order_relaxed)) Mix_ChannelFinished(channel_complete_callback);
}

// The mixer divides by a channel fade's length while it mixes, so a fade of 0 ms would
// end the process on the audio thread; a fade of less is no fade at all. The shortest
// it takes, 1 ms, is over by the next mix.
int FadeLength(int ms) { return ms < 1 ? 1 : ms; }

// A sound's end tells its listener, which may end its screen, never the application: the
// frame's render, the channel walk and the frames after it go on on what the application
// owns. The application is watched only when a listener is told: every frame asks for the
// cues, and hardly ever is one due.
constexpr StepRule kSoundEndedKeepsApplication{"CueListener::Cue (a sound's end) deleted the application",
                                               kQuitInsteadOfDeletingTheApplication};
constexpr StepRule kChangeStateSoundKeepsApplication{"CueListener::ChangeStateSound deleted the application",
                                                     kQuitInsteadOfDeletingTheApplication};

// Static operations log through a passing unnamed object.
void StaticWarning(const char* text) {
    Debug().DebugVar2(DEBUG_INFO, "%s", text);
    Debug::DebugFlush();
}

// Runs a mixer call of one channel under the catch-all guard: an exception fails the
// call, and a verbose channel logs the warning (when there is one) and flushes the log.
template <typename Call>
bool Guarded(Channel& channel, const char* warning, Call call) {
    try {
        return call();
    } catch (...) {
        if (warning != nullptr && channel.Verbose()) {
            channel.DebugVar2(DEBUG_INFO, "%s", warning);
            Debug::DebugFlush();
        }
        return false;
    }
}

// The same for the static operations over every mixer channel.
template <typename Call>
void StaticGuarded(const char* warning, Call call) {
    try {
        call();
    } catch (...) {
        StaticWarning(warning);
    }
}

// The refused sounds' cues being delivered (a cue may detach a listener still waiting).
std::vector<std::unique_ptr<Channel>>* g_dueCues = nullptr;

}  // namespace

void Channel::ForgetFinishedHook() { g_finishedHookSet.store(false, std::memory_order_relaxed); }

void channel_complete_callback(int channel) {
    Audio::Lock lock;
    Channel* c = nullptr;
    if (Channel::_channelList && channel >= 0 && channel < (int)Channel::_channelList->size())
        c = (*Channel::_channelList)[channel];
    else
        c = Channel::_nullChannel;  // never created from here: this thread must not allocate
    if (c) {
        c->_paused.store(false, std::memory_order_relaxed);
        c->_playing.store(false, std::memory_order_relaxed);
    }
}

Channel::Channel(int number) : Debug("Channel"), _channelNum(number) {}

Channel::~Channel() {}

bool Channel::DeliverCue() {
    CueListener* l = _cue.get();
    std::string name = _soundName;
    int state = _endState;
    int delay = _endDelay;
    _cue.reset();
    _soundName.clear();
    _endState = -1;
    _endDelay = 1;
    if (l == nullptr) return true;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    return CallOut(
        [&] {
            if (state < 0) {
                l->Cue(nullptr, 11, name);
                CheckKept(app, StepSite(kSoundEndedKeepsApplication));
            } else {
                l->ChangeStateSound(state, delay);
                CheckKept(app, StepSite(kChangeStateSoundKeepsApplication));
            }
        },
        this);
}

bool Channel::Play(Sound* s, int loops, int ticks, CueListener* l, const std::string& name, int endState,
                   int endDelay) {
    return Start(false, s, 0, loops, ticks, l, name, endState, endDelay);
}

bool Channel::FadeIn(Sound* s, int fadeMs, int loops, int ticks, CueListener* l, const std::string& name, int endState,
                     int endDelay) {
    return Start(true, s, fadeMs, loops, ticks, l, name, endState, endDelay);
}

bool Channel::Start(bool fade, Sound* s, int fadeMs, int loops, int ticks, CueListener* l, const std::string& name,
                    int endState, int endDelay) {
    if (_cue.get() != nullptr && _verbose) DebugVar2(DEBUG_ERROR, "Channel::_cue is overwritten");
    if (_verbose) DebugVar2(DEBUG_DETAIL2, "%s", fade ? "Channel::FadeIn()" : "Channel::Play()");
    _cue = l;
    _soundName = name;
    _endState = endState;
    _endDelay = endDelay;
    _starts.fetch_add(1, std::memory_order_relaxed);
    bool started = false;
    const bool ran = Guarded(*this, fade ? " WARNING: FadeIn." : " WARNING: Exception in Channel Play.", [&] {
        // Held across the start and the flag so that a sound too short to outlive
        // this call still has its end seen by the callback after "playing" is set.
        Audio::Lock lock;
        _paused.store(false, std::memory_order_relaxed);
        _playing.store(false, std::memory_order_relaxed);
        _heldByGame = false;
        HookFinished();
        // Every sound plays at the player's volume, also on a channel the list grew by (the
        // mixer starts those at full volume) and under a fade, which ends at the volume the
        // channel had when it began. The null channel is any channel: all are at it already.
        if (_channelNum >= 0) Mix_Volume(_channelNum, SystemVolume());
        Mix_Chunk* chunk = s ? s->GetChunk() : nullptr;
        if (fade)
            started = Mix_FadeInChannelTimed(_channelNum, chunk, loops, FadeLength(fadeMs), ticks) != -1;
        else
            started = Mix_PlayChannelTimed(_channelNum, chunk, loops, ticks) != -1;
        if (started) _playing.store(true, std::memory_order_relaxed);
        // The mixer drops a channel's effects when its sound ends.
        if (started && fade && _channelNum >= 0) Mix_RegisterEffect(_channelNum, KeepVolumeAfterFade, nullptr, nullptr);
        return true;
    });
    if (!ran) return false;
    if (_verbose) {
        if (started)
            DebugVar2(DEBUG_DETAIL2, "   Playing %s on channel %d", s ? s->GetFileName().c_str() : "", _channelNum);
        else
            DebugVar2(DEBUG_DETAIL2, "   Failed.");
    }
    return started;
}

// The mixer pauses and resumes only a channel it finds with samples left, and its thread
// runs a looping sound's samples out to 0 before it starts the next pass: every pause and
// resume is made under its lock, or one that lands between the two is lost.
bool Channel::Pause() {
    _paused.store(true, std::memory_order_relaxed);
    return Guarded(*this, " WARNING: Exception in Pause.", [&] {
        Audio::Lock lock;
        Mix_Pause(_channelNum);
        return true;
    });
}

bool Channel::Resume() {
    _paused.store(false, std::memory_order_relaxed);
    _heldByGame = false;
    return Guarded(*this, " WARNING: Exception in Resume.", [&] {
        Audio::Lock lock;
        Mix_Resume(_channelNum);
        return true;
    });
}

bool Channel::Stop() {
    const bool halted = Guarded(*this, nullptr, [&] {
        Mix_HaltChannel(_channelNum);
        return true;
    });
    if (!halted) return false;
    _cue.reset();
    _heldByGame = false;
    _paused.store(false, std::memory_order_relaxed);
    _playing.store(false, std::memory_order_relaxed);
    return true;
}

bool Channel::FadeOut(int ms) {
    return Guarded(*this, " WARNING: Exception in FadeOut.",
                   [&] { return Mix_FadeOutChannel(_channelNum, FadeLength(ms)) != 0; });
}

bool Channel::Expire(int ms) {
    return Guarded(*this, " WARNING: Exception in Expire.", [&] { return Mix_ExpireChannel(_channelNum, ms) != 0; });
}

bool Channel::Pan(int left, int right) {
    return Guarded(*this, " WARNING: Exception in Pan.",
                   [&] { return Mix_SetPanning(_channelNum, (Uint8)left, (Uint8)right) != 0; });
}

bool Channel::IsPlaying() {
    return Guarded(*this, " WARNING: Exception in IsPlaying.", [&] { return Mix_Playing(_channelNum) != 0; });
}

bool Channel::IsPaused() {
    return Guarded(*this, " WARNING: Exception in IsPaused.", [&] { return Mix_Paused(_channelNum) != 0; });
}

bool Channel::IsFading() {
    return Guarded(*this, nullptr, [&] { return Mix_FadingChannel(_channelNum) != MIX_NO_FADING; });
}

bool Channel::IsFadingOut() {
    return Guarded(*this, nullptr, [&] { return Mix_FadingChannel(_channelNum) == MIX_FADING_OUT; });
}

bool Channel::IsFadingIn() {
    return Guarded(*this, nullptr, [&] { return Mix_FadingChannel(_channelNum) == MIX_FADING_IN; });
}

std::vector<Channel*>& Channel::List() {
    if (!_channelList) {
        auto* list = new std::vector<Channel*>();
        if (_listLife == nullptr) _listLife = new Lifeline();
        Audio::Lock lock;
        _channelList = list;
    }
    return *_channelList;
}

Channel* Channel::NullChannel() {
    if (!_nullChannel) {
        auto* c = new Channel(-1);
        Audio::Lock lock;
        _nullChannel = c;
    }
    return _nullChannel;
}

bool Channel::Allocate(int count) {
    std::vector<Channel*>& list = List();
    int target = 0;
    if (count > 0) {
        try {
            target = Mix_AllocateChannels(count);
        } catch (...) {
            StaticWarning(" WARNING: Exception in Allocate.");
            return false;
        }
    }
    while ((int)list.size() > target) {
        Channel* last;
        {
            Audio::Lock lock;
            last = list.back();
            list.pop_back();
        }
        delete last;
    }
    while ((int)list.size() < target) {
        auto* c = new Channel((int)list.size());
        // The mixer starts a new channel at full volume, whatever the player chose.
        Mix_Volume(c->_channelNum, SystemVolume());
        // A push may move the storage the callback indexes.
        Audio::Lock lock;
        list.push_back(c);
    }
    return count == target;
}

int Channel::ChannelCount() { return _channelList ? (int)_channelList->size() : 0; }

Channel* Channel::GetChannel(int n) {
    try {
        std::vector<Channel*>& list = List();
        if (n >= 0) return n < (int)list.size() ? list[n] : NullChannel();
        if (n < -1) return NullChannel();
        for (;;) {
            // Indexes, not iterators: a cue handed out here may play a sound and grow the list.
            size_t size = list.size();
            for (size_t i = 0; i < size; ++i) {
                Channel* c = list[i];
                if (!c->IsFree()) continue;
                if (c->_cue) {
                    // The listener may end this channel, or every channel and the list:
                    // the search then starts afresh over what is left.
                    if (!c->DeliverCue()) return GetChannel(-1);
                    // The listener may have started a new sound right here, or had one
                    // refused here, whose cue now waits on this channel: handing the
                    // channel out would overwrite that cue, so it goes out at the next check.
                    size = list.size();
                    if (!c->IsFree() || c->_cue) continue;
                }
                return c;
            }
            int count = (int)list.size();
            if (count >= kMaxChannels) return NullChannel();
            Allocate(count + 1);
            if ((int)list.size() <= count) return NullChannel();  // the mixer would not grow: never spin
        }
    } catch (...) {
        StaticWarning(" WARNING: Exception in GetChannel.");
        return nullptr;
    }
}

void Channel::CheckSoundEndCues() {
    // The refused sounds' cues first: they are older than any end found now.
    if (!DeliverRefusedCues()) return;
    if (!_channelList) return;
    const std::vector<Channel*>& list = *_channelList;
    // A sound whose listener was deleted while it played has lost its owner (a sprite, a
    // screen's object): it ends here. A game that wants a sound to outlive its listener
    // detaches the listener first (DetachCueListener).
    // Every frame asks; the walk below, and the watches it keeps, only when a cue is due (a
    // stopped channel has none).
    bool due = false;
    for (Channel* c : list) {
        if (c->_cue.Gone() && !c->IsFree()) (void)c->Stop();
        due = due || c->CueDue();
    }
    if (!due) return;
    // A listener may play sounds (growing the list), end channels or delete the list from
    // its cue: channels it took away are passed over, and a deleted list ends the walk.
    // Channels added meanwhile have their cues delivered on the next check.
    static std::vector<Channel*> walk;  // kept for its capacity
    (void)CallOutEach(_listLife, list, walk, [](Channel* c) {
        if (c->CueDue()) (void)c->DeliverCue();
        return false;
    });
}

bool Channel::AllStopped() {
    if (!_channelList) return true;
    for (Channel* c : *_channelList) {
        if (!c->IsFree()) return false;
    }
    return true;
}

void Channel::StopChannel(int n) {
    // Only a real channel of the list: the null channel would halt every sound.
    if (n < 0 || n >= ChannelCount()) return;
    Channel* c = (*_channelList)[n];
    if (!c->IsFree()) c->Stop();
}

void Channel::FadeOutChannel(int n, int ms) {
    if (n < 0 || n >= ChannelCount()) return;
    Channel* c = (*_channelList)[n];
    if (c->_paused.load(std::memory_order_relaxed))
        c->Stop();  // a paused channel cannot fade
    else if (c->_playing.load(std::memory_order_relaxed))
        c->FadeOut(ms);
}

void Channel::FadeAll(int ms) {
    StaticGuarded(" WARNING: Exception in FadeAll.", [&] {
        for (int i = 0; i < ChannelCount(); ++i) FadeOutChannel(i, ms);
    });
}

void Channel::StopAll() {
    StaticGuarded(" WARNING: Exception in StopAll.", [] { Mix_HaltChannel(-1); });
}

void Channel::PauseAll() {
    StaticGuarded(" WARNING: Exception in PauseAll.", [] {
        Audio::Lock lock;
        Mix_Pause(-1);
    });
}

void Channel::ResumeAll() {
    StaticGuarded(" WARNING: Exception in ResumeAll.", [] {
        Audio::Lock lock;
        Mix_Resume(-1);
    });
}

void Channel::DetachCueListener(CueListener* l) {
    // Never creates anything: listeners die during shutdown too.
    if (_channelList) {
        for (Channel* c : *_channelList) {
            if (!l || c->_cue.Is(l)) c->_cue.reset();
        }
    }
    if (_nullChannel && (!l || _nullChannel->_cue.Is(l))) _nullChannel->_cue.reset();
    if (_refusedCues)
        for (Channel* c : *_refusedCues)
            if (!l || c->_cue.Is(l)) c->_cue.reset();
    if (g_dueCues)
        for (const std::unique_ptr<Channel>& c : *g_dueCues)
            if (!l || c->_cue.Is(l)) c->_cue.reset();
}

void Channel::DeleteGlobals() {
    std::vector<Channel*>* list;
    Channel* null;
    Lifeline* life;
    {
        Audio::Lock lock;
        list = _channelList;
        null = _nullChannel;
        life = _listLife;
        _channelList = nullptr;
        _nullChannel = nullptr;
        _listLife = nullptr;
    }
    delete life;
    if (std::vector<Channel*>* refused = std::exchange(_refusedCues, nullptr)) {
        for (Channel* c : *refused) delete c;
        delete refused;
    }
    if (list) {
        for (Channel* c : *list) delete c;
        delete list;
    }
    delete null;
}

void Channel::SetSystemVolume(int volume) { _systemVolume.store(volume, std::memory_order_relaxed); }

int Channel::SystemVolume() { return _systemVolume.load(std::memory_order_relaxed); }

void Channel::KeepVolumeAfterFade(int channel, void*, int, void*) {
    // On the audio thread, in the same mixing pass in which the mixer ended the fade.
    const int volume = SystemVolume();
    if (Mix_FadingChannel(channel) == MIX_NO_FADING && Mix_Volume(channel, -1) != volume) Mix_Volume(channel, volume);
}

void Channel::Refuse(CueListener* l, const std::string& name, int endState, int endDelay) {
    if (l == nullptr) return;
    auto* c = new Channel(-1);
    c->_cue = l;
    c->_soundName = name;
    c->_endState = endState;
    c->_endDelay = endDelay;
    if (_refusedCues == nullptr) _refusedCues = new std::vector<Channel*>();
    _refusedCues->push_back(c);
}

bool Channel::DeliverRefusedCues() {
    // A nested check (a cue that renders) leaves them to the walk in progress.
    if (_refusedCues == nullptr || _refusedCues->empty() || g_dueCues != nullptr) return true;
    // Sounds refused from these cues wait for the next check: a listener that plays an
    // unknown sound from its own cue goes round once a frame, not for ever here.
    std::vector<std::unique_ptr<Channel>> due;
    for (Channel* c : *_refusedCues) due.emplace_back(c);
    _refusedCues->clear();
    g_dueCues = &due;
    bool kept = true;
    for (const std::unique_ptr<Channel>& carrier : due) {
        // Only this walk holds the carriers: each outlives its cue.
        kept = carrier->DeliverCue();
        if (!kept) break;
    }
    g_dueCues = nullptr;
    return kept;
}

void Channel::HoldPlaying() {
    if (!_channelList) return;
    Audio::Lock lock;
    for (Channel* c : *_channelList) {
        if (!c->_playing.load(std::memory_order_relaxed) || c->_paused.load(std::memory_order_relaxed) ||
            c->_heldByGame)
            continue;
        c->_heldByGame = true;
        Guarded(*c, " WARNING: Exception in Pause.", [&] {
            Mix_Pause(c->_channelNum);
            return true;
        });
    }
}

void Channel::ReleaseHeld() {
    if (!_channelList) return;
    for (Channel* c : *_channelList) c->_heldByGame = false;
}

void Channel::ResumeUnheld() {
    // A closed mixer has no channels to resume.
    if (Audio::GetFrequency() == 0) return;
    StaticGuarded(" WARNING: Exception in ResumeAll.", [] {
        Audio::Lock lock;
        const int count = Mix_AllocateChannels(-1);
        for (int i = 0; i < count; ++i) {
            const Channel* c = i < ChannelCount() ? (*_channelList)[i] : nullptr;
            if (c != nullptr && (c->_paused.load(std::memory_order_relaxed) || c->_heldByGame)) continue;
            Mix_Resume(i);
        }
    });
}
