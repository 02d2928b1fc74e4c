/*
 * Checks the query texts the tracker builds for a game start and a level end, and how it takes
 * pauses out of the level time. TestTracker supplies the clock and the player id from plain
 * fields, so a test sets them, calls the tracker and can expect an exact string; RecordingGame
 * catches the request at CreateNewWebUpdater, so no thread starts. The product name and version
 * belong to Debug and not to a tracker, so the tests whose query shows them set them first. The
 * last test checks that AutoUpdater turns down the paths it is given.
 */
#include "app/AutoUpdater.h"
#include "app/Framework.h"
#include "app/Tracker.h"
#include "app/WebUpdater.h"
#include "foundation/Debug.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tyvo::test;

namespace {

// Keeps the requests it is handed instead of starting threads.
class RecordingGame : public Framework {
public:
    struct Request {
        int mode;
        std::string first, second;
    };
    void CreateNewWebUpdater(int mode, std::string first, std::string second) override {
        requests.push_back({mode, first, second});
    }
    std::vector<Request> requests;
};

// A tracker on a clock and with a player the test sets.
class TestTracker : public Tracker {
public:
    explicit TestTracker(Framework* app) : Tracker(app, nullptr) {}
    int NowSeconds() override { return now; }
    int CurrentPlayerId() override { return playerId; }
    int now = 0;
    int playerId = 0;
};

TEST(Tracker, GameStartQueryIsExact) {
    RecordingGame game;
    game.sessionId = 123;
    Debug::SetProductName("Game");
    Debug::SetProductVersion("1.0");
    TestTracker t(&game);
    t.playerId = 7;
    t.now = 42;
    t.TrackerStartGame("full");
    t.playerId = -3;
    t.TrackerStartGame("");
    ASSERT_EQ(game.requests.size(), 2u);
    EXPECT_EQ(game.requests[0].mode, 3);
    EXPECT_EQ(game.requests[0].first, "cmd=startgame&id=7&session=123&time=42&name=Game&var=full&ver=1.0&api=1");
    EXPECT_EQ(game.requests[0].second, "");
    // Texts go in unescaped; a negative id keeps its sign.
    EXPECT_EQ(game.requests[1].first, "cmd=startgame&id=-3&session=123&time=42&name=Game&var=&ver=1.0&api=1");
}

TEST(Tracker, LevelEndQueryCountsPausesAndKeepsSigns) {
    RecordingGame game;
    game.sessionId = 2147483647;
    TestTracker t(&game);
    t.playerId = 7;
    t.now = 100;
    t.TrackerLevelStart(0, 3);
    t.now = 110;
    t.TrackerLevelPaused(false);
    t.now = 130;
    t.TrackerLevelPaused(true);
    t.now = 160;
    // The level has run for 160 - 100 = 60 seconds, of which 130 - 110 = 20 were paused.
    EXPECT_EQ(t.GetLevelTimeMinusPauses(), 40);
    // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
    // an int. The level number in the query comes from this call (4), the starting score and lives
    // from TrackerLevelStart(0, 3).
    t.TrackerLevelEnd(4, 500, 1, 2, 77, 1, -2, 3, -4, 5, -6, 7, -8, 9, -2147483647 - 1);
    ASSERT_EQ(game.requests.size(), 1u);
    EXPECT_EQ(game.requests[0].mode, 3);
    EXPECT_EQ(game.requests[0].first,
              "cmd=endlevel&id=7&session=2147483647&level=4&btime=100&etime=160&bscore=0&escore=500&blives=3"
              "&elives=1&endcause=2&prevtime=77&pausetime=20&misc1=1&misc2=-2&misc3=3&misc4=-4&misc5=5"
              "&misc6=-6&misc7=7&misc8=-8&misc9=9&misc10=-2147483648");
    EXPECT_EQ(game.requests[0].second, "");
}

TEST(Tracker, PauseAccounting) {
    RecordingGame game;
    TestTracker t(&game);
    struct Step {
        char op;  // 's' level start, 'p' pause begins, 'r' pause ends
        int at;
    };
    // Steps run in order on the set clock. In the first row the pauses last 15 - 12 = 3 and 21 -
    // 20 = 1 seconds, and the end at 22 finds no pause open, so 30 - 10 - 4 = 16 remain. In the
    // fourth row the new level starts at 22 with nothing paused, so 30 - 22 = 8.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int endAt;
        int levelTime;  // GetLevelTimeMinusPauses at endAt
    } cases[] = {
        {"two pauses add up", {{'s', 10}, {'p', 12}, {'r', 15}, {'p', 20}, {'r', 21}, {'r', 22}}, 30, 16},
        {"an unfinished pause counts nothing yet", {{'s', 10}, {'p', 12}}, 30, 20},
        {"an end without a beginning adds nothing", {{'s', 10}, {'r', 25}}, 30, 20},
        {"a new level zeroes the paused time", {{'s', 10}, {'p', 12}, {'r', 20}, {'s', 22}}, 30, 8},
        // A pause under way when a level starts is the old level's: its end adds nothing.
        {"a pause from before the level start", {{'s', 10}, {'p', 12}, {'s', 20}, {'r', 28}}, 30, 10},
        {"a pause ending in the second it began", {{'s', 10}, {'p', 12}, {'r', 12}}, 30, 20},
        // Second 0 of the clock is a second like any other.
        {"a pause from second 0", {{'s', 0}, {'p', 0}, {'r', 5}}, 9, 4},
    };
    for (const Case& c : cases) {
        for (const Step& s : c.steps) {
            t.now = s.at;
            if (s.op == 's') t.TrackerLevelStart(1, 1);
            if (s.op == 'p') t.TrackerLevelPaused(false);
            if (s.op == 'r') t.TrackerLevelPaused(true);
        }
        t.now = c.endAt;
        EXPECT_EQ(t.GetLevelTimeMinusPauses(), c.levelTime) << c.name;
        // Leave no pause behind for the next case.
        t.TrackerLevelPaused(true);
    }
    // Level starts and pauses send no request; they only change what the level time comes to.
    EXPECT_TRUE(game.requests.empty());
}

TEST(Tracker, OverlongGameStartQueryIsCutWithALogLine) {
    RecordingGame game;
    game.sessionId = 1;
    Debug::SetProductName(std::string(600, 'N'));
    Debug::SetProductVersion(std::string(600, 'V'));
    TestTracker t(&game);
    t.TrackerStartGame(std::string(5000, 'x'));
    ASSERT_EQ(game.requests.size(), 1u);
    const std::string& q = game.requests[0].first;
    // Uncut, the query has 41 + 600 + 5 + 5000 + 5 + 600 + 6 = 6257 characters. The cut keeps 999,
    // so after the 646 of head there is room for 353 of the x's, and the version and api parts
    // fall off the end.
    EXPECT_EQ(q.size(), 999u);
    const std::string head = "cmd=startgame&id=0&session=1&time=0&name=" + std::string(600, 'N') + "&var=";
    EXPECT_EQ(q, head + std::string(999 - head.size(), 'x'));
    EXPECT_NE(DebugLog().find("game-start query of 6257 characters cut to 999"), std::string::npos);
}

TEST(Tracker, AutoUpdaterAlwaysDeclines) {
    for (const std::string& path : {std::string(), std::string("update.dmg"), std::string("/tmp/x y/Update.app"),
                                    std::string(4096, 'p')}) {
        EXPECT_FALSE(AutoUpdater::HandleUpdate(path)) << path.size();
        EXPECT_FALSE(AutoUpdater::HandleUpdateNew(path)) << path.size();
    }
}

}  // namespace
