// The oracles' hook-up: the command oracle's bookkeeping of what the game asked of its
// sprites and scripts inside its hooks, read once the library's step that called the hook is
// over, and the frame oracle's check of every frame.
#pragma once

#include "game/Process.h"

namespace gamefuzz { class GameListener; }

#include "app/Framework.h"
#include "foundation/WatchedPtr.h"
#include "stage/CastMember.h"
#include "stage/Script.h"

#include "support/CommandOracle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gamefuzz {

// A command the game gave inside a hook, waiting for the library's step that called the
// hook to return. The game's hooks and listener calls count as steps (Step below): a
// command given at a call depth d is read once the depth is back below d - 1, that is,
// when the call that called the hook is over; what the frame calls from no step of the
// game's is read at the frame's end.
struct Expected {
    Lifeline::Watch life;
    CastMember* sprite = nullptr;
    Script* script = nullptr;
    tyvo::test::GivenCommand command{tyvo::test::GivenCommand::Show};
    int state = 0;  // a script's
    bool entered = false;  // the script has run that state since (and may have left it)
    int depth = 0;
    std::string row;
};
extern std::vector<Expected> g_expected;
extern int g_depth;
extern std::string g_answering;  // the row whose call the game is answering

void CheckExpected(int depth);

// A refused drag is over for its listener too by the frame's end: it heard the end, and no
// start after. (The end is owed only for a drag under way of a sprite still draggable: the
// refusal forgets any other start the listener heard.)
void CheckRefusedDrags();

// One call of the game's (a hook or a listener call) under way; the game answers on the
// main thread only, so only calls there count.
struct Step {
    Step() : main(OnMain()) {
        if (main) ++g_depth;
    }
    ~Step() {
        if (!main) return;
        --g_depth;
        if (!g_expected.empty()) CheckExpected(g_depth + 2);
    }
    const bool main;
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
};

// Forgets what was expected of one object (a later command to it takes the place of an
// earlier one), or of every object (a command or a deletion that moves many at once).
void Forget(const void* object);

// A refused drop sends the sprite home (HandleMouseCanceled): a move the game gave it in the
// release's earlier hooks (a receiver's or the input catcher's, as Dragged's own) is
// replaced by that move home, as the call-out table says of Dragged answering false.
void ForgetMove(const CastMember* sprite);

// What is expected of one object, taken out for a step of the library's own that may answer
// it with a command of its own (a later request that replaces the game's), and put back
// when that step asked for nothing and the game asked nothing new of the object meanwhile.
std::vector<Expected> TakeExpected(const void* object);
void PutBackExpected(std::vector<Expected> taken, const void* object);

// What is now expected of a sprite, or of a script, in place of what was.
void Expect(CastMember* sprite, const tyvo::test::GivenCommand& command);
void ExpectState(Script* script, int state);

// A script's DoState has begun: a state asked of it is shown, even when that state's own
// work moves the script on before the command is read (the shell's game-ending state goes
// straight on to the menu's).
void StateEntered(const Script* script, int state);

// The same for a sprite's own state script: a dialog's state 0 asks for its state 1 at once.
void StateEntered(const CastMember* sprite, int state);

// A step of a sprite's blink has shown or hidden it: a Show or Hide given to it before
// (at a depth of at most the blink step's own) held until then.
void BlinkStepped(const CastMember* sprite, int depth);

// The frame, sound and time oracles on the game's application, each of their rules on unless
// TYVO_GAME_FUZZ_KNOWN names it.
void WatchFrames(Framework* app);
// The game paused with its audio (Framework::PauseGame(true, ...)): the sound oracle holds
// every channel and the music silent while the screen stays paused.
void GamePausedAudio();
// The game started a piece of music: under its pause, its pause menu's.
void GameStartedMusic();
// The game set the player's sound volume: a fade begun before may climb to it.
void GameSetSoundVolume();
// A play for the listener answered (its channel; -1: it did not play, and the sound oracle
// holds its end cue owed all the same, at one of the next frames).
void SoundPlayed(int channel, GameListener* listener);
// A sound faded in on the channel (its fade's length, the ticks before it began): the game
// lets the mixer into the fade, where the sound oracle sees a climb aimed above the volume.
void SoundFadedIn(int channel, int ms, uint32_t since);
// The listener heard a sound's end (a cue, or the state change it asked for).
void SoundCueHeard(const GameListener* listener);

// The frame is over: what the game asked for in its calls shows, and so does the screen; the
// mixer plays what the game and the player asked for, and the screen's pause holds its time.
void CheckFrame();

}  // namespace gamefuzz
