// A check of what a screen's pause does to time, beside the frame oracle's progress rule
// (which checks that what runs ends in time; this one checks that what a pause holds
// stands). Build one over a screen (or over the application, whose primary screen it
// follows) and call Check() after every frame: it answers an empty text while all is well,
// else a text naming the first fault it found.
//
// Four rules:
// - Timers. While the screen is paused, no started timer of the screen counts down (nor
//   expires); after the pause each goes on from where it stood: in the first check after
//   it, it has counted no more than the screen time that passed since the last check. A
//   timer counts the clock up to the moment the pause was asked for: one that stood at
//   the pause's first check where it stood at the check before had not counted that
//   frame yet (the pause came before the screen's frame, once the clock had moved on),
//   and may count that frame's time as well. A pause that ended after one check and
//   began again before the next is a new one: the timer counted the frame between.
// - Members. While the screen is paused, no pauseable member of its cast moves on: its
//   own frame time, which every behaviour and scheduled state change of it runs on,
//   stands.
// - Script. While the screen is paused, a change its script was waiting for at the last
//   check before the pause does not fire (a change asked for during the pause, which
//   replaces it, runs on its own delay).
// - Leftovers. A pause ends with what asked for it: a screen still paused once the cast it
//   was paused over has gone and its script has moved on to another state (the way back to
//   the menu, a new round, a new level) is a fault. A cast the game deletes or swaps itself
//   under its pause, in the script's same state or on a screen without a script, leaves
//   the pause to the game until it ends, whatever the script does next. A member's tooltip
//   still shown (and not fading out) once its member was hidden is a fault too.
//
// A game that adjusts a paused timer itself (Timer::Subtract) is read as the timer
// counting down: leave the timers' rule out for such a game.
#pragma once

#include "foundation/Lifeline.h"
#include "support/WatchedScreen.h"

#include <cstdint>
#include <string>
#include <vector>

class AnimationManager;
class CastMember;
class Framework;
class Timer;

namespace tyvo::test {

class TimeOracle {
public:
    // Watches one screen (primary or nested) while it lives.
    explicit TimeOracle(AnimationManager* screen);
    // Watches the application's primary screen, whichever it is at each check.
    explicit TimeOracle(Framework* app);

    // After a frame: "" when the pause holds what it should, else the fault.
    std::string Check();

    void CheckTimers(bool on) { _timers = on; }
    void CheckMembers(bool on) { _members = on; }
    void CheckScript(bool on) { _script = on; }
    void CheckLeftovers(bool on) { _leftovers = on; }
    // Checks in a row a pause may outlive its cast, or a tooltip its member's showing,
    // before it is reported (2 unless set; at least 1).
    void SetGraceFrames(int frames) { _grace = frames < 1 ? 1 : frames; }

    TimeOracle(const TimeOracle&) = delete;
    TimeOracle& operator=(const TimeOracle&) = delete;

private:
    std::string CheckTimersOf(AnimationManager* screen, bool paused);
    std::string CheckMembersOf(AnimationManager* screen, bool paused);
    std::string CheckScriptOf(AnimationManager* screen, bool paused);
    std::string CheckLeftoverOf(AnimationManager* screen, bool paused);
    std::string CheckTooltipsOf(AnimationManager* screen);
    void ForgetPauseCast();

    WatchedScreen _watched;
    bool _timers = true;
    bool _members = true;
    bool _script = true;
    bool _leftovers = true;
    int _grace = 2;

    const AnimationManager* _lastScreen = nullptr;
    bool _wasPaused = false;
    // When the pause seen at the last check began (the screen's time).
    uint32_t _pausedAt = 0;
    uint32_t _lastNow = 0;

    // Each started timer's time left at the last check; two lists swapped each check.
    struct TimerSeen {
        const Timer* timer;
        Lifeline::Watch alive;
        int remaining;
        // Under a pause: the clock time before it that the timer had not counted yet.
        int owed;
    };
    std::vector<TimerSeen> _seenTimers;
    std::vector<TimerSeen> _seenTimersNext;

    // Each pauseable member's frame time when the pause was first seen.
    struct MemberSeen {
        const CastMember* member;
        uint32_t time;
    };
    std::vector<MemberSeen> _seenMembers;

    // The change the screen's script was waiting for when the pause was first seen: the
    // script, the moment it was asked for (a later request moves it) and its target.
    const void* _heldScript = nullptr;
    uint32_t _heldAskedAt = 0;
    int _heldState = -1;

    // The cast the pause was first seen over, and the checks it has outlived it.
    const void* _pauseCast = nullptr;
    Lifeline::Watch _pauseCastAlive;
    // The screen's script and its state at the pause's first look (or, on a screen without
    // one, when one is set under the pause): a pause outlives what asked for it only once
    // that script moved on to another state (the way back to the menu, a new round); a cast
    // the game deleted or swapped in its own state, or with no script, is its own.
    const void* _pauseScript = nullptr;
    Lifeline::Watch _pauseScriptAlive;
    int _pauseState = -1;
    int _outlived = 0;
    // The game changed the pause's cast itself (the script where the pause found it, or
    // none): the pause is the game's until it ends, whatever the script does next.
    bool _pauseGameOwned = false;

    // Members whose tooltip stays up while they are hidden, with the checks in a row; two
    // lists swapped each check.
    struct Leftover {
        const CastMember* member;
        int count;
    };
    std::vector<Leftover> _tooltips;
    std::vector<Leftover> _tooltipsNext;
};

}  // namespace tyvo::test
