// Play statistics of the current level and of the game start, each report sent as one
// statistics query ("name=value" pairs joined by "&") through the application's updater:
//   cmd=endlevel&id=..&session=..&level=..&btime=..&etime=..&bscore=..&escore=..&blives=..
//     &elives=..&endcause=..&prevtime=..&pausetime=..&misc1=.. .. &misc10=..
//   cmd=startgame&id=..&session=..&time=..&name=..&var=..&ver=..&api=1
// Times are whole seconds since SDL started. Texts go in as they are, unescaped. A query is
// at most 999 characters; a longer one (only long product, variant or version texts make
// one) is cut there, with a log line.
//
// The shell script makes one while the "betatracker" setting is on; the game reports level
// starts and ends and the game start, and the primary screen reports its pauses.
#pragma once

#include "foundation/Debug.h"

#include <string>

class AppScript;
class Framework;

class Tracker : public Debug {
public:
    // Neither link is owned; the script's player list gives the player id.
    Tracker(Framework* app, AppScript* script);
    ~Tracker() override;

    // A level begins: its score, lives and start time are noted and the paused time is 0.
    virtual void TrackerLevelStart(int score, int lives);
    // False when a pause begins, true when it ends; the pause's whole seconds are added
    // to the level's paused time. An end without a noted beginning adds nothing.
    virtual void TrackerLevelPaused(bool resumed);
    // Sends the level-end query.
    virtual void TrackerLevelEnd(int level, int endScore, int endLives, int endCause, int prevTime, int misc1,
                                 int misc2, int misc3, int misc4, int misc5, int misc6, int misc7, int misc8,
                                 int misc9, int misc10);
    // Seconds since the level started, less its paused seconds.
    virtual int GetLevelTimeMinusPauses();
    // Sends the game-start query with the game variant's text.
    virtual void TrackerStartGame(std::string variant);

    // The longest query sent; longer ones are cut to it.
    static const int kMaxQueryLength = 999;

    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;

protected:
    // The tracker's clock: whole seconds of the SDL tick count. A hook, so that a test can
    // play a level of minutes in no time.
    virtual int NowSeconds();
    // The current player's id from the shell script's player list; 0 without one.
    virtual int CurrentPlayerId();
    // Hands a finished query to the application's updater as a statistics request.
    void Send(const std::string& query);

private:
    int _beginScore = 0;
    int _beginLives = 0;
    int _levelStart = 0;
    int _pauseTotal = 0;
    int _pauseStart = 0;
    Framework* _app;
    AppScript* _script;
    // Whether _pauseStart holds the beginning of a pause not yet counted: a pause counts
    // once, and a pause noted before a level start does not count into the new level.
    bool _pauseNoted = false;
};
