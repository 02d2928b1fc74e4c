#include "support/TimeOracle.h"

#include "support/FormatText.h"
#include "app/Framework.h"
#include "foundation/Timer.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/CastMemberTooltip.h"
#include "stage/Script.h"


namespace tyvo::test {

namespace {

// A member's frame time, read through a pointer to the protected member.
struct MemberFields : CastMember {
    static constexpr uint32_t CastMember::*curTime = &MemberFields::_curTime;
    static constexpr WatchedPtr<CastMemberTooltip> CastMember::*tooltip = &MemberFields::_tooltip;
    static constexpr bool CastMember::*tooltipFadingOut = &MemberFields::_tooltipFadingOut;
};

// A script's pending change, read through pointers to the protected members.
struct ScriptFields : Script {
    static constexpr int32_t Script::*delay = &ScriptFields::_delay;
    static constexpr uint32_t Script::*requestedAt = &ScriptFields::_requestedAt;
    static constexpr bool Script::*heldByPause = &ScriptFields::_heldByPause;
};

// A fault as the time oracle reports it.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    return "time oracle: " + FormatText(format, args...);
}

std::string Named(CastMember* m) {
    const std::string name = m->GetName();
    return name.empty() ? "of type " + std::to_string(m->GetClassMemberType()) : name;
}

}  // namespace

TimeOracle::TimeOracle(AnimationManager* screen) : _watched(screen) {}

TimeOracle::TimeOracle(Framework* app) : _watched(app) {}

std::string TimeOracle::Check() {
    AnimationManager* screen = _watched.Get();
    if (screen == nullptr) return "";
    if (screen != _lastScreen) {
        // Another screen: nothing seen before holds for it.
        _lastScreen = screen;
        _wasPaused = false;
        _seenTimers.clear();
        _seenMembers.clear();
        _heldScript = nullptr;
        ForgetPauseCast();
    }
    const bool paused = screen->PauseMode();
    // A pause that began at another moment than the one seen at the last check: that one
    // ended in between and this is another (resumed after the last check, paused again
    // before this one, with the screen's frame run between the two). What ran between them
    // was free to move on, so this is the new pause's first check.
    const uint32_t pausedAt = screen->GetNow() - screen->GetElapsedTimePaused();
    if (paused && _wasPaused && pausedAt != _pausedAt) {
        _wasPaused = false;
        ForgetPauseCast();
    }
    std::string fault;
    if (_timers) fault = CheckTimersOf(screen, paused);
    if (fault.empty() && _members) fault = CheckMembersOf(screen, paused);
    if (fault.empty() && _script) fault = CheckScriptOf(screen, paused);
    if (fault.empty() && _leftovers) fault = CheckLeftoverOf(screen, paused);
    if (fault.empty() && _leftovers) fault = CheckTooltipsOf(screen);
    _wasPaused = paused;
    _pausedAt = pausedAt;
    _lastNow = screen->GetNow();
    return fault;
}

std::string TimeOracle::CheckTimersOf(AnimationManager* screen, bool paused) {
    // The screen time since the last check: all a timer may have counted since then.
    const int passed = static_cast<int>(screen->GetNow() - _lastNow);
    std::string fault;
    _seenTimersNext.clear();
    for (Timer* t : screen->GetTimers()) {
        // A timer paused on its own stands as well: it is wound on by no one under the pause.
        if (t == nullptr || !t->Started()) continue;
        const int remaining = t->GetTimeRemaining();
        int owed = 0;
        for (const TimerSeen& seen : _seenTimers) {
            if (seen.timer != t || !seen.alive.Alive()) continue;
            // The pause's first check: a timer still where it stood at the last check did
            // not count this frame before the pause came; the clock time since is its own.
            if (paused && !_wasPaused) owed = remaining == seen.remaining ? passed : 0;
            if (paused && _wasPaused) owed = seen.owed;
            if (!fault.empty()) continue;
            // Under the pause, and in the first check once it ended, from where it stood.
            if (paused && _wasPaused && remaining < seen.remaining)
                fault = Format("timer %d of the paused screen counts down: %d ms left, %d at the last check", t->GetID(),
                               remaining, seen.remaining);
            else if (!paused && _wasPaused && remaining < seen.remaining - passed - seen.owed)
                fault = Format("timer %d jumped at the end of the pause: %d ms left, %d when the pause ended and only "
                               "%d ms have passed since (%d before it, not counted yet)",
                               t->GetID(), remaining, seen.remaining, passed, seen.owed);
        }
        _seenTimersNext.push_back({t, t->Watched(), remaining, owed});
    }
    _seenTimers.swap(_seenTimersNext);
    return fault;
}

