// The commands a game gives at an answering call, to the object called or to another.
#pragma once

#include <cstddef>

namespace gamefuzz {

struct Ctx;

// Every command the game gives, by the number its answer names it with (the command byte
// modulo kCommands; scripts/game_fuzz_seeds.py writes the same numbers under the same
// meanings). Each is counted at its row as the counters' own (kCommand + the number).
enum GameCommand : int {
    // To one of the game's sprites (IsSpriteCommand).
    kHide = 0,       // hidden
    kShow,           // shown
    kFadeIn,         // faded in to opaque, telling the listener at the end
    kFadeOut,        // faded out to nothing, telling the listener at the end
    kMoveTo,         // moved to a point, in some time or none
    kSetCast,        // sent to one of the casts
    kChangeState,    // its state changed
    kSafeDelete,     // deleted by its cast
    kRemoveAll,      // its cast emptied
    kTimeCue,        // a time cue asked for
    kFrameSequence,  // a picture's frame sequence given, or taken away
    kStopLooping,    // a picture's loop stopped
    kLoop,           // a picture looped
    kImageResource,  // a picture given the game's shared sheet
    kCycle,          // a picture's frames cycled, with a cue at the end
    kScale,          // scaled, in some time or none
    kRotate,         // turned
    kBlink,          // blinking
    // To the game, its screens, dialogs, timer and shell.
    kPause = 18,        // the game paused (its audio not held), from its pause button or not
    kResume,            // the game resumed
    kScreenFadeIn,      // the screen faded in
    kScreenFadeOut,     // the screen faded out
    kScreenFadeTo,      // the screen faded to a level
    kScreenSetCast,     // the screen shows another cast
    kTransition,        // a transition of the game's own started on the screen
    kShowDialog,        // the game's dialog shown
    kDetachDialog,      // the game's dialog detached
    kShellState,        // the shell's state changed
    kQuitNow,           // the application quits
    kTimerStart,        // the game's timer started
    kTimerStop,         // the game's timer stopped
    kTimerPause,        // the game's timer paused
    kTimerResume,       // the game's timer resumed
    kTimerAdd,          // time added to the game's timer
    kSound,             // the game's sound played, telling the listener of its end
    kLoader,            // a loading thread of the game's own started
    kBuildBoard,        // the board built again on the call's cast
    kKeyNow,            // a key given to the screen
    kEmptyCast,         // the call's cast emptied
    kToOtherCast,       // a sprite sent to another cast than the call's
    kAnimScript,        // an animation script started on a picture
    kOfferUpdate,       // the shell's update offered
    kModeless,          // the game's dialog made modeless or modal
    kAccepts,           // whether the game's receiver takes a sprite dropped on it
    kDraggable,         // a sprite made draggable, or held down instead
    kToReceiver,        // a sprite handed to the receiver, gliding to it
    kScreenMode,        // full screen toggled
    kSoundState,        // a sound by name that changes the listener's state when it ends
    kSaveGame,          // a saved game written
    kCancelDrag = 49,   // to a sprite: its drag refused
    kFadeHide,          // to a sprite: faded out and hidden
    kDeleteTransition,  // the game's newest transition deleted
    kMoreControls,      // the layout dialog's next controls added to it
    kTakeIn,            // a sprite taken in by another cast as it stands
    kClearControls,     // the layout dialog emptied
    kSoundWaited,       // the game's sound played and waited out
    kAddText,           // a line of text added to the game's dialog
    kStoreLoader,       // the image store's pictures loaded on a loading thread
    // Of the game's sounds, music, volumes and pauses with their audio.
    kPauseAudio = 58,   // the game paused with its audio
    kResumeAudio,       // the game resumed with its audio
    kManySounds,        // many sounds at once
    kSoundFadeIn,       // a sound faded in by name
    kSoundsFadeOut,     // the sounds faded out, on one channel or all
    kInOrder,           // the next sound of a group, in order
    kMusic,             // the music played, faded in or faded out
    kVolume,            // the player's sound or music volume set
    kShowOptions,       // the menu's options dialog shown
    // Its own font.
    kGameFont = 67,     // a font of the game's own registered, or taken back
    kCommands
};

// The commands to one of the game's sprites: the byte after the command chooses it, 0 the
// sprite the call is about (if any), else one of the board.
constexpr bool IsSpriteCommand(int cmd) { return cmd <= kBlink || cmd == kCancelDrag || cmd == kFadeHide; }
// Those, and the other commands whose first value byte chooses the sprite they act on.
constexpr bool TargetsASprite(int cmd) {
    return IsSpriteCommand(cmd) || cmd == kAnimScript || cmd == kDraggable || cmd == kToReceiver || cmd == kTakeIn;
}

// Reads the command and its values from the input and gives it; counted at the row's slot.
void Command(const Ctx& c, size_t slot);

}  // namespace gamefuzz
