// The command oracle: after a game gave a sprite a command (inside a hook or anywhere
// else) and the library's step that called the hook has returned, the sprite's state
// must show the command, or the command is one the documentation says is refused there.
// It reads the state only (and what its caller heard in the sprite's DoState hook); it
// neither steps the sprite nor calls the game.
#pragma once

#include <string>

class Cast;
class CastMember;
class Script;

namespace tyvo::test {

// A command a game gives a sprite, with the arguments the state is to show.
struct GivenCommand {
    enum Kind {
        ScaleTo,          // scale (and scaleY, 0 for the same) as the target of a running scale
        FadeIn,           // alpha as the target of a fade up
        FadeOut,          // alpha as the target of a fade down
        FadeHide,         // a fade down to 0 that hides at its end
        FadeStop,         // no fade
        MoveTo,           // (x, y) as the target of a running move
        SetVelocity,      // a running motion (with a speed other than 0)
        ResetVelocity,    // no motion
        NewFrameSequence, // frames, as GetFrameSequenceString reads it ("None" for none)
        ChangeState,      // state as the sprite's state (unless its state lock is set, or the
                          // sprite has run that state since: see StateBegins)
        CancelDragging,   // no drag, and the cast holds none of this sprite
        Show,             // shown (unless it has no cast or an empty rectangle, or its blink has
                          // hidden it since: see BlinkShowsOrHides)
        Hide,             // hidden (unless its blink has shown it since)
        SetCast,          // in cast (null: in none)
    };
    explicit GivenCommand(Kind kind) : kind(kind) {}
    Kind kind;
    float scale = 1.0f, scaleY = 0.0f;
    int alpha = 255;
    int x = 0, y = 0;
    int state = 0;
    std::string frames;
    Cast* cast = nullptr;
    // Since the command was given: ChangeState, the sprite's DoState has begun the state;
    // Show and Hide, the sprite's blink has shown or hidden it.
    bool ran = false;
    // SetCast given to a dialog as it is shown: the cast the show puts the dialog in once
    // the hook returns (see ShowPlacesInScreenCast).
    Cast* showPlacesIn = nullptr;
};

// Call as a sprite's DoState(state) begins, for each command given to it before: a
// ChangeState to that state is then done, whatever that state's own work asks for next.
// That work may move the sprite on at once (a dialog's state 0 asks for its state 1 as it
// runs), and the state it leaves reads just as it would had a step put another state in
// place of the command before it ran: only the DoState hook tells the two apart.
void StateBegins(GivenCommand& command, int state);
// Call when a step of a sprite's blink (its DoBlinkState) has shown or hidden it, for each
// Show or Hide given to it before: a running blink shows and hides its sprite in turn, and
// a game's Show or Hide holds only until the blink's next step.
void BlinkShowsOrHides(GivenCommand& command);

// True while a shown sprite hears (OnAlpha) the last alpha of a fade that hides it: the
// fade's end hides it once the hook returns, so a Show given there does not hold (the
// documentation says so; the oracle is not to expect it).
bool EndingFadeHides(CastMember* sprite);

// True while a dialog is being shown, up to the show's last step, which shows it: a Hide
// the game gives in the hooks the show calls (OnAlpha, OnMove, the attach) does not hold
// (the documentation says so; the oracle is not to expect it).
bool ShowUnderWay(CastMember* sprite);

// True while a dialog that has a fade-in time is being shown, up to the fade-in its show
// starts: that fade-in takes the place of a fade the game asks for in the hooks the show
// calls (OnAlpha), so the oracle is not to expect such a fade (the documentation says so).
bool ShowFadesInAfter(CastMember* sprite);

// True while the sprite is hidden: a fade asked of it now is refused, and nothing of it is
// left for a later step to keep. Whatever shows the sprite afterwards (its blink's next
// step) shows it at the alpha it stood at, not fading, so the oracle is not to expect such a
// fade; one asked while the sprite is shown is expected, and its loss still reported.
bool RefusesFade(CastMember* sprite);

// True while a dialog's closing with a fade-out blocks its fades: from the closing's start
// (a button, Enter, Escape, the time-out) until the dialog is shown again. A fade asked of
// it then (in the OnAlpha of the closing's fade-out, its last step included, or anywhere
// after) is refused, and the closing fades it out and takes it out of its cast all the
// same (the documentation says so); the oracle is not to expect such a fade. One asked of
// a dialog that is not closing is expected, and its loss still reported.
bool ClosingBlocksFades(CastMember* sprite);

// Call as a SetCast is given to a sprite. A dialog being shown, up to the step that places
// it, is then put by its show in the cast its screen shows, whatever cast the game gave it
// in the hooks the show calls before (OnAlpha as the show sets its alpha, SetMembersDirty as
// it paints its items, the attach); the documentation says so. The oracle then also takes
// the dialog standing in that cast (the one its screen shows as the command is given). A
// SetCast given to any other sprite, or to a dialog once it is shown, is expected as given.
void ShowPlacesInScreenCast(GivenCommand& command, CastMember* sprite);

// The name of a command, for messages ("ScaleTo", "FadeIn", ...).
const char* CommandName(GivenCommand::Kind kind);

// Empty when the sprite's state shows the command (or a refusal the documentation names
// for it: a fade asked of a hidden sprite, a state change while the state is locked; a
// fade to the alpha the sprite stands at, over at once; a state the sprite has run since);
// otherwise one line saying what the state shows instead. A NewFrameSequence command
// needs an image sprite.
std::string CommandShows(CastMember* sprite, const GivenCommand& command);

// The same for ChangeState(state, delay) given to a script (a screen's script or the
// shell): empty when the script is in that state, or has already gone on from it (the
// change fired and its state asked for the next one), or its state is locked; otherwise
// one line saying which state the script is in instead.
std::string ScriptShows(Script* script, int state);

}  // namespace tyvo::test
