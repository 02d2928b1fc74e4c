#include "StepClock.h"

#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "stage/AnimationManager.h"

uint32_t StepClock::_step = 0;
uint32_t StepClock::_now = 1000;

namespace {

uint32_t TimeLine() { return StepClock::Now(); }

// The screens' tick source is set by their subclasses only.
struct TickSource : AnimationManager {
    static void Set(uint32_t (*source)()) { SetTickSource(source); }
};

}  // namespace

// The slow-motion value the base clock shares with every other clock is passed on as the
// library's own screen clock would, so that other clocks keep it; this clock itself does not
// slow down: the step already decides how fast game time moves.
StepClock::StepClock() : GameTime(Framework::GameSetting(&ConfigFileGame::testslow, 0)), _startTick(0) {}

// As the real clock: a running clock reads the time line itself until it is first
// stopped; a stopped span is left out once it starts again.
void StepClock::Start() {
    if (_running) return;
    _startTick = _now;
    _running = true;
}

void StepClock::Stop() {
    if (!_running) return;
    _accumulated += _now - _startTick;
    _running = false;
}

bool StepClock::Stopped() const { return !_running; }

uint32_t StepClock::Time() { return _running ? _now - _startTick + _accumulated : _accumulated; }

void StepClock::Use(uint32_t stepMs) {
    _step = stepMs;
    TickSource::Set(stepMs != 0 ? TimeLine : nullptr);
}
