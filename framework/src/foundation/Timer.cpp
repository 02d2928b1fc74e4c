#include "foundation/Timer.h"

#include "app/Framework.h"
#include "foundation/CallOut.h"
#include "foundation/GameTime.h"
#include "foundation/TimerListener.h"
#include "stage/AnimationManager.h"

namespace {

// A clock may be a game's own, so its reading is a call into the game: a step that only
// answers the time, made with the timer watched. No clock reads 0.
[[nodiscard]] bool ReadClock(const Timer* timer, GameTime* clock, uint32_t& now) {
    now = clock == nullptr ? 0
                           : CallOutStep([&] { return clock->Time(); },
                                         {"GameTime::Time deleted the timer reading the clock",
                                          "a clock only answers the time; stop the timer from its listener"},
                                         timer);
    return true;
}

// A timer's listener may end the timer's screen, never the application: the screen's walk
// over its timers, and the frame after it, go on on what the application owns. The
// application is watched only across a step that tells the listener something.
constexpr StepRule kTickedKeepsApplication{"TimerListener::TimerTicked deleted the application", kQuitInsteadOfDeletingTheApplication};
constexpr StepRule kRunOutKeepsApplication{
    "TimerListener::TimerStopped (the timer running out) deleted the application", kQuitInsteadOfDeletingTheApplication};
constexpr StepRule kExpiredKeepsApplication{"TimerListener::TimerExpired deleted the application", kQuitInsteadOfDeletingTheApplication};

}  // namespace

Timer::Timer(GameTime* clock, int id, AnimationManager* manager, TimerListener* listener)
    : Debug("Timer"), _clock(clock), _id(id), _listener(listener), _manager(manager) {
    _screenClock = manager != nullptr && clock != nullptr && clock == manager->GetClock();
}

Timer::~Timer() {
    // The listener was told something after which this timer still works: its memory is
    // about to go from under that work.
    TYVO_ASSERT(_goingOn == 0 &&
                "a timer was deleted in its own TimerTicked or TimerStopped: stop it there and delete it in "
                "TimerExpired or after its screen dropped it");
    if (_started) {
        _started = false;
        _paused = true;
        _startTime = 0;
        _detach = true;
        // The listener may delete the screen here (not the timer, which is being deleted).
        if (TimerListener* l = _listener.get()) (void)TellAndGoOn([&] { l->TimerStopped(_id, Reported()); });
    }
    // Its screen would otherwise keep running a freed timer.
    if (AnimationManager* manager = _manager.get()) manager->ForgetTimer(this);
}

void Timer::ForgetManager() {
    // The screen's clock goes with the screen: Clock() reads null from now on.
    _manager.reset();
}

GameTime* Timer::Clock() const {
    if (_screenClock && !_manager) return nullptr;
    return _clock;
}

template <class Call>
bool Timer::TellAndGoOn(Call&& call) {
    ++_goingOn;
    const bool alive = CallOut(std::forward<Call>(call), this);
    // Only reached with the timer alive: its destructor stops the program otherwise.
    if (alive) --_goingOn;
    return alive;
}

uint32_t Timer::CountingTime() {
    // Standing still, the timer reads the moment it stopped: a start time taken then (an
    // adjustment before the first counted frame) lines up with the count that follows.
    if (_started && !Counting()) return _pauseBegan - _pausedTotal;
    uint32_t now = 0;
    if (!ReadClock(this, Clock(), now)) return 0;
    return now - _pausedTotal;
}

void Timer::Start(int ms, unsigned int tickMs) {
    if (_started) return;
    if (tickMs == 0) {
        DebugVar2(0, "Timer %d: a tick interval of 0 counts as 1 ms", _id);
        tickMs = 1;
    }
    _duration = _remaining = ms;
    _tickInterval = tickMs;
    _detach = false;
    if (AnimationManager* manager = _manager.get()) manager->AttachTimer(this);
    _started = true;
    _paused = false;
    // Started while its screen is paused: it stands still from here until the pause ends.
    if (_screenPaused && !ReadClock(this, Clock(), _pauseBegan)) return;
    if (TimerListener* l = _listener.get()) CallOutLast([&] { l->TimerStarted(_id, Reported()); });
}

void Timer::Restart() {
    // Stop may be a game's own, which may delete the timer.
    if (!CallOut([&] { Stop(true); }, this)) return;
    Start(_duration, _tickInterval);
}

void Timer::Stop(bool silent) {
    if (!_started) return;
    _started = false;
    _paused = true;
    _startTime = 0;
    if (silent) return;
    _detach = true;
    if (TimerListener* l = _listener.get()) (void)TellAndGoOn([&] { l->TimerStopped(_id, Reported()); });
}

