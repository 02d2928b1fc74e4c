#include "stage/Script.h"

#include "app/Framework.h"
#include "foundation/CallOut.h"

namespace {

// A script's state may end the script, its cast or its screen, never the application: the
// screen's frame goes on after it (the fades, the pointer's events, the render) on what the
// application owns. Watched only when a state is told, or a sub-script runs.
constexpr StepRule kSubScriptKeepsApplication{"Script::DoScript (a sub-script's) deleted the application",
                                              kQuitInsteadOfDeletingTheApplication};
constexpr StepRule kDoStateKeepsApplication{"Script::DoState deleted the application", kQuitInsteadOfDeletingTheApplication};

}  // namespace

Script::Script(GameTime* clock) : Debug("Script"), _clock(clock) {}

Script::~Script() {}

void Script::DoState(int) {}

void Script::DoScript(unsigned int now) {
    // The sub-script's state may delete this script (a panel closing its whole screen).
    if (Script* sub = _subScript.get()) {
        const Lifeline::Watch app = WatchOf(Framework::GetApp());
        if (!CallOut(
                [&] {
                    sub->DoScript(now);
                    CheckKept(app, StepSite(kSubScriptKeepsApplication));
                },
                this))
            return;
    }
    _now = now;
    if (_heldByPause || _delay < 1 || now - _requestedAt < static_cast<uint32_t>(_delay)) return;
    _locked = false;
    _prevState = _changeFrom;
    _state = _nextState;
    _nextState = -1;
    _delay = 0;
    // Last: a request made by DoState is seen by the next frame at the earliest, and the
    // state may delete this script.
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    CallOutLast([&] {
        DoState(_state);
        CheckKept(app, StepSite(kDoStateKeepsApplication));
    });
}

int Script::GetState() { return _state; }

int Script::GetPrevState() { return _prevState; }

int Script::GetNextState() { return _nextState; }

void Script::ChangeState() { ChangeState(-1, 1); }

void Script::ChangeState(int state) { ChangeState(state, 1); }

void Script::ChangeState(int state, int delay) {
    if (_locked) return;
    if (_delay < 1) _changeFrom = _state;
    _nextState = state == -1 ? _state + 1 : state;
    _state = _nextState;
    _delay = delay;
    _requestedAt = _now;
    _heldByPause = false;
}

void Script::ChangeStateLock(bool locked) { _locked = locked; }

void Script::SameState() { ChangeState(_state, 1); }

void Script::SameState(int delay) { ChangeState(_state, delay); }

void Script::SetState(int state) { _state = state; }

void Script::PositionCursor() {}

void Script::UserActivity(int, int, unsigned int) {}

bool Script::KeyDown(SDLKey key, SDLMod mod, unsigned short character, bool alphanumeric) {
    if (Script* sub = _subScript.get()) CallOutLast([&] { sub->KeyDown(key, mod, character, alphanumeric); });
    return false;
}

bool Script::KeyUp(SDLKey key, SDLMod mod, unsigned short character, bool alphanumeric) {
    if (Script* sub = _subScript.get()) CallOutLast([&] { sub->KeyUp(key, mod, character, alphanumeric); });
    return false;
}

bool Script::LoadMenuResources(bool) { return false; }

void Script::AdjustPauseTime(unsigned int ms) {
    if (Script* sub = _subScript.get()) sub->AdjustPauseTime(ms);
    if (_delay > 0) _requestedAt += ms;
}

void Script::ScreenPaused(bool paused) {
    if (Script* sub = _subScript.get()) sub->ScreenPaused(paused);
    _heldByPause = paused && _delay > 0;
}

void Script::SetSubScript(Script* sub) { _subScript = sub; }
