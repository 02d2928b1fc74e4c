// A check of what a screen shows against what its state says it should show, for tests,
// the demo's soak and the fuzzer. Build one over a screen (or over the application, whose
// primary screen it follows) and call Check() after every frame's Render: it answers an
// empty text while all is well, else a text naming the first fault it found.
//
// Three rules:
// - Pixels. The screen's painted surface equals a full repaint of its current cast, made
//   afresh in a canvas of the oracle's own: the fill colour, the background, every visible
//   member from the back to the front with the fade overlay at the fade plane, and the
//   cursor on the primary screen. Areas already queued for the next frame (the screen's
//   and the cast's dirty lists, dirty members) are left out, as are frames where a screen
//   transition or the low-detail fade draws from what the screen showed before. A
//   mismatch names the first rectangle that differs, the colours at its first pixel and
//   the members over it: a stale picture left behind, or a member missing from the screen.
// - No dark screen without a reason. A transition that has ended (or was deleted) leaves
//   the screen fully shown (master alpha 255); a screen fade that has ended leaves the
//   screen no darker than its target; the cast's overlay stands at the screen's master
//   alpha. (Which picture a transition leaves as the background is its kind's affair: a
//   game's kind may leave the background alone.)
// - Progress. Every scheduled state change (the screen's script and its sub-scripts, each
//   member's own state script, animation scripts included), every member's time cue, move
//   over a time, fade, scale and turn, and every screen fade and transition ends in the
//   frame its time runs out, or within a few frames more (on a screen with no cast the
//   screen's fade and transition wait, as the screen does, for the next cast); a change
//   asked for with a delay below 1 must still fire.
//
// The oracle costs a game nothing: it lives in the test tree only. Check paints every
// member again, so game code in a member's Paint runs once more; such code can ask
// FrameOracle::Checking() and stay silent meanwhile.
#pragma once

#include "foundation/Lifeline.h"
#include "support/WatchedScreen.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

class AnimationManager;
class Canvas;
class Cast;
class CastMember;
class Framework;
class Script;

namespace tyvo::test {

class FrameOracle {
public:
    // Watches one screen (primary or nested) while it lives.
    explicit FrameOracle(AnimationManager* screen);
    // Watches the application's primary screen, whichever it is at each check.
    explicit FrameOracle(Framework* app);
    ~FrameOracle();

    // After a frame's Render: "" when the screen shows what its state says, else the fault.
    std::string Check();

    // Each rule can be left out (a test of one rule, a screen drawn partly outside the cast).
    void CheckPixels(bool on) { _pixels = on; }
    void CheckDarkness(bool on) { _darkness = on; }
    void CheckProgress(bool on) { _progress = on; }
    // Checks in a row in which a behaviour may stand past its time before it is reported
    // (2 unless set; at least 1).
    void SetGraceFrames(int frames) { _grace = frames < 1 ? 1 : frames; }

    // True while a Check repaints the screen's members.
    static bool Checking();

    FrameOracle(const FrameOracle&) = delete;
    FrameOracle& operator=(const FrameOracle&) = delete;

private:
    std::string CheckPixelsOf(AnimationManager* screen);
    std::string CheckDarknessOf(AnimationManager* screen);
    std::string CheckProgressOf(AnimationManager* screen);
    // Counts a behaviour that stands past its time; the fault once it did so in _grace
    // checks in a row.
    std::string Overdue(const void* who, int kind, uint32_t since, const std::string& what);
    std::string CheckScript(Script* script, int depth, bool paused);

    WatchedScreen _watched;
    bool _pixels = true;
    bool _darkness = true;
    bool _progress = true;
    int _grace = 2;

    // The fresh repaint, kept for its surface.
    Canvas* _fresh = nullptr;

    // What the darkness rule remembers between checks.
    const AnimationManager* _lastScreen = nullptr;
    bool _sawTransition = false;
    bool _sawFade = false;

    // Behaviours past their time: (who, kind, since) -> checks in a row.
    std::map<std::tuple<const void*, int, uint32_t>, int> _overdue;
    std::map<std::tuple<const void*, int, uint32_t>, int> _overdueNext;
};

}  // namespace tyvo::test
