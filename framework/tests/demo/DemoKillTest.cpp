// The demo game killed (SIGKILL) at random moments of a random-input run (--soak), again
// and again in one per-user folder, as a player loses power. After each kill the player
// list, the settings and any player file must read back whole: their content from before
// the run, or a new content the library wrote in one piece. A file cut short does not
// come back byte for byte when it is read and written again, and a missing one or an
// emptied settings file is plain to see. Now and then a calm start (no input) must find every player again.
//
// The kills follow the run's own progress, seen in the per-user folder: most fall at a
// chosen save (as it begins, or a little later), some during the start. A loaded machine
// only slows the run down; the kills still land at the same points of its play.
//
// TYVO_KILLS sets the number of kills (default 20), TYVO_KILL_SEED the seed of the
// kills' timing and of the runs' seeds (default: from the clock; printed for a replay),
// TYVO_KILL_DEMO another build of the demo (a Release one starts faster, for long runs),
// TYVO_KILL_BUDGET the seconds after which no further run is started (default 150: on a
// machine so busy that the kills would not fit the test's time limit, fewer are made, each
// the same as ever).
#include "support/TestSupport.h"

#include "foundation/ConfigFile.h"
#include "shell/ConfigFilePlayers.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef TYVO_DEMO_EXE

namespace {

using tyvo::test::PathExists;
using tyvo::test::ReadFile;
using tyvo::test::TempDir;
using tyvo::test::WriteFile;

std::string Folder() { return std::string(std::getenv("XDG_DATA_HOME")) + "/Tyvo/tyvo_demo/"; }

bool IsKept(const std::string& name) {
    auto endsWith = [&name](const std::string& tail) {
        return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return name == "players.cfg" || name == "players.cfge" || name == "game.cfg" || endsWith(".plr") ||
           endsWith(".plre");
}

// The per-user files under test and their bytes; the count of write-in-progress files
// (".<name>.XXXXXX") a kill left behind.
std::map<std::string, std::string> Snapshot(int* leftovers = nullptr) {
    std::map<std::string, std::string> files;
    if (leftovers != nullptr) *leftovers = 0;
    DIR* dir = opendir(Folder().c_str());
    if (dir == nullptr) return files;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (IsKept(name)) files[name] = ReadFile(Folder() + name);
        else if (leftovers != nullptr && name.size() > 8 && name[0] == '.' && name != "..") ++*leftovers;
    }
    closedir(dir);
    return files;
}

// Whether the bytes are what the library writes for the values they hold: read into a
// table and written out again, they must come back unchanged.
bool ReadsBackWhole(const std::string& name, const std::string& bytes, std::string* rewritten) {
    TempDir scratch;
    WriteFile(scratch.File(name), bytes);
    const bool scrambled = name.back() == 'e';
    const std::string stem = scrambled ? name.substr(0, name.size() - 1) : name;
    ConfigFile::TurnEncryption(scrambled);
    {
        ConfigFile file(scratch.File(stem), false, !scrambled, false, true);
        // Any change makes the table dirty; this one leaves the values as they were.
        file.Write("__probe", "k", "1");
        file.DeleteKey("__probe", "k");
        file.Flush();
    }
    *rewritten = ReadFile(scratch.File(name));
    return *rewritten == bytes;
}

std::set<std::string> Players() {
    ConfigFile::TurnEncryption(true);
    ConfigFilePlayers players(Folder() + "players.cfg");
    const auto* sorted = players.GetSortedPlayers();
    return sorted != nullptr ? std::set<std::string>(sorted->begin(), sorted->end()) : std::set<std::string>();
}

std::string Demo() {
    const char* other = std::getenv("TYVO_KILL_DEMO");
    return other != nullptr ? other : TYVO_DEMO_EXE;
}

pid_t Start(const std::vector<std::string>& args, const std::string& output) {
    const std::string demo = Demo();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(demo.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(demo.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// The processor time the run has used, in ms (all its threads), or -1 once it is gone.
long CpuMs(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoul(field);
        if (i == 15) stime = std::stoul(field);
    }
    return static_cast<long>((utime + stime) * 1000 / static_cast<unsigned long>(sysconf(_SC_CLK_TCK)));
}

// The saves a run makes, as the per-user folder shows them: a save begins when its new
// hidden copy appears beside the file.
class SaveWatch {
public:
    SaveWatch() {
        std::filesystem::create_directories(Folder());
        _fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (_fd >= 0) inotify_add_watch(_fd, Folder().c_str(), IN_CREATE);
    }
    ~SaveWatch() {
        if (_fd >= 0) close(_fd);
    }
    SaveWatch(const SaveWatch&) = delete;
    SaveWatch& operator=(const SaveWatch&) = delete;
    bool Works() const { return _fd >= 0; }
    // Counts what happened since the last call into the totals.
    void Poll() {
        alignas(inotify_event) char buf[16384];
        for (;;) {
            const ssize_t n = read(_fd, buf, sizeof buf);
            if (n <= 0) return;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                const std::string name = e->len > 0 ? e->name : "";
                if ((e->mask & IN_CREATE) && name.size() > 8 && name[0] == '.') ++begun;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }
    int begun = 0;

private:
    int _fd = -1;
};

// Where a run is killed: at a moment of its start (the processor time it has used, before
// it saves anything), or when its n-th save begins, then at once (inside the save) or after
// a little more of the run's processor time (between saves, in play).
struct KillPoint {
    bool start = false;
    long cpuMs = 0;    // start: at this processor time; else this much after the save began
    int save = 0;      // the save, counted from 1
};

// Runs until the kill point; returns false when the run ended by itself first (its status
// is then in *status). *reached tells whether the chosen save began; a run that has not
// come to it after 45 seconds is killed all the same.
bool RunUntil(pid_t pid, SaveWatch& watch, const KillPoint& at, int* status, bool* reached) {
    const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(45);
    long begunAt = -1;
    *reached = false;
    while (std::chrono::steady_clock::now() < cap) {
        if (waitpid(pid, status, WNOHANG) == pid) return false;
        watch.Poll();
        const long used = CpuMs(pid);
        if (used < 0) break;
        if (at.start) {
            // A start that is done before the moment comes ends at its first save.
            if (used >= at.cpuMs || watch.begun > 0) return true;
        } else {
            if (begunAt < 0 && watch.begun >= at.save) {
                begunAt = used;
                *reached = true;
            }
            if (begunAt >= 0 && used - begunAt >= at.cpuMs) return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}
}  // namespace

TEST(DemoKill, PerUserFilesReadBackWholeAfterEveryKill) {
    const char* killsText = std::getenv("TYVO_KILLS");
    const char* seedText = std::getenv("TYVO_KILL_SEED");
    const int kills = killsText != nullptr ? std::atoi(killsText) : 20;
    const unsigned seed = seedText != nullptr ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10))
                                              : static_cast<unsigned>(std::time(nullptr) % 1000000);
    std::cout << "kill test: " << Demo() << ", " << kills << " kills, seed " << seed << " (TYVO_KILL_SEED=" << seed << ")" << std::endl;
    std::mt19937 rng(seed);
    TempDir logs;
    const std::string output = logs.File("output.txt");

    const char* budgetText = std::getenv("TYVO_KILL_BUDGET");
    const auto budget = std::chrono::seconds(budgetText != nullptr ? std::atoi(budgetText) : 150);
    const auto began = std::chrono::steady_clock::now();
    int changed = 0, leftovers = 0, calmStarts = 0, atSaves = 0, done = 0;
    std::set<std::string> seenPlayers;
    SaveWatch watch;
    ASSERT_TRUE(watch.Works()) << "inotify: " << std::strerror(errno);
    for (int k = 1; k <= kills; ++k) {
        const std::map<std::string, std::string> before = Snapshot();
        const std::string runSeed = std::to_string(seed * 1000u + static_cast<unsigned>(k));
        // Most kills fall at one of the first saves of the menu, its dialogs or the games
        // (a run makes a few in its first seconds of play, then fewer), half of them inside
        // it; some during the start.
        KillPoint at;
        at.start = std::uniform_int_distribution<int>(0, 3)(rng) == 0;
        if (at.start) {
            at.cpuMs = std::uniform_int_distribution<long>(100, 1200)(rng);
        } else {
            at.save = std::uniform_int_distribution<int>(1, 3)(rng);
            at.cpuMs = std::uniform_int_distribution<int>(0, 1)(rng) == 0 ? 0
                                                                          : std::uniform_int_distribution<long>(1, 400)(rng);
        }
        watch.Poll();
        watch.begun = 0;
        // On the demo's step clock: the kills follow the run's saves and processor time, not
        // its clock, and a run that does not rest between frames comes to its saves sooner.
        const pid_t pid = Start({"--soak", runSeed, "--frames", "100000", "--step-clock", "15"}, output);
        ASSERT_GT(pid, 0);
        int status = 0;
        bool reached = false;
        if (RunUntil(pid, watch, at, &status, &reached)) {
            kill(pid, SIGKILL);
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
        }
        ++done;
        if (reached) ++atSaves;
        std::cout << "kill " << k << ": "
                  << (at.start ? "during the start at " + std::to_string(at.cpuMs) + " ms"
                               : "save " + std::to_string(at.save) + " + " + std::to_string(at.cpuMs) + " ms, " +
                                     (reached ? "reached" : "not reached"))
                  << ", " << watch.begun << " saves begun" << (WIFSIGNALED(status) ? "" : ", ended by itself")
                  << std::endl;
        // A run the driver closed before the kill must have ended well.
        if (!WIFSIGNALED(status)) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run seed " << runSeed << ": " << ReadFile(output);
        }

        int left = 0;
        const std::map<std::string, std::string> after = Snapshot(&left);
        leftovers += left;
        for (const auto& [name, old] : before)
            EXPECT_TRUE(after.count(name) == 1) << "kill " << k << " (run seed " << runSeed << "): " << name << " lost";
        bool anyChange = false;
        for (const auto& [name, bytes] : after) {
            SCOPED_TRACE("kill " + std::to_string(k) + " (run seed " + runSeed + "): " + name);
            // The player list with nobody in it is written as an empty file; every other
            // file always holds values.
            if (name.compare(0, 7, "players") != 0) {
                EXPECT_FALSE(bytes.empty()) << "emptied";
            }
            auto old = before.find(name);
            if (old != before.end() && old->second == bytes) continue;
            anyChange = true;
            std::string rewritten;
            EXPECT_TRUE(ReadsBackWhole(name, bytes, &rewritten))
                << "cut short or unreadable: " << bytes.size() << " bytes, " << rewritten.size() << " when written again";
        }
        if (anyChange) ++changed;
        if (::testing::Test::HasFailure()) return;

        // A calm start after the kill: it runs and still knows every player. It stays on the
        // real clock: its 300 frames must leave the loading threads time to read the files.
        const bool last = k == kills || std::chrono::steady_clock::now() - began > budget;
        if (k % 10 == 0 || last) {
            const std::set<std::string> players = Players();
            const pid_t calm = Start({"--frames", "300"}, output);
            ASSERT_GT(calm, 0);
            ASSERT_EQ(waitpid(calm, &status, 0), calm);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "start after kill " << k << " failed: " << ReadFile(output);
            EXPECT_EQ(Players(), players) << "start after kill " << k;
            // The start removed what the kills' unfinished writes left.
            int unfinished = 0;
            Snapshot(&unfinished);
            EXPECT_EQ(unfinished, 0) << "unfinished write files after the start that followed kill " << k;
            seenPlayers.insert(players.begin(), players.end());
            ++calmStarts;
        }
        if (last) break;
    }
    std::cout << "kill test: " << done << " kills, " << atSaves << " of them at a save, " << changed
              << " after files changed, " << calmStarts
              << " calm starts, " << seenPlayers.size() << " player names seen, " << leftovers
              << " unfinished write files seen after kills" << std::endl;
    // The runs must have written something, or the kills showed nothing; and the kills
    // must have followed the saves (a quarter of them fall during the start).
    EXPECT_GT(changed, 0);
    if (done >= 10) {
        EXPECT_GE(atSaves, done / 3);
    }
}

#else

TEST(DemoKill, PerUserFilesReadBackWholeAfterEveryKill) { GTEST_SKIP() << "built without the demo"; }

#endif
