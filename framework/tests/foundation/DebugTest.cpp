#include "foundation/Debug.h"
#include "foundation/Platform.h"
#include "foundation/Rectangle.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tyvo::test;

namespace {

bool LogHas(const std::string& text) { return DebugLog().find(text) != std::string::npos; }

struct SdlTicks : ::testing::Test {
    void SetUp() override { SDL_Init(0); }
    void TearDown() override { SDL_Quit(); }
};

}  // namespace

TEST(Debug, NamesAndPrefixes) {
    Debug unnamed;
    EXPECT_EQ(Debug::GetLeakName(unnamed.GetLeakSlot()), "noname");
    EXPECT_EQ(unnamed.GetFullName(), "(:::" + std::to_string(unnamed.GetLeakSlot()) + ")");
    Debug named("Sprite");
    named.SetPos("10,20");
    named.SetSize("5, 6");
    EXPECT_EQ(named.GetFullName(), "(Sprite:10,20:5, 6:" + std::to_string(named.GetLeakSlot()) + ")");
    named.SetShortName("Cast");
    EXPECT_EQ(named.GetFullName(), "(Cast)");
    int slot = named.GetLeakSlot();
    EXPECT_EQ(Debug::GetLeakName(slot), "Sprite");
    named.SetName("");
    EXPECT_EQ(Debug::GetLeakName(slot), "noname");
    {
        Debug copy(named);
        EXPECT_NE(copy.GetLeakSlot(), slot);
    }
}

// Slots not handed out yet read as free, whatever their number; the last slot handed out
// before the counter wraps is 99,998, the next is 999, and both keep their names.
TEST(Debug, LiveObjectTableReadsUnusedSlotsAsFreeAndWrapsTo999) {
    Debug first("First");
    const int slot = first.GetLeakSlot();
    for (int unused : {slot + 1, slot + 1000, 99998, 99999, 100000, -1})
        EXPECT_EQ(Debug::GetLeakName(unused), "") << "slot " << unused;
    // (a deque: its objects are never copied, and a copy would take a slot of its own)
    std::deque<Debug> held(1);
    while (held.back().GetLeakSlot() < 99998) held.emplace_back("Filler");
    held.back().SetName("Last");
    Debug wrapped("Wrapped");
    EXPECT_EQ(held.back().GetLeakSlot(), 99998);
    EXPECT_EQ(wrapped.GetLeakSlot(), 999);
    EXPECT_EQ(Debug::GetLeakName(99998), "Last");
    EXPECT_EQ(Debug::GetLeakName(999), "Wrapped");
    EXPECT_EQ(Debug::GetLeakName(99999), "");
    EXPECT_EQ(Debug::GetLeakName(slot), "First");
}

TEST_F(SdlTicks, LineLayoutAndLevels) {
    Debug d("Lvl");
    d.DebugVar2(DEBUG_INFO, "hello %d", 42);
    std::string prefix = "(Lvl:::" + std::to_string(d.GetLeakSlot()) + "): ";
    std::regex line("(^|\n) {0,9}[0-9]{1,10}: " + std::regex_replace(prefix, std::regex(R"([()])"), R"(\$&)") +
                    "hello 42\n");
    EXPECT_TRUE(std::regex_search(DebugLog(), line)) << DebugLog();

    struct Case {
        int level, code;
        bool written;
    } cases[] = {{0, 1, false}, {2, 1, true}, {2, 2, false}, {0, 0, true}, {3, 2, true}};
    int n = 0;
    for (const Case& c : cases) {
        d.SetLogLevel(c.level);
        std::string msg = "level-case-" + std::to_string(n++);
        d.DebugVar2(c.code, "%s", msg.c_str());
        EXPECT_EQ(LogHas(msg + "\n"), c.written) << "level " << c.level << " code " << c.code;
    }
}