// An adjustment made from inside TimerAdjusted is the listener's own: it is made, and the
// listener, still in that call, is not told of it again.
void Timer::TellAdjusted() {
    TimerListener* l = _listener.get();
    if (l == nullptr || _adjusting) return;
    _adjusting = true;
    if (CallOut([&] { l->TimerAdjusted(_id, Reported()); }, this)) _adjusting = false;
}

// An adjustment before the first counted frame would be lost when that frame takes the
// start time, so a running timer takes it now instead.
void Timer::Add(unsigned int ms, bool clamp) {
    if (_started && _startTime == 0) _lastTick = _startTime = CountingTime();
    const int32_t before = _remaining;
    _remaining = static_cast<int32_t>(static_cast<uint32_t>(_remaining) + ms);
    if (clamp && static_cast<uint32_t>(_remaining) > static_cast<uint32_t>(_duration)) _remaining = _duration;
    if (_startTime != 0) _startTime += static_cast<uint32_t>(_remaining - before);
    TellAdjusted();
}

void Timer::Subtract(unsigned int ms, bool clamp) {
    if (_started && _startTime == 0) _lastTick = _startTime = CountingTime();
    const int32_t before = _remaining;
    _remaining = static_cast<int32_t>(static_cast<uint32_t>(_remaining) - ms);
    if (clamp && _remaining < 0) _remaining = 0;
    if (_startTime != 0) _startTime -= static_cast<uint32_t>(before - _remaining);
    TellAdjusted();
}

void Timer::Pause() {
    if (!_started || _paused) return;
    uint32_t now = 0;
    if (!ReadClock(this, Clock(), now)) return;
    // Held by its screen's pause, it has stood still since that began.
    if (!_screenPaused) _pauseBegan = now;
    _paused = true;
    if (TimerListener* l = _listener.get()) CallOutLast([&] { l->TimerPause(_id, Reported()); });
}

void Timer::Unpause() {
    if (!_started || !_paused) return;
    uint32_t now = 0;
    if (!ReadClock(this, Clock(), now)) return;
    // Still held by its screen's pause, it counts again only when that ends.
    if (!_screenPaused) {
        _pausedTotal += now - _pauseBegan;
        _pauseBegan = 0;
    }
    _paused = false;
    if (TimerListener* l = _listener.get()) CallOutLast([&] { l->TimerUnpause(_id, Reported()); });
}

void Timer::ScreenPaused(bool paused) {
    if (paused == _screenPaused) return;
    // Only a counting timer starts or ends a still span here; a stopped one takes its
    // start time afresh, and a paused one measures its span from its own pause.
    if (_started && !_paused) {
        uint32_t now = 0;
        if (!ReadClock(this, Clock(), now)) return;
        if (paused) {
            _pauseBegan = now;
        } else {
            _pausedTotal += now - _pauseBegan;
            _pauseBegan = 0;
        }
    }
    _screenPaused = paused;
}

int Timer::GetID() { return _id; }

void Timer::DoIt() {
    // A timer whose clock went with its screen stands still.
    if (Clock() == nullptr && _clock != nullptr) return;
    const uint32_t t = CountingTime();
    // Under its screen's pause nothing moves and nothing is reported, the expiry included.
    if (!Running() || _screenPaused) return;
    if (_startTime == 0) _startTime = _lastTick = t;
    _remaining = _duration - static_cast<int32_t>(t - _startTime);
    if (t - _lastTick > _tickInterval) {
        const uint32_t since = t - _lastTick;
        _lastTick = t;
        if (TimerListener* l = _listener.get()) {
            const Lifeline::Watch app = WatchOf(Framework::GetApp());
            if (!TellAndGoOn([&] {
                    l->TimerTicked(_id, Reported(), static_cast<int>(since / _tickInterval));
                    CheckKept(app, StepSite(kTickedKeepsApplication));
                }))
                return;
        }
    }
    if (_remaining > 0) return;
    const Lifeline::Watch app = WatchOf(Framework::GetApp());
    if (!CallOut(
            [&] {
                Stop(false);
                CheckKept(app, StepSite(kRunOutKeepsApplication));
            },
            this))
        return;
    // The expiry is the timer's last word: the listener may delete it here.
    if (TimerListener* l = _listener.get())
        CallOutLast([&] {
            l->TimerExpired(_id);
            CheckKept(app, StepSite(kExpiredKeepsApplication));
        });
}

bool Timer::CanDetach() { return _detach; }
void Timer::Detached() { _detach = false; }
int Timer::GetTimeRemaining() { return _remaining; }
unsigned int Timer::GetTicksRemaining() { return Reported() / _tickInterval; }
bool Timer::Paused() { return _paused; }
bool Timer::Started() { return _started; }
bool Timer::Running() { return _started && !_paused; }
