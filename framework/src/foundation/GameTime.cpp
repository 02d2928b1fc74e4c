#include "foundation/GameTime.h"

#include <SDL.h>

namespace {

int _testSlow = 0;
uint32_t _slowTime = 0;

// The present tick as the clocks see it. Start and Stop always use the real
// tick count; only readings go through slow motion.
uint32_t PresentTick()
{
    if (_testSlow == 0)
        return SDL_GetTicks();
    // A setting of 0 or below cannot mean a negative sleep: it would reach
    // SDL_Delay as an unsigned count of weeks. Such settings still step the
    // simulated time, just without sleeping.
    if (_testSlow > 0) {
        int64_t delay = 10 * static_cast<int64_t>(_testSlow) - 9;
        if (delay > UINT32_MAX)
            delay = UINT32_MAX;
        SDL_Delay(static_cast<Uint32>(delay));
    }
    return ++_slowTime;
}

} // namespace

GameTime::GameTime(int testSlow)
    : _startTick(0), _accumulated(0), _stopAllowed(true), _running(true)
{
    _testSlow = testSlow;
}

GameTime::~GameTime() {}

void GameTime::Start()
{
    if (_running)
        return;
    _startTick = SDL_GetTicks();
    _running = true;
}

void GameTime::Stop()
{
    if (!_running || !_stopAllowed)
        return;
    _accumulated += SDL_GetTicks() - _startTick;
    _running = false;
}

bool GameTime::Stopped() const
{
    return !_running;
}

uint32_t GameTime::Time()
{
    // Slow motion sleeps and steps the shared time for a stopped clock too,
    // so every reading costs the same.
    uint32_t now = PresentTick();
    if (!_running)
        return _accumulated;
    return now + _accumulated - _startTick;
}

void GameTime::SetTestSlow(int n)
{
    _testSlow = n;
    if (n != 0)
        _slowTime = SDL_GetTicks();
}
