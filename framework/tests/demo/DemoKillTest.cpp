// The demo game killed (SIGKILL) at random moments of a random-input run (--soak), again
// and again in one per-user folder, as a player loses power. After each kill the player
// list, the settings and any player file must read back whole: their content from before
// the run, or a new content the library wrote in one piece. A file cut short does not
// come back byte for byte when it is read and written again, and a missing one or an
// emptied settings file is plain to see. Now and then a calm start (no input) must find every player again.
//
// TYVO_KILLS sets the number of kills (default 20), TYVO_KILL_SEED the seed of the
// kills' timing and of the runs' seeds (default: from the clock; printed for a replay),
// TYVO_KILL_DEMO another build of the demo (a Release one starts faster, for long runs).
#include "support/TestSupport.h"

#include "foundation/ConfigFile.h"
#include "shell/ConfigFilePlayers.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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

// Waits until the run has used the given processor time, so that a loaded machine, which
// only slows the run down, still sees it killed at the same point of its play. Returns
// false when the run ended by itself first (its status is then in *status).
bool RunUntil(pid_t pid, long cpuMs, int* status) {
    const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < cap) {
        if (waitpid(pid, status, WNOHANG) == pid) return false;
        const long used = CpuMs(pid);
        if (used < 0 || used >= cpuMs) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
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

    int changed = 0, leftovers = 0, calmStarts = 0;
    std::set<std::string> seenPlayers;
    for (int k = 1; k <= kills; ++k) {
        const std::map<std::string, std::string> before = Snapshot();
        const std::string runSeed = std::to_string(seed * 1000u + static_cast<unsigned>(k));
        const pid_t pid = Start({"--soak", runSeed, "--frames", "100000"}, output);
        ASSERT_GT(pid, 0);
        // Most kills fall while the menu, its dialogs and the games are in use; some during
        // the start. The moments are counted in the run's processor time: the sanitized
        // demo takes about 1.2 s of it to reach the menu, then about 0.15 s a second.
        const bool early = std::uniform_int_distribution<int>(0, 3)(rng) == 0;
        const long cpuMs = early ? std::uniform_int_distribution<long>(100, 1200)(rng)
                                 : std::uniform_int_distribution<long>(1200, 2400)(rng);
        int status = 0;
        if (RunUntil(pid, cpuMs, &status)) {
            kill(pid, SIGKILL);
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
        }
        // A run the driver closed before the kill must have ended well.
        if (!WIFSIGNALED(status)) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run seed " << runSeed << ": " << ReadFile(output);
        }

        int left = 0;
        const std::map<std::string, std::string> after = Snapshot(&left);
        leftovers = left;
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

        // A calm start after the kill: it runs and still knows every player.
        if (k % 10 == 0 || k == kills) {
            const std::set<std::string> players = Players();
            const pid_t calm = Start({"--frames", "300"}, output);
            ASSERT_GT(calm, 0);
            ASSERT_EQ(waitpid(calm, &status, 0), calm);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "start after kill " << k << " failed: " << ReadFile(output);
            EXPECT_EQ(Players(), players) << "start after kill " << k;
            seenPlayers.insert(players.begin(), players.end());
            ++calmStarts;
        }
    }
    std::cout << "kill test: " << kills << " kills, " << changed << " of them after files changed, " << calmStarts
              << " calm starts, " << seenPlayers.size() << " player names seen, " << leftovers
              << " unfinished write files left by kills" << std::endl;
    // The runs must have written something, or the kills showed nothing.
    EXPECT_GT(changed, 0);
}

#else

TEST(DemoKill, PerUserFilesReadBackWholeAfterEveryKill) { GTEST_SKIP() << "built without the demo"; }

#endif