TEST(Debug, SwitchesAndForcedFlag) {
    Debug a("A"), b("B");
    EXPECT_FALSE(a.DebugOff(true));
    a.DebugVar2(DEBUG_INFO, "silent-a");
    b.DebugVar2(DEBUG_ERROR, "silent-b");
    b.LogNow("silent-lognow");
    EXPECT_FALSE(a.DebugOn(false));  // the flag comes back, the global switch stays off
    a.DebugVar2(DEBUG_INFO, "still-silent");
    Debug::ForceDebugOn();
    Debug forced("Forced");
    Debug after("After");
    forced.SetDebugFlag(false);
    forced.DebugVar2(DEBUG_DETAIL3, "forced-line");
    after.DebugVar2(DEBUG_INFO, "after-line");
    EXPECT_FALSE(LogHas("silent"));
    EXPECT_TRUE(LogHas("forced-line"));
    EXPECT_FALSE(LogHas("after-line"));  // the force request is used up by one object
    EXPECT_TRUE(a.DebugOn(true));
    a.DebugVar2(DEBUG_INFO, "back-on");
    EXPECT_TRUE(LogHas("back-on"));
}

TEST_F(SdlTicks, ErrorBlocksCarryTheSourceOnce) {
    Debug d("Err");
    EXPECT_EQ(d.DebugSet("x", 120), 120);
    d.DebugVar2(DEBUG_ERROR, "first %s", "error");
    d.DebugVar2(DEBUG_ERROR, "second");
    Debug::DebugCatch("caught 100% of it");
    // Error blocks are flushed at once: no DebugFlush needed before reading.
    std::string log = ReadFile(SupportFolder() + "debug.txt");
    std::string full = d.GetFullName();
    EXPECT_NE(log.find("***ERROR******\n***ERROR***"), std::string::npos);
    EXPECT_NE(log.find(full + ": \n\n----> Code: -1   File: x   Line: 120\n\n***Error***      first error\n"
                                "***ERROR******\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(full + ": second\n***ERROR******\n"), std::string::npos);
    EXPECT_EQ(log.find("Line: 120", log.find("first error")), std::string::npos);
    EXPECT_NE(log.find("***CATCH-ERROR******CATCH-ERROR******CATCH-ERROR******CATCH-ERROR******CATCH-ERROR***\n"
                       "***ERROR******\n"),
              std::string::npos);
    EXPECT_NE(log.find("caught 100% of it\n"), std::string::npos);
}

// A lone argument 0 is a number to format, never an empty argument list; a list handed on
// by a wrapper still reaches the formatter.
TEST(Debug, SingleZeroArgumentIsFormatted) {
    struct Wrapper : Debug {
        using Debug::Debug;
        void Trace(const char* format, ...) {
            va_list args;
            va_start(args, format);
            DebugVar2(DEBUG_INFO, format, args);
            va_end(args);
        }
    } d("Zero");
    d.DebugVar2(DEBUG_INFO, "zero-int %d", 0);
    d.DebugVar2(DEBUG_INFO, "zero-long %ld", 0L);
    d.Trace("wrapped %d %s", 7, "seven");
    std::string log = DebugLog();
    EXPECT_NE(log.find("zero-int 0\n"), std::string::npos);
    EXPECT_NE(log.find("zero-long 0\n"), std::string::npos);
    EXPECT_NE(log.find("wrapped 7 seven\n"), std::string::npos);
}

TEST(Debug, OverlongMessageIsCutNotOverflowed) {
    Debug d("Long");
    std::string big(250000, 'x');
    d.DebugVar2(DEBUG_INFO, "%s", big.c_str());
    d.DebugVar2(DEBUG_INFO, "after-long");
    std::string log = DebugLog();
    EXPECT_LT(log.size(), 110000u);
    EXPECT_NE(log.find("after-long"), std::string::npos);
}

TEST(Debug, FastFailureEndsTheProcessWithTheAssertionLine) {
    ChildResult r = RunInChild([] {
        Debug d("Fatal");
        EXPECT_FALSE(Debug::ShowFastFailure(true));
        d.DebugVar2(DEBUG_ERROR, "fatal problem");
        std::_Exit(0);  // not reached
    });
    EXPECT_TRUE(r.exited);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err,
              "tests_foundation: error logged in " + SupportFolder() + "debug.txt\n"
              "framework/src/Debug:402: failed assertion `\"Captain - We have a Problem in DEBUG.TXT For You\" == "
              "\"Check It Out.\"'\n");
    EXPECT_TRUE(LogHas("fatal problem"));
    // Disarmed, an error is only logged.
    Debug d("Calm");
    d.DebugVar2(DEBUG_ERROR, "logged only");
    EXPECT_TRUE(LogHas("logged only"));
}

// Each error block also puts one line on the standard error stream with the log's full
// path; information lines do not.
TEST(Debug, ErrorBlocksPointAtTheLogOnStderr) {
    const std::string line = "tests_foundation: error logged in " + SupportFolder() + "debug.txt\n";
    const struct {
        const char* name;
        std::function<void()> log;
        std::string err;
    } cases[] = {
        {"information", [] { Debug("Quiet").DebugVar2(DEBUG_INFO, "just so"); }, ""},
        {"one error", [] { Debug("Loud").DebugVar2(DEBUG_ERROR, "broken"); }, line},
        {"error with source", [] {
             Debug d("Src");
             d.DebugSet("somewhere", 12);
             d.DebugVar2(DEBUG_ERROR, "broken %d", 1);
         }, line},
        {"caught", [] { Debug::DebugCatch("thrown"); }, line},
        {"two errors", [] {
             Debug d("Twice");
             d.DebugVar2(DEBUG_ERROR, "one");
             d.DebugVar2(DEBUG_INFO, "between");
             d.DebugVar2(DEBUG_ERROR, "two");
         }, line + line},
        // Started elsewhere, the path still names the log where it was made.
        {"after a change of folder", [] {
             if (chdir("/") != 0) std::_Exit(4);
             Debug("Moved").DebugVar2(DEBUG_ERROR, "far away");
         }, line},
    };
    for (const auto& c : cases) {
        ChildResult r = RunInChild(c.log);
        EXPECT_TRUE(r.exited) << c.name;
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
    }
}

TEST(Debug, BannerAndProductStrings) {
    Debug::SetProductName("Puzzle");
    Debug::SetProductVersion("2.1");
    Debug d;
    d.DebugInit();
    std::string log = DebugLog();
    EXPECT_NE(log.find(": " + std::string(50, '-') + "\n"), std::string::npos);
    EXPECT_NE(log.find(": " + d.GetCopyright() + "\n"), std::string::npos);
    EXPECT_NE(log.find(": Framework version: 1.312\n"), std::string::npos);
    EXPECT_NE(log.find(": Puzzle Version: 2.1 (Tyvo)\n"), std::string::npos);
    EXPECT_NE(log.find(": " + std::string(49, '-') + "\n"), std::string::npos);
    EXPECT_EQ(Debug::GetProductNameShort(), "Unknown");
}

TEST(Debug, CloseReportsLiveObjectsAndRemovesTheSaveMarker) {
    ChildResult r = RunInChild([] {
        for (int i = 0; i < 5; ++i) Debug warmup;  // slots 0..3 are never reported
        Debug::SaveCrashCheck(1);
        if (!PathExists(SupportFolder() + "YesSaveCrash.txt")) std::_Exit(3);
        Debug* left = new Debug("Leaky");
        int slot = left->GetLeakSlot();
        Debug::CloseDebugFile();
        std::string log = ReadFile(SupportFolder() + "debug.txt");
        if (log.find("Object Not Cleaned UP: " + std::to_string(slot) + "-Leaky, ") == std::string::npos) std::_Exit(4);
        // The reporter takes the next slot; the total counts all but the first three and the reporter.
        std::string total = "You Left 1 objects not cleaned up - out of " + std::to_string(slot - 1) + " objects used";
        if (log.find(total) == std::string::npos) std::_Exit(5);
        if (PathExists(SupportFolder() + "YesSaveCrash.txt")) std::_Exit(6);
        if (left->OkToLog()) std::_Exit(7);
        delete left;
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0) << r.err;

    r = RunInChild([] {
        { Debug a, b, c, d; }
        Debug::CloseDebugFile();
        if (ReadFile(SupportFolder() + "debug.txt").find("Total objects used - ") == std::string::npos) std::_Exit(4);
    });
    EXPECT_EQ(r.status, 0);
}

TEST(Debug, SlotsWrapTo999) {
    ChildResult r = RunInChild([] {
        Debug probe;
        for (int i = probe.GetLeakSlot() + 1; i < 99999; ++i) Debug filler;
        Debug wrapped;
        std::_Exit(wrapped.GetLeakSlot() == 999 ? 0 : 1);
    });
    EXPECT_EQ(r.status, 0);
}

TEST(Debug, TextConversions) {
    Debug d;
    EXPECT_EQ(d.C2U(nullptr), nullptr);
    const uint16_t* u = d.C2U("A\xe9\xff");
    EXPECT_EQ(u[0], 'A');
    EXPECT_EQ(u[1], 0xE9);  // Latin-1, never sign-extended
    EXPECT_EQ(u[2], 0xFF);
    EXPECT_EQ(u[3], 0);
    std::string big(5000, 'y');
    u = d.C2U(big.c_str());
    EXPECT_EQ(u[1998], 'y');
    EXPECT_EQ(u[1999], 0);
    EXPECT_STREQ(d.C2W("abc"), "abc");
    EXPECT_STREQ(d.W2C(""), "");
    EXPECT_EQ(d.W2C(nullptr), nullptr);
    EXPECT_EQ(Debug::S2WS("x y"), "x y");
}

namespace {

// The dated crash-log name for a moment, in the zone TZ names.
std::string CrashLogName(time_t t) {
    struct tm local {};
    localtime_r(&t, &local);
    char name[64];
    snprintf(name, sizeof name, "crash_%02d_%02d_%04d_%02d%02d.txt", local.tm_mon + 1, local.tm_mday,
             local.tm_year + 1900, local.tm_hour, local.tm_min);
    return name;
}

// A time zone in which the present moment has a day of month other than its month and an
// hour other than UTC's, so that a swapped or a UTC field shows in the name.
std::string TellingZone() {
    for (const char* zone : {"EAST-13", "WEST11", "MID-5"}) {
        setenv("TZ", zone, 1);
        tzset();
        const time_t now = time(nullptr);
        struct tm local {}, utc {};
        localtime_r(&now, &local);
        gmtime_r(&now, &utc);
        if (local.tm_mon + 1 != local.tm_mday && local.tm_hour != utc.tm_hour) return zone;
    }
    return "MID-5";
}

}  // namespace

// Crash-log rotation happens once per process, when its first object is built: each case
// prepares the per-user folder and starts a fresh process.
TEST(Debug, CrashLogRotation) {
    const std::string zone = TellingZone();
    struct Case {
        bool crashMarker, saveMarker;
        std::string expect;  // name the old log moves to; empty: nothing moves
    } cases[] = {{true, true, "crash_"}, {true, false, "LastCrash.txt"}, {false, false, ""}};
    for (const Case& c : cases) {
        TempDir data;
        std::string support = data.Path() + "/Tyvo/debug_probe/";
        WriteFile(support + "debug.txt", "old log\n");
        if (c.crashMarker) WriteFile(support + "crash.txt", "1");
        if (c.saveMarker) WriteFile(support + "YesSaveCrash.txt", "1");
        const time_t before = time(nullptr);
        ChildResult r = RunProgram(TYVO_PROBE_debug_probe, {}, {"XDG_DATA_HOME=" + data.Path(), "TZ=" + zone});
        const time_t after = time(nullptr);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadFile(support + "crash.txt"), "1");
        std::string moved;
        for (const auto& e : std::filesystem::directory_iterator(support)) {
            std::string name = e.path().filename().string();
            if (name != "debug.txt" && name != "crash.txt" && name != "YesSaveCrash.txt") moved = name;
        }
        if (c.expect.empty()) {
            EXPECT_EQ(moved, "");
        } else {
            EXPECT_EQ(moved.rfind(c.expect, 0), 0u) << moved;
            EXPECT_EQ(ReadFile(support + moved), "old log\n");
        }
        if (c.expect == "crash_") {
            // Month, day, year, hour and minute of the child's local time: the run may
            // cross a minute.
            EXPECT_TRUE(moved == CrashLogName(before) || moved == CrashLogName(after))
                << moved << " in " << zone << ", expected " << CrashLogName(before);
        }
        EXPECT_NE(ReadFile(support + "debug.txt").find("probe ran"), std::string::npos);
    }
}

// However the process stops, the lines logged before the stop are in "debug.txt", each
// once, followed by what stopped it; the next start keeps that log as its crash log.
TEST(Debug, EveryStopWritesTheHeldLinesToTheLogAndTheCrashLog) {
    struct Case {
        std::vector<std::string> args;
        int signal;        // the signal that ends the probe, 0 when it exits with a failure
        std::string last;  // the text the log ends with
    } cases[] = {
        {{"stop", "assert"}, SIGABRT, "failed assertion `argc == 1'\n"},
        {{"stop", "armed-assert"}, SIGABRT, "failed assertion `argc == 1'\n"},
        {{"stop", "fastfail"}, 0, ": the error that stops it\n***ERROR******\n"},
        {{"stop", "raise", std::to_string(SIGSEGV)}, SIGSEGV, ": Stopped by signal SIGSEGV\n"},
        {{"stop", "raise", std::to_string(SIGBUS)}, SIGBUS, ": Stopped by signal SIGBUS\n"},
        {{"stop", "raise", std::to_string(SIGFPE)}, SIGFPE, ": Stopped by signal SIGFPE\n"},
        {{"stop", "raise", std::to_string(SIGILL)}, SIGILL, ": Stopped by signal SIGILL\n"},
        {{"stop", "raise", std::to_string(SIGABRT)}, SIGABRT, ": Stopped by signal SIGABRT\n"},
        {{"stop", "raise", std::to_string(SIGQUIT)}, SIGQUIT, ": Stopped by signal SIGQUIT\n"},
        {{"stop", "thread", std::to_string(SIGSEGV)}, SIGSEGV, ": Stopped by signal SIGSEGV\n"},
        {{"stop", "fault"}, SIGSEGV, ": Stopped by signal SIGSEGV\n"},
    };
    auto count = [](const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    };
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& a : c.args) what += a + " ";
        SCOPED_TRACE(what);
        TempDir data;
        const std::string support = data.Path() + "/Tyvo/debug_probe/";
        ChildResult r;
        if (c.args.size() == 2)
            r = RunProgram(TYVO_PROBE_debug_probe, {c.args[0], c.args[1]}, {"XDG_DATA_HOME=" + data.Path()});
        else
            r = RunProgram(TYVO_PROBE_debug_probe, {c.args[0], c.args[1], c.args[2]},
                           {"XDG_DATA_HOME=" + data.Path()});
        // A sanitizer that reports a memory fault ends the process itself, with a failure.
        if (c.signal == 0 || r.exited) {
            EXPECT_TRUE(r.exited && r.status != 0 && r.status != 3) << r.status << r.err;
        } else {
            EXPECT_EQ(r.status, c.signal) << r.err;
        }
        const std::string log = ReadFile(support + "debug.txt");
        for (const char* line : {"probe ran\n", "before the stop 1\n", "before the stop 2\n", "before the stop 3\n"})
            EXPECT_EQ(count(log, line), 1u) << line << " in\n" << log;
        EXPECT_NE(log.find(c.last, log.find("before the stop 3\n")), std::string::npos) << log;
        // After the banner, the abort of the assertion is named after it.
        if (c.args[1] != "armed-assert") {
            EXPECT_EQ(log.compare(log.size() - std::min(log.size(), c.last.size()), std::string::npos, c.last), 0)
                << log;
        }

        // The next start keeps it whole under the crash log's name.
        ChildResult next = RunProgram(TYVO_PROBE_debug_probe, {}, {"XDG_DATA_HOME=" + data.Path()});
        ASSERT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(ReadFile(support + "LastCrash.txt"), log);
    }
}

TEST(Debug, RectLinesOnlyWhenVerbose) {
    Debug quiet("Quiet");
    Rectangle r(1, 2, 30, 40);
    quiet.DebugRect(DEBUG_INFO, "quiet-rect", r);
    Debug::UseDebugVar(true);
    Debug verbose("Verbose");
    EXPECT_TRUE(verbose.Verbose());
    verbose.DebugRect(DEBUG_INFO, "100% label", r);
    EXPECT_FALSE(LogHas("quiet-rect"));
    EXPECT_TRUE(LogHas(": 100% label - 1, 2, 30, 40\n"));
}

// The logging fast path reads the log without the lock; closing the log on another
// thread must not race with it.
TEST(DebugThreaded, LoggingWhileTheLogCloses) {
    Debug writer("Writer");
    std::atomic<bool> stop{false};
    std::thread t([&] {
        while (!stop) writer.DebugVar2(DEBUG_INFO, "tick");
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Debug::CloseDebugFile();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop = true;
    t.join();
    EXPECT_FALSE(writer.OkToLog());
}
