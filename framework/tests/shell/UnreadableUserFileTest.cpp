// A per-user file that is there but cannot be read (no read permission, a folder in its
// place) leaves the run on defaults, is said once, and is never written over: once it
// reads again, every player and setting it held is there.
//
// Tests run as root here and in CI, and root reads files of mode 000. The rows that take
// the read permission away therefore run their visit in a child process that gives up
// root for the "nobody" user first, and is skipped when that cannot be done; the folder
// rows need no permission at all.
#include "app/ConfigFileGame.h"
#include "foundation/ConfigFile.h"
#include "shell/ConfigFilePlayers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

using namespace tyvo::test;
using Names = std::vector<std::string>;

namespace {

const uid_t kNobody = 65534;
constexpr int kCannotDrop = 77;

std::string PlayersPath() { return SupportFolder() + "players.cfg"; }
std::string GamePath() { return SupportFolder() + "game.cfg"; }

// Three players, one of them current, as earlier runs of the game left them.
void SeedPlayers() {
    ConfigFilePlayers players(PlayersPath());
    for (const char* name : {"ANNA", "BEN", "CARL"}) ASSERT_TRUE(players.AddPlayer(name));
    ASSERT_TRUE(players.AddRating("BEN", 1720));
    ASSERT_TRUE(players.SetCurrentPlayer("BEN"));
}

void SeedSettings() {
    WriteFile(GamePath(), "[game]\r\nmusicvol=33\r\nfullscreen=0\r\nappwidth=1024\r\n");
}

// What a visit of the menu does to the per-user files: the player list is read, a name
// entered and chosen, a setting changed and saved.
void Visit() {
    {
        ConfigFilePlayers players(PlayersPath());
        players.AddPlayer("DORA");
        players.AddRating("DORA", 1500);
        players.SetCurrentPlayer("DORA");
    }
    ConfigFileGame settings(GamePath());
    settings.Write("game", "musicvol", 99);
    settings.Write("game", "fullscreen", 1);
    settings.Flush();
}

void ExpectPlayersIntact() {
    ConfigFilePlayers players(PlayersPath());
    EXPECT_EQ(*players.GetSortedPlayers(), (Names{"ANNA", "BEN", "CARL"}));
    EXPECT_EQ(players._curPlayer, "BEN");
    EXPECT_EQ(players._nextNumber, 4);
    EXPECT_EQ(players.Find("playerrating", "BEN").Text(), "1720");
}

void ExpectSettingsIntact() {
    ConfigFileGame settings(GamePath());
    EXPECT_EQ(settings.musicvol, 33);
    EXPECT_FALSE(settings.fullscreen);
    EXPECT_EQ(settings.appwidth, 1024);
}

// The file that could not be read holds what it held; the other took the visit's changes.
void ExpectIntact(const std::string& path) {
    if (path == GamePath()) ExpectSettingsIntact();
    else ExpectPlayersIntact();
}

// Lets the "nobody" user reach the per-user folder: the test's temporary folders are
// made for root alone.
void OpenFoldersToNobody() {
    const std::string root = std::getenv("TYVO_TEST_ROOT") ? std::getenv("TYVO_TEST_ROOT") : "";
    std::string folder = SupportFolder();
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    chmod(folder.c_str(), 0777);
    while (!root.empty() && folder.size() > root.size() && folder.compare(0, root.size(), root) == 0) {
        folder = folder.substr(0, folder.rfind('/'));
        chmod(folder.c_str(), 0711);
    }
}

// Runs the visit in a child that cannot read files of mode 000.
ChildResult VisitWithoutReadPermission() {
    OpenFoldersToNobody();
    return RunInChild([] {
        if (geteuid() == 0) {
            if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(kCannotDrop);
            // The leak check at the child's end reads the process's own memory maps.
            prctl(PR_SET_DUMPABLE, 1);
        }
        // The check: the file must really be unreadable for this process.
        if (access(SupportFolder().c_str(), W_OK | X_OK) != 0) _exit(kCannotDrop);
        Visit();
    });
}

struct Row {
    const char* name;
    bool scrambling;
    const char* file;  // relative to the per-user folder
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class UnreadableUserFile : public ::testing::TestWithParam<Row> {};

}  // namespace

TEST_P(UnreadableUserFile, IsNeverWrittenOverAndReadsIntactLater) {
    const Row& row = GetParam();
    ConfigFile::TurnEncryption(row.scrambling);
    SeedPlayers();
    SeedSettings();
    const std::string path = SupportFolder() + row.file;
    const std::string before = ReadFile(path);
    ASSERT_FALSE(before.empty()) << path;

    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    const ChildResult visit = VisitWithoutReadPermission();
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    if (visit.exited && visit.status == kCannotDrop) GTEST_SKIP() << "no way to make a file unreadable here";
    ASSERT_TRUE(visit.exited && visit.status == 0) << visit.status << visit.err;

    EXPECT_EQ(ReadFile(path), before) << "the unreadable file was written over";
    ExpectIntact(path);
}

INSTANTIATE_TEST_SUITE_P(EachFile, UnreadableUserFile,
                         ::testing::Values(Row{"ScrambledPlayerList", true, "players.cfge"},
                                           Row{"PlainPlayerList", false, "players.cfg"},
                                           Row{"Settings", true, "game.cfg"}),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// A folder in the place of a file cannot be read by anyone, root included: the run goes
// on with defaults and says so once, however often the file is opened.
TEST(UnreadableUserFileFolder, IsSaidOnceAndTheFileReadsIntactLater) {
    for (bool scrambling : {true, false}) {
        SCOPED_TRACE(scrambling ? "scrambled" : "plain");
        ConfigFile::TurnEncryption(scrambling);
        SeedPlayers();
        SeedSettings();
        const std::string list = PlayersPath() + (scrambling ? "e" : "");
        for (const std::string& path : {list, GamePath()}) {
            SCOPED_TRACE(path);
            SeedSettings();  // the visit before changed them
            const std::string kept = path + ".kept";
            ASSERT_EQ(rename(path.c_str(), kept.c_str()), 0);
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
            for (int visit = 0; visit < 3; ++visit) {
                Visit();
                ConfigFilePlayers players(PlayersPath());
                if (path == list) {
                    EXPECT_TRUE(players.GetSortedPlayers()->empty());
                }
            }
            ASSERT_EQ(rmdir(path.c_str()), 0);
            ASSERT_EQ(rename(kept.c_str(), path.c_str()), 0);
            ExpectIntact(path);
            const std::string log = DebugLog();
            const std::string line = "File " + path + " cannot be read";
            const size_t first = log.find(line);
            EXPECT_NE(first, std::string::npos) << log;
            EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "said more than once";
        }
        std::remove((PlayersPath() + "e").c_str());
        std::remove(PlayersPath().c_str());
    }
}
