// A check of what the mixer does against what the game and the player asked for, for
// tests, the demo's soak and the fuzzer. Build one over the application (or over a screen,
// for a game without one) and call Check() after every frame: it answers an empty text
// while all is well, else a text naming the first fault it found. It reads the mixer
// itself (SDL_mixer's channels and music) and the library's channel objects; it plays,
// stops and changes nothing.
//
// Five rules:
// - Volumes. Every playing channel stands at the player's sound volume (the volume the
//   application last set for sounds; a sound's own volume is its chunk's, which the mixer
//   applies on top), except while the mixer fades it; a fade that ends leaves it there
//   again. A fade-in climbs no higher than the player's volume of its time (the highest
//   the player set since the check before it began): the mixer fades in towards the
//   channel's own volume, which is full on a channel it has just made. A fade-in the game
//   told of (FadeInStarted) climbs no steeper than the player's volume over its length.
//   Once the music's volume has been seen at the player's music setting (the application's
//   game settings), playing music stays at that setting.
// - Pauses. While the focus is away, or while the game's pause holds its audio (see
//   GamePausedAudio), no channel and no music is heard; under the game's pause that is what
//   played when the pause began (what the game plays during its pause, its pause menu's
//   sounds and music, may play). A channel the game paused itself (Channel::Pause) stays
//   paused until the game resumes it.
// - End cues. A sound that promised its end to a listener delivers it: a channel whose
//   sound has ended hands its cue over within a few frames, a listener parked on the null
//   channel (where no end is ever reported) is a cue that never comes once nothing plays,
//   and a sprite whose animation script waits for the end of its sound (SoundCue,
//   SoundCueState) is the listener of a sound that plays (or was told its end): a play
//   refused without a cue leaves it waiting for ever.
// - Owners. No channel plays on after its owner has gone: a sound whose listener (a
//   sprite, a script, a screen's object) was deleted while its cue was pending, and the
//   options dialog's slider preview once the dialog has left its cast. A game that wants
//   a sound to outlive its owner detaches the listener (Channel::DetachCueListener) in a
//   frame before the owner goes: a listener detached and deleted between two checks reads
//   as one deleted with its cue pending. The sound of a deleted listener ends in a frame
//   that hands out end cues: while the application has no primary screen it may play on.
// - Refused cues. A play the library refused (see PlayAnswered) owes its listener the
//   sound's end all the same: the cue comes with the sound ends the primary screen's frames
//   hand out, and is reported missing after four checks in a row of such frames (not
//   paused, with the focus), whatever the grace frames. A listener deleted meanwhile is
//   owed nothing.
//
// Rules that measure a delay report a fault only after it stood for the grace frames in
// a row. The steady state allocates nothing: the bookkeeping lives in fixed arrays and
// in vectors kept for their capacity.
#pragma once

#include "foundation/Lifeline.h"
#include "support/WatchedScreen.h"

#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <vector>

class AnimationManager;
class CastMember;
class Channel;
class CueListener;
class Framework;

namespace tyvo::test {

class SoundOracle {
public:
    // Watches the mixer for the application (its focus, its settings, its primary screen).
    explicit SoundOracle(Framework* app);
    // Watches the mixer for a game that drives one screen itself (no focus, no settings).
    explicit SoundOracle(AnimationManager* screen);

    // After a frame: "" when the mixer does what was asked, else the fault.
    std::string Check();

    // Tell the oracle after app->PauseGame(true, ...): the game's pause holds the audio that
    // plays now from then on, for as long as the primary screen stays paused.
    void GamePausedAudio();
    // Tell the oracle when the game starts a piece of music (Music::Play or FadeIn answered
    // true): started under the game's pause, it is its pause menu's and may play. Another
    // piece than the held one the oracle sees for itself; the same piece started again it
    // cannot tell from the held one resumed.
    void GameStartedMusic() { _heldMusic = false; }
    // Tell the oracle when the game sets the player's sound volume (a fade begun under a
    // higher volume may climb to it): without word, the volume is read at each check only.
    void SoundVolumeSet();
    // Tell the oracle when the game fades a sound in on a channel, with the fade's length and
    // the ticks read before the call: the mixer climbs in real time, and a fade that aims above
    // the player's volume shows as a climb too steep for it long before it passes the volume.
    void FadeInStarted(int channel, int ms, Uint32 since);
    // Between two checks, a look at a channel the game faded a sound in on: "" while its fade
    // climbs no higher and no steeper than the player's volume allows, else the fault. A sound
    // may be over long before the frame is (the mixer can play faster than real time, and its
    // fades go in real time): a game that waits a little into a fade sees it here.
    std::string CheckFadeIn(int channel);
    // Tell the oracle what a play for a listener answered (its channel, -1 when the library
    // refused it), and when a listener hears a sound's end (a cue, or the state change it
    // asked for): a refused play owes its listener that end. One listener is followed at a
    // time; a refusal for another follows that one instead.
    void PlayAnswered(int channel, const CueListener* listener);
    void EndCueHeard(const CueListener* listener);

