/*
 * Notes score, lives and clock at a level's start, adds up its pauses, and formats them into query
 * texts for the application's updater. TrackerLevelStart has to come before TrackerLevelEnd, which
 * reads the noted values. Player and session ids are looked up afresh for each report, so they are
 * those of the moment of sending.
 */
#include "app/Tracker.h"

#include "app/Framework.h"
#include "app/WebUpdater.h"
#include "shell/AppScript.h"
#include "shell/ConfigFilePlayers.h"

#include <SDL.h>

#include <cstdio>

namespace {

// The current player's id as the shell script's player list holds it; 0 before the list
// is read.
int ScriptPlayerId(AppScript* script) {
    if (script == nullptr || script->_playersConfig == nullptr) return 0;
    return script->_playersConfig->_curPlayerId;
}

}  // namespace

Tracker::Tracker(Framework* app, AppScript* script) : _app(app), _script(script) { SetName("Tracker"); }

Tracker::~Tracker() = default;

void Tracker::TrackerLevelStart(int score, int lives) {
    _beginScore = score;
    _beginLives = lives;
    _levelStart = NowSeconds();
    _pauseTotal = 0;
    _pauseNoted = false;
}

void Tracker::TrackerLevelPaused(bool resumed) {
    const int now = NowSeconds();
    if (!resumed) {
        _pauseStart = now;
        _pauseNoted = true;
    } else if (_pauseNoted) {
        // Paused at 130 and resumed at 145 adds 15; clearing the flag keeps a second resume from
        // adding again.
        _pauseTotal += now - _pauseStart;
        _pauseNoted = false;
    }
}

void Tracker::TrackerLevelEnd(int level, int endScore, int endLives, int endCause, int prevTime, int misc1,
                              int misc2, int misc3, int misc4, int misc5, int misc6, int misc7, int misc8,
                              int misc9, int misc10) {
    char query[kMaxQueryLength + 1];
    const int n = std::snprintf(
        query, sizeof(query),
        "cmd=endlevel&id=%d&session=%d&level=%d&btime=%d&etime=%d&bscore=%d&escore=%d&blives=%d&elives=%d"
        "&endcause=%d&prevtime=%d&pausetime=%d&misc1=%d&misc2=%d&misc3=%d&misc4=%d&misc5=%d&misc6=%d"
        "&misc7=%d&misc8=%d&misc9=%d&misc10=%d",
        CurrentPlayerId(), _app != nullptr ? _app->GetSessionId() : 0, level, _levelStart, NowSeconds(),
        _beginScore, endScore, _beginLives, endLives, endCause, prevTime, _pauseTotal, misc1, misc2, misc3,
        misc4, misc5, misc6, misc7, misc8, misc9, misc10);
    if (n < 0) return;
    // Only numbers: the query cannot reach the limit.
    Send(query);
}

// With a start at 100, 15 paused seconds and a clock of 200 this gives 200 - 100 - 15 = 85. A
// pause still open is not subtracted until it ends.
int Tracker::GetLevelTimeMinusPauses() { return NowSeconds() - _levelStart - _pauseTotal; }

void Tracker::TrackerStartGame(std::string variant) {
    char query[kMaxQueryLength + 1];
    const int n = std::snprintf(query, sizeof(query), "cmd=startgame&id=%d&session=%d&time=%d&name=%s&var=%s&ver=%s&api=1",
                                CurrentPlayerId(), _app != nullptr ? _app->GetSessionId() : 0, NowSeconds(),
                                Debug::GetProductName().c_str(), variant.c_str(), Debug::GetProductVersion().c_str());
    if (n < 0) return;
    // snprintf returns the length the whole text would have had: 1200 means query holds the first
    // 999 characters and the closing null.
    if (n > kMaxQueryLength)
        DebugVar2(DEBUG_INFO, "Tracker: game-start query of %d characters cut to %d", n, kMaxQueryLength);
    Send(query);
}

// Integer division drops the fraction, so 1999 ms is still second 1.
int Tracker::NowSeconds() { return static_cast<int>(SDL_GetTicks() / 1000); }

int Tracker::CurrentPlayerId() { return ScriptPlayerId(_script); }

void Tracker::Send(const std::string& query) {
    // Without an application the report is silently dropped.
    if (_app != nullptr) _app->CreateNewWebUpdater(WEB_UPDATER_STATISTICS, query, "");
}
