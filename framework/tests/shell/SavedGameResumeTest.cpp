// A game resumed from a rich saved game handed to the shell by its file name: the file
// name picks the player and the start button, the library starts the game, and the game
// reads its own data back from behind the header in InitGame. The shell names the player
// from the save twice (at the menu, and again as the start button is pressed) and asks
// for the start button once.
#include "shell/ShellGameFixtures.h"

#include "shell/ConfigFilePlayers.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace shelltest;

namespace {

constexpr const char* kGameFolder = "WordPuzzle";

// The application that writes the saves: the level and the score after the header.
class SavingGame : public Framework {
public:
    void WriteRichSavedGameAppData(void* stream) override {
        auto* rw = static_cast<SDL_RWops*>(stream);
        SDL_WriteLE32(rw, level);
        SDL_WriteLE32(rw, score);
    }
    Uint32 level = 0;
    Uint32 score = 0;
};

bool Read32(SDL_RWops* rw, Uint32& value) {
    Uint8 b[4];
    if (SDL_RWread(rw, b, sizeof(b), 1) != 1) return false;
    value = b[0] | b[1] << 8 | b[2] << 16 | static_cast<Uint32>(b[3]) << 24;
    return true;
}

class ResumingShell : public RecordingShell<> {
public:
    using RecordingShell::RecordingShell;
    bool SetPlayAsNamesFromSave(std::string path) override {
        namings.push_back(path);
        return RecordingShell::SetPlayAsNamesFromSave(path);
    }
    int DetermineModeToEnterOnSaveGame(std::string mode) override {
        modes.push_back(mode);
        resume = savePath;
        return std::atoi(mode.c_str());
    }
    void InitGame() override {
        RecordingShell::InitGame();
        if (resume.empty()) return;
        SDL_RWops* rw = SDL_RWFromFile(resume.c_str(), "rb");
        resume.clear();
        if (rw == nullptr) return;
        Uint32 magic = 0, version = 0, header = 0;
        read = Read32(rw, magic) && magic == 0x484D4752 && Read32(rw, version) && version == 1 &&
               Read32(rw, header) && SDL_RWseek(rw, static_cast<int>(header), RW_SEEK_SET) == static_cast<int>(header) &&
               Read32(rw, level) && Read32(rw, score);
        SDL_RWclose(rw);
    }
    std::string savePath;  // the game's own copy of what it handed to the shell
    std::string resume;
    std::vector<std::string> namings;
    std::vector<std::string> modes;
    bool read = false;
    Uint32 level = 0, score = 0;
};

class SavedGameResume : public ShellTest {};

}  // namespace

TEST_F(SavedGameResume, TheSavesPlayerAndButtonStartTheGameWhichReadsItsData) {
    std::string path;
    {
        SavingGame saver;
        char folder[1000];
        ASSERT_TRUE(saver.GetSavedGamesPath(folder, sizeof(folder), kGameFolder));
        ASSERT_EQ(mkdir(folder, 0700), 0) << folder;  // the library does not make it
        saver.level = 3;
        saver.score = 120;
        saver.WriteRichSavedGame("Ann (2)", "sav", kGameFolder, 0, "", "");
        path = std::string(folder) + "/Ann (2).sav";
        ASSERT_EQ(tyvo::test::ReadFile(path).size(), 4136u + 8u);
    }
    WriteFile(SupportFolder() + "players.cfg", "[info]\nn=3\ncurplayer=Bob\n[players]\nAnn=1\nBob=2\n");
    Framework::_saveGameToLaunch = path;
    auto* shell = Start<ResumingShell>("allowloadingthread=0\n");
    shell->savePath = path;
    ASSERT_TRUE(RunUntil(shell, 100)) << Folded(shell->trace);
    EXPECT_EQ(Folded(shell->trace), "0,1,2,6,8,9,10,11,13,14,15,16,100");
    EXPECT_TRUE(Framework::_saveGameToLaunch.empty());
    EXPECT_EQ(shell->namings, (std::vector<std::string>{path, path}));
    EXPECT_EQ(shell->modes, std::vector<std::string>{"2"});
    EXPECT_EQ(shell->GetGameVariant(), 2);
    EXPECT_EQ(shell->_playersConfig->_curPlayer, "Ann");
    EXPECT_NE(tyvo::test::ReadFile(SupportFolder() + "players.cfg").find("curplayer=Ann"), std::string::npos);
    EXPECT_TRUE(shell->read);
    EXPECT_EQ(shell->level, 3u);
    EXPECT_EQ(shell->score, 120u);

    // Back at the menu nothing is launched again.
    shell->ChangeState(SHELL_BACK_TO_MENU);
    ASSERT_TRUE(RunUntil(shell, 11));
    for (int i = 0; i < 10; ++i) app->Frame();
    EXPECT_EQ(shell->namings.size(), 2u);
    EXPECT_EQ(shell->modes.size(), 1u);
    EXPECT_EQ(shell->GetState(), SHELL_NEWS_AND_SAVED_GAME);
}

// A save handed over while the menu is already up names its player for the next start
// press only: a later press starts as usual, from the current player.
TEST_F(SavedGameResume, ASaveHandedOverAtTheMenuServesOnePress) {
    WriteFile(SupportFolder() + "players.cfg", "[info]\nn=3\ncurplayer=Bob\n[players]\nAnn=1\nBob=2\n");
    auto* shell = Start<ResumingShell>("allowloadingthread=0\n");
    ASSERT_TRUE(RunUntil(shell, SHELL_NEWS_AND_SAVED_GAME)) << Folded(shell->trace);
    Framework::_saveGameToLaunch = "Ann (2).sav";
    shell->ButtonClicked(2, 1);
    EXPECT_EQ(shell->namings, std::vector<std::string>{"Ann (2).sav"});
    EXPECT_TRUE(Framework::_saveGameToLaunch.empty());
    shell->ButtonClicked(2, 1);
    EXPECT_EQ(shell->namings.size(), 1u) << "the second press does not launch it again";
}
