// A game's countdown: a timer on the level's screen, counting on the screen's clock, with
// the game's referee listening. From inside each of the timer's reports the game deletes
// the timer, the screen or the referee. Deleting the timer where it still has work to do
// (TimerTicked, TimerStopped) stops with the library's assertion naming the safe way;
// every other order works, and the game goes on with what is left.
#include "stage/InputFixtures.h"

#include "foundation/Timer.h"
#include "foundation/TimerListener.h"
#include "support/TestSupport.h"

#include <memory>
#include <string>

using namespace stagetest;
using tyvo::test::ChildResult;
using tyvo::test::RunInChild;

namespace {

enum class Victim { TheTimer, TheScreen, TheListener };

const char* Name(Victim v) {
    return v == Victim::TheTimer ? "the timer" : v == Victim::TheScreen ? "the screen" : "the listener";
}

class Level;

class Referee : public TimerListener {
public:
    explicit Referee(Level& level) : level(level) {}
    void TimerStarted(int, unsigned int) override { Heard("started"); }
    void TimerAdjusted(int, unsigned int) override { Heard("adjusted"); }
    void TimerPause(int, unsigned int) override { Heard("pause"); }
    void TimerUnpause(int, unsigned int) override { Heard("unpause"); }
    void TimerStopped(int, unsigned int) override { Heard("stopped"); }
    void TimerTicked(int, unsigned int, int) override { Heard("ticked"); }
    void TimerExpired(int) override { Heard("expired"); }
    void Heard(const char* what);
    Level& level;
};

// A level with two timers on its screen: the countdown the row is about and a second one
// the screen walks after it.
class Level {
public:
    Level(std::string rowCall, Victim victim) : victim(victim) {
        referee = new Referee(*this);
        countdown = new Timer(stage.clock, 1, stage.screen, referee);
        other = new Timer(stage.clock, 2, stage.screen, nullptr);
        other->Start(5000, 100);
        stage.Run(40);
        call = std::move(rowCall);
    }
    ~Level() {
        delete countdown;
        delete other;
        delete referee;
    }
    void Strike(const char* where) {
        if (call != where || fired > 0) return;
        ++fired;
        switch (victim) {
            case Victim::TheTimer:
                delete countdown;
                countdown = nullptr;
                break;
            case Victim::TheScreen:
                delete stage.screen;
                stage.screen = nullptr;
                break;
            case Victim::TheListener:
                delete referee;
                referee = nullptr;
                break;
        }
    }
    // The game goes on: more frames, and the timers it still has are used and stopped.
    void GoOn() {
        stage.Run(300);
        for (Timer* t : {countdown, other}) {
            if (t == nullptr) continue;
            t->Pause();
            t->Unpause();
            t->Add(100, false);
            t->DoIt();
            t->GetTimeRemaining();
            t->Restart();
        }
        stage.Run(300);
    }
    GameStage stage;
    std::string call;
    Victim victim;
    int fired = 0;
    Referee* referee = nullptr;
    Timer* countdown = nullptr;
    Timer* other = nullptr;
};

void Referee::Heard(const char* what) { level.Strike(what); }

struct Report {
    const char* call;
    void (*trigger)(Level&);
    bool timerMayGo;  // deleting the timer there is allowed
};

const Report kReports[] = {
    {"started", [](Level& l) { l.countdown->Start(1000, 100); }, true},
    {"adjusted",
     [](Level& l) {
         l.countdown->Start(1000, 100);
         l.countdown->Add(200, false);
     },
     true},
    {"pause",
     [](Level& l) {
         l.countdown->Start(1000, 100);
         l.countdown->Pause();
     },
     true},
    {"unpause",
     [](Level& l) {
         l.countdown->Start(1000, 100);
         l.countdown->Pause();
         l.countdown->Unpause();
     },
     true},
    {"stopped",
     [](Level& l) {
         l.countdown->Start(1000, 100);
         l.stage.Run(60);
         l.countdown->Stop(false);
     },
     false},
    {"ticked",
     [](Level& l) {
         l.countdown->Start(1000, 50);
         l.stage.Run(200);
     },
     false},
    {"expired",
     [](Level& l) {
         l.countdown->Start(200, 1000);
         l.stage.Run(400);
     },
     true},
};

void Play(const Report& report, Victim victim) {
    auto level = std::make_unique<Level>(report.call, victim);
    report.trigger(*level);
    level->GoOn();
    if (level->fired != 1) std::_Exit(3);
    level->stage.CheckScreen();
}

}  // namespace

TEST(TimerLifetime, EveryReportSurvivesTheGameDeletingWhatItIsDoneWith) {
    for (const Report& report : kReports) {
        for (Victim victim : {Victim::TheTimer, Victim::TheScreen, Victim::TheListener}) {
            if (victim == Victim::TheTimer && !report.timerMayGo) {
                EXPECT_DEATH(Play(report, victim), "failed assertion.*stop it there")
                    << report.call << " deletes the timer";
                continue;
            }
            const ChildResult r = RunInChild(
                [&] {
                    CheckScreens() = true;
                    Play(report, victim);
                },
                60000);
            EXPECT_TRUE(r.exited && r.status == 0)
                << report.call << " deletes " << Name(victim) << ": "
                << (r.exited ? (r.status == 3 ? "the report never came " : "exit status ") : "signal ") << r.status
                << "\n"
                << r.err.substr(0, 2500);
        }
    }
}

// The screen goes while its timers live on (their owners delete them later): a timer
// counting on the screen's clock stands still instead of reading the freed clock.
TEST(TimerLifetime, ATimerOnAScreensClockStandsStillOnceTheScreenGoes) {
    GameStage stage;
    Referee* none = nullptr;
    Timer countdown(stage.clock, 1, stage.screen, none);
    countdown.Start(1000, 100);
    stage.Run(200);
    const int left = countdown.GetTimeRemaining();
    EXPECT_LT(left, 1000);
    delete stage.screen;
    stage.screen = nullptr;
    countdown.DoIt();
    countdown.Pause();
    countdown.Unpause();
    countdown.DoIt();
    EXPECT_EQ(countdown.GetTimeRemaining(), left);
    countdown.Stop(false);
    EXPECT_FALSE(countdown.Started());
}
