#include "foundation/Timer.h"

#include "foundation/GameTime.h"
#include "foundation/TimerListener.h"
#include "stage/AnimationManager.h"

Timer::Timer(GameTime* clock, int id, AnimationManager* manager, TimerListener* listener)
    : Debug("Timer"), _clock(clock), _id(id), _listener(listener), _manager(manager) {}

Timer::~Timer() {
    if (_started) {
        _started = false;
        _paused = true;
        _startTime = 0;
        if (_listener != nullptr) _listener->TimerStopped(_id, Reported());
        _detach = true;
    }
    // Its screen would otherwise keep running a freed timer.
    if (_manager != nullptr) _manager->ForgetTimer(this);
}

uint32_t Timer::CountingTime() { return (_clock != nullptr ? _clock->Time() : 0u) - _pausedTotal; }

void Timer::Start(int ms, unsigned int tickMs) {
    if (_started) return;
    if (tickMs == 0) {
        DebugVar2(0, "Timer %d: a tick interval of 0 counts as 1 ms", _id);
        tickMs = 1;
    }
    _duration = _remaining = ms;
    _tickInterval = tickMs;
    _detach = false;
    if (_manager != nullptr) _manager->AttachTimer(this);
    _started = true;
    _paused = false;
    if (_listener != nullptr) _listener->TimerStarted(_id, Reported());
}

void Timer::Restart() {
    Stop(true);
    Start(_duration, _tickInterval);
}

void Timer::Stop(bool silent) {
    if (!_started) return;
    _started = false;
    _paused = true;
    _startTime = 0;
    if (silent) return;
    if (_listener != nullptr) _listener->TimerStopped(_id, Reported());
    _detach = true;
}

// An adjustment before the first counted frame would be lost when that frame takes the
// start time, so a running timer takes it now instead.
void Timer::Add(unsigned int ms, bool clamp) {
    if (_started && _startTime == 0) _lastTick = _startTime = CountingTime();
    const int32_t before = _remaining;
    _remaining = static_cast<int32_t>(static_cast<uint32_t>(_remaining) + ms);
    if (clamp && static_cast<uint32_t>(_remaining) > static_cast<uint32_t>(_duration)) _remaining = _duration;
    if (_startTime != 0) _startTime += static_cast<uint32_t>(_remaining - before);
    if (_listener != nullptr) _listener->TimerAdjusted(_id, Reported());
}

void Timer::Subtract(unsigned int ms, bool clamp) {
    if (_started && _startTime == 0) _lastTick = _startTime = CountingTime();
    const int32_t before = _remaining;
    _remaining = static_cast<int32_t>(static_cast<uint32_t>(_remaining) - ms);
    if (clamp && _remaining < 0) _remaining = 0;
    if (_startTime != 0) _startTime -= static_cast<uint32_t>(before - _remaining);
    if (_listener != nullptr) _listener->TimerAdjusted(_id, Reported());
}

void Timer::Pause() {
    if (!_started || _paused) return;
    _pauseBegan = _clock != nullptr ? _clock->Time() : 0u;
    _paused = true;
    if (_listener != nullptr) _listener->TimerPause(_id, Reported());
}

void Timer::Unpause() {
    if (!_started || !_paused) return;
    _pausedTotal += (_clock != nullptr ? _clock->Time() : 0u) - _pauseBegan;
    _pauseBegan = 0;
    _paused = false;
    if (_listener != nullptr) _listener->TimerUnpause(_id, Reported());
}

int Timer::GetID() { return _id; }

void Timer::DoIt() {
    const uint32_t t = CountingTime();
    if (!Running()) return;
    if (_startTime == 0) _startTime = _lastTick = t;
    _remaining = _duration - static_cast<int32_t>(t - _startTime);
    if (t - _lastTick > _tickInterval) {
        const uint32_t since = t - _lastTick;
        _lastTick = t;
        if (_listener != nullptr) _listener->TimerTicked(_id, Reported(), static_cast<int>(since / _tickInterval));
    }
    if (_remaining > 0) return;
    Stop(false);
    if (_listener != nullptr) _listener->TimerExpired(_id);
}

bool Timer::CanDetach() { return _detach; }
void Timer::Detached() { _detach = false; }
int Timer::GetTimeRemaining() { return _remaining; }
unsigned int Timer::GetTicksRemaining() { return Reported() / _tickInterval; }
bool Timer::Paused() { return _paused; }
bool Timer::Started() { return _started; }
bool Timer::Running() { return _started && !_paused; }