    // Each rule can be left out (a test of one rule, a known fault being mended).
    void CheckVolumes(bool on) { _volumes = on; }
    void CheckPauses(bool on) { _pauses = on; }
    void CheckEndCues(bool on) { _endCues = on; }
    void CheckOwners(bool on) { _owners = on; }
    void CheckRefusedCues(bool on) { _refusedCues = on; }
    // Checks in a row a late cue or an orphaned sound may stand before it is reported
    // (2 unless set; at least 1).
    void SetGraceFrames(int frames) { _grace = frames < 1 ? 1 : frames; }

    SoundOracle(const SoundOracle&) = delete;
    SoundOracle& operator=(const SoundOracle&) = delete;

    // More mixer channels than the library ever makes (it stops at 50).
    static constexpr int kChannels = 64;

private:
    std::string CheckChannel(int n, bool held, const char* why);
    std::string FadeInFault(int n, Channel* c, int ceiling, int wanted);
    std::string CheckMusic(bool held, const char* why);
    std::string CheckMembers(AnimationManager* screen);
    std::string CheckOwedCues(AnimationManager* screen);
    // Counts a condition that holds now: true once it held in _grace checks in a row.
    bool Late(int& count, bool holds) {
        count = holds ? count + 1 : 0;
        return count >= _grace;
    }

    WatchedScreen _watched;
    bool _volumes = true;
    bool _pauses = true;
    bool _endCues = true;
    bool _owners = true;
    bool _refusedCues = true;
    int _grace = 2;
    bool _audioHeld = false;
    // What played when the game paused its audio, for as long as it goes on playing.
    bool _heldPlay[kChannels] = {};
    unsigned int _heldStarts[kChannels] = {};
    bool _heldMusic = false;
    const Mix_Music* _heldPiece = nullptr;  // the piece the library had started then
    bool _musicSettingSeen = false;

    // Per channel (the null channel last): the late-cue count, and the owner of the sound
    // that plays there with the chunk it played when the owner was last seen.
    int _lateCue[kChannels + 1] = {};
    // Each channel's count of starts at the last check: a sound started and ended since is
    // late from its own end, not from the end of the one before it.
    unsigned int _starts[kChannels] = {};
    // The highest player's sound volume since the last check, and, per channel, the count of
    // starts its ceiling is for, the highest volume a fade-in there may climb to, and whether
    // it played at the last check.
    int _volumeSince = -1;
    unsigned int _ceilingStarts[kChannels] = {};
    int _ceiling[kChannels] = {};
    bool _ceilingPlaying[kChannels] = {};
    // Per channel, the fade-in the game told of: the count of starts it is for, its length (0:
    // none), the ticks before it began and the player's sound volume then.
    unsigned int _fadeStarts[kChannels] = {};
    int _fadeMs[kChannels] = {};
    Uint32 _fadeSince[kChannels] = {};
    int _fadeVolume[kChannels] = {};
    // Cues go out in the primary screen's frame: none is due while the application has none.
    bool _cuesGoOut = true;
    int _orphaned[kChannels] = {};
    const CueListener* _owner[kChannels] = {};
    Lifeline::Watch _ownerAlive[kChannels];
    const Mix_Chunk* _ownerChunk[kChannels] = {};

    // The options dialog's slider preview: the dialog, its channel and chunk.
    const CastMember* _previewDialog = nullptr;
    Lifeline::Watch _previewOwner;
    int _previewChannel = -1;
    const Mix_Chunk* _previewChunk = nullptr;
    int _previewOrphaned = 0;

    // The listener refused plays owe their end cues, how many, and the checks in a row it
    // has waited where the cues go out.
    const CueListener* _owedListener = nullptr;
    Lifeline::Watch _owedListenerAlive;
    int _owedCues = 0;
    int _owedChecks = 0;

    // This check's cue listeners of every channel, kept for its capacity.
    std::vector<const CueListener*> _listeners;
    // Scripted sprites at rest that are no channel's listener: (sprite, state, checks in a
    // row, whether the state waits for its sound's end); two lists swapped each check.
    struct Waiting {
        const CastMember* sprite;
        int state;
        int count;
        bool waits;
    };
    std::vector<Waiting> _waiting;
    std::vector<Waiting> _waitingNext;
};

}  // namespace tyvo::test
