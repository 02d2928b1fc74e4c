// One SDL_mixer channel as an object that remembers what it plays and whom to tell
// when the sound ends. The static list grows on demand up to 50 channels; a shared
// null channel (number -1) stands in when none can be had.
//
// The end of a sound travels in two steps: the mixer's channel-finished callback, on
// the audio thread, only clears the channel's playing and paused flags; once per frame
// CheckSoundEndCues, on the main thread, delivers the cue to the listener.
//
// Threads: the flags are atomic, and the list and its statics change only under the
// audio lock, which the mixer also holds while it runs the callback. Everything else
// (listeners, names, the list's order) belongs to the main thread. The flags publish
// nothing but themselves, so they are read and written relaxed; where their order
// against the mixer matters (starting a sound), the audio lock provides it.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "foundation/Debug.h"
#include "foundation/Lifeline.h"
#include "foundation/WatchedPtr.h"
#include "stage/CueListener.h"

class Sound;

class Channel : public Debug {
public:
    explicit Channel(int number);
    ~Channel() override;

    // Records the cue data, sets the channel to the player's sound volume, then starts the
    // sound's loaded chunk here with Mix_PlayChannelTimed; true when the mixer started it.
    // A refused sound leaves the channel idle with its listener, so the cue arrives at the
    // next check.
    bool Play(Sound* s, int loops, int ticks, CueListener* l, const std::string& name, int endState, int endDelay);
    // The same with Mix_FadeInChannelTimed. A fade of 0 ms or less lasts 1 ms. The fade
    // ends at the player's sound volume of that moment, not the one it started from.
    bool FadeIn(Sound* s, int fadeMs, int loops, int ticks, CueListener* l, const std::string& name, int endState,
                int endDelay);
    bool Pause();
    bool Resume();
    // Halts the channel and drops its pending cue.
    bool Stop();
    // Fades the sound out and ends it; 0 ms or less ends it within 1 ms.
    bool FadeOut(int ms);
    bool Expire(int ms);
    bool Pan(int left, int right);
    // The mixer's own state of this channel.
    bool IsPlaying();
    bool IsPaused();
    bool IsFading();
    bool IsFadingOut();
    bool IsFadingIn();
    int GetChannelNum() const { return _channelNum; }
    // The pending end cue: its listener (null for none) and the name it will be told.
    CueListener* GetCueListener() const { return _cue.get(); }
    const std::string& GetCueName() const { return _soundName; }
    // How many sounds this channel was given to start: tells a sound that ended from the
    // next one played on the channel, should both end between two looks.
    unsigned int GetStarts() const { return _starts.load(std::memory_order_relaxed); }
    // Paused through this object (Pause), as against the mixer's own state of the channel:
    // a pause of every mixer channel (PauseAll) leaves it unset.
    bool PausedHere() const { return _paused.load(std::memory_order_relaxed); }
    // The channel's life, for callers that call out: a cue's listener may end the channels.
    Lifeline::Watch Watched() const { return _life.Watched(); }
    const Lifeline& Life() const { return _life; }

    // Sets the number of channels (asking the mixer for count > 0); true when the mixer
    // granted exactly count. Allocate(0) deletes every channel object. New channels start
    // at the player's sound volume.
    static bool Allocate(int count);
    static int ChannelCount();
    // Channel n; for -1 the first free channel (delivering its pending cue first),
    // growing the list by one up to 50; the null channel otherwise.
    [[nodiscard]] static Channel* GetChannel(int n);
    // Delivers every pending end-of-sound cue, once each, and the cues of sounds refused
    // since the last check. First it ends every sound whose listener was deleted while it
    // played (detach the listener first to let a sound outlive it).
    static void CheckSoundEndCues();
    // No channel object is playing or paused.
    static bool AllStopped();
    static void StopChannel(int n);
    // A paused channel is stopped (it cannot fade), a playing one fades out.
    static void FadeOutChannel(int n, int ms);
    static void FadeAll(int ms);
    // Every mixer channel, leaving the objects' flags and listeners alone.
    static void StopAll();
    static void PauseAll();
    static void ResumeAll();
    // Removes l from every channel (and from the refused sounds' cues) so it receives no
    // cue; null removes every listener.
    static void DetachCueListener(CueListener* l);
    // Deletes the list and the null channel; a later use starts afresh.
    static void DeleteGlobals();
    // The next play registers the mixer's finished-callback again (after the device closes).
    static void ForgetFinishedHook();

private:
    friend void channel_complete_callback(int channel);
    // The sounds keep the channels at the player's volume, refuse sounds out loud and hold
    // the channels while the game is away or paused.
    friend class Sound;

    // The player's sound volume, which every channel plays at.
    static void SetSystemVolume(int volume);
    static int SystemVolume();
    // A sound that was not started: its cue is delivered at the next check all the same,
    // by an object of its own, so that whatever waits on the sound goes on.
    static void Refuse(CueListener* l, const std::string& name, int endState, int endDelay);
    // Hands them out, those refused before the call; false only if a carrier went.
    [[nodiscard]] static bool DeliverRefusedCues();
    // The game's pause holds what plays (each channel playing, and not paused by its own
    // Pause, is marked and paused); Release forgets the marks.
    static void HoldPlaying();
    static void ReleaseHeld();
    // Resumes every mixer channel but those paused through their object and those the
    // game's pause holds.
    static void ResumeUnheld();
    // Registered as a mixer effect of a fading-in channel: once the fade is over, the
    // channel is put at the player's volume of that moment.
    static void KeepVolumeAfterFade(int channel, void* stream, int length, void* data);

    // Play (fade false) and FadeIn: the same steps around a different mixer call.
    bool Start(bool fade, Sound* s, int fadeMs, int loops, int ticks, CueListener* l, const std::string& name,
               int endState, int endDelay);
    // Hands the pending cue to its listener; the fields are reset first, so a listener
    // that plays a new sound from its cue keeps that sound's cue. The listener may delete
    // anything, this channel and the whole list included: false when this channel is gone.
    [[nodiscard]] bool DeliverCue();
    // A free channel with a cue to deliver.
    bool CueDue() const { return _cue && IsFree(); }
    bool IsFree() const {
        return !_playing.load(std::memory_order_relaxed) && !_paused.load(std::memory_order_relaxed);
    }
    static std::vector<Channel*>& List();
    static Channel* NullChannel();

    std::atomic<bool> _paused{false};
    std::atomic<bool> _playing{false};
    std::atomic<unsigned int> _starts{0};
    int _channelNum;
    WatchedPtr<CueListener> _cue;  // a listener deleted before its cue is simply not called
    std::string _soundName;
    int _endState = -1;
    int _endDelay = 1;
    // Paused by the game's pause (main thread only); a new sound here clears it.
    bool _heldByGame = false;

    Lifeline _life;

    static std::vector<Channel*>* _channelList;
    // The life of the list above: a cue may delete the list (DeleteGlobals).
    static Lifeline* _listLife;
    static Channel* _nullChannel;
    // The refused sounds' cues waiting for the next check, each on an idle object of its
    // own (number -1, never handed out); null until the first.
    static std::vector<Channel*>* _refusedCues;
    static std::atomic<int> _systemVolume;
};

// Registered with Mix_ChannelFinished; runs on the audio thread (or inside a halt).
void channel_complete_callback(int channel);