std::string TimeOracle::CheckMembersOf(AnimationManager* screen, bool paused) {
    Cast* cast = screen->GetCast();
    if (!paused || cast == nullptr) {
        _seenMembers.clear();
        return "";
    }
    const std::vector<CastMember*>& members = *cast->GetCastMembers();
    if (!_wasPaused) {
        // The pause's first check: where each pauseable member stands. A member that comes
        // in later (the menu built under the pause, another cast set) joined the pause
        // under way, with nothing to keep.
        _seenMembers.clear();
        for (CastMember* m : members)
            if (m->Pauseable()) _seenMembers.push_back({m, m->*MemberFields::curTime});
        return "";
    }
    for (size_t i = 0; i < members.size(); ++i) {
        CastMember* m = members[i];
        // A member stands with its own screen: the cast may be shown (and its members
        // stepped) by another screen, one made after the pause began, say.
        AnimationManager* own = m->GetAnimationManager();
        if (!m->Pauseable() || (own != nullptr && own != screen && !own->PauseMode())) continue;
        // Mostly in the same place of the list as at the pause's start.
        const MemberSeen* seen = i < _seenMembers.size() && _seenMembers[i].member == m ? &_seenMembers[i] : nullptr;
        for (size_t j = 0; seen == nullptr && j < _seenMembers.size(); ++j)
            if (_seenMembers[j].member == m) seen = &_seenMembers[j];
        // A member that came in during the pause has nothing to keep.
        if (seen == nullptr) continue;
        const uint32_t now = m->*MemberFields::curTime;
        // Stepped on another screen's clock: the cast is shown (and stepped) by a screen
        // the pause does not hold as well, one made after it began, say.
        if (now != seen->time && now == screen->GetNow())
            return Format("the pauseable member %s moves on under the pause: its frame time went from %u to %u",
                          Named(m).c_str(), seen->time, now);
    }
    return "";
}

std::string TimeOracle::CheckScriptOf(AnimationManager* screen, bool paused) {
    Script* script = screen->GetScript();
    if (script == nullptr) {
        _heldScript = nullptr;
        return "";
    }
    const bool pending = script->*ScriptFields::delay > 0;
    const uint32_t askedAt = script->*ScriptFields::requestedAt;
    if (!paused) {
        // Before the pause, at the last check: the change it will hold, if one waits. One
        // asked for between this check and the pause is not counted as held.
        _heldScript = pending ? script : nullptr;
        _heldAskedAt = askedAt;
        _heldState = script->GetNextState();
        return "";
    }
    // Another script, or a change asked for since: nothing held any more. A request in
    // the same frame as the one before it reads the same time; the script's own note that
    // a request replaced the held change tells the two apart (a script that never held the
    // change at all is then given the benefit of the doubt).
    if (_heldScript != script || askedAt != _heldAskedAt || !(script->*ScriptFields::heldByPause))
        _heldScript = nullptr;
    if (_heldScript == nullptr || pending) return "";
    _heldScript = nullptr;
    return Format("the script's change to state %d, asked for before the pause, fired under it (now in state %d)",
                  _heldState, script->GetState());
}

std::string TimeOracle::CheckLeftoverOf(AnimationManager* screen, bool paused) {
    Cast* cast = screen->GetCast();
    if (!paused) {
        ForgetPauseCast();
        return "";
    }
    Script* script = screen->GetScript();
    if (_pauseCast == nullptr) {
        // The pause's first check: the cast it holds (none: the next one set).
        if (cast == nullptr) return "";
        _pauseCast = cast;
        _pauseCastAlive = cast->Watched();
        _pauseScript = script;
        _pauseScriptAlive = script != nullptr ? script->Watched() : Lifeline::Watch();
        _pauseState = script != nullptr ? script->GetState() : -1;
        return "";
    }
    // Only the screen's script moves a paused screen on to another cast of the library's
    // choosing (the shell's way back to the menu, a new round). A cast gone before that, with
    // the script where the pause found it or with none (never set, or deleted by the game),
    // went at the game's own hand: the pause is the game's until it ends, and so is what the
    // script does under it next (the game may move it on itself, into a state that waits for
    // a cast it no longer has). A script set under the pause while its cast stands is the
    // pause's from then on.
    if (script != nullptr && (_pauseScript == nullptr || !_pauseScriptAlive.Alive())) {
        _pauseScript = script;
        _pauseScriptAlive = script->Watched();
        _pauseState = script->GetState();
    }
    const bool movedOn = _pauseScript != nullptr && script == _pauseScript && _pauseScriptAlive.Alive() &&
                         script->GetState() != _pauseState;
    const bool castGone = cast != _pauseCast || !_pauseCastAlive.Alive();
    if (castGone && !movedOn) _pauseGameOwned = true;
    const bool outlived = movedOn && castGone && !_pauseGameOwned;
    _outlived = outlived ? _outlived + 1 : 0;
    if (_outlived < _grace) return "";
    return Format("the screen's pause outlives the cast it was paused over: %s now, the script in state %d",
                  cast == nullptr ? "no cast" : "another cast", script != nullptr ? script->GetState() : -1);
}

void TimeOracle::ForgetPauseCast() {
    _pauseCast = nullptr;
    _pauseScript = nullptr;
    _pauseCastAlive = Lifeline::Watch();
    _outlived = 0;
    _pauseGameOwned = false;
}

std::string TimeOracle::CheckTooltipsOf(AnimationManager* screen) {
    Cast* cast = screen->GetCast();
    std::string fault;
    _tooltipsNext.clear();
    if (cast != nullptr) {
        for (CastMember* m : *cast->GetCastMembers()) {
            CastMemberTooltip* tip = (m->*MemberFields::tooltip).get();
            // Shown, and not on its way out, over a member that is not.
            if (tip == nullptr || m->IsVisible() || !tip->IsVisible() || tip->GetAlpha() <= 0 ||
                m->*MemberFields::tooltipFadingOut)
                continue;
            int count = 1;
            for (const Leftover& seen : _tooltips)
                if (seen.member == m) count = seen.count + 1;
            _tooltipsNext.push_back({m, count});
            if (count >= _grace && fault.empty())
                fault = Format("the tooltip of %s stays up after the member was hidden", Named(m).c_str());
        }
    }
    _tooltips.swap(_tooltipsNext);
    return fault;
}

}  // namespace tyvo::test
