// Arbitrary bytes as one of a player's own files: "players.cfg", "game.cfg" or the current
// player's ".plr" file, in its plain or its scrambled form. Each input starts the game
// afresh on those files (an application with its shell, on the dummy drivers), brings up
// the main menu, adds a player through the play-as and enter-name dialogs, chooses them,
// stores a rating, a volume and a value in the player's file, and shuts the game down. The
// files it leaves must read back with what was written. No crash, no leak, no hang.
//
// The first byte picks the file, its form, and whether the first listed player is deleted
// through the delete-name dialog before the new one is added.
#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "foundation/ConfigFile.h"
#include "foundation/Debug.h"
#include "foundation/GameTime.h"
#include "foundation/Platform.h"
#include "shell/AppScript.h"
#include "shell/ConfigFilePlayers.h"
#include "shell/EnterNameDialog.h"
#include "shell/PlayAsDialog.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"

#include "StageFuzzSupport.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using stagefuzz::FakeClock;
using stagefuzz::Put;

namespace {

const char kFont[] = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
// The player the run adds, and the values it stores.
const char kNewPlayer[] = "Kim";
constexpr int kRating = 1640;
constexpr int kSoundsVolume = 37;
constexpr int kLevel = 7;

// A small window without a pause after each frame, and a short audio buffer: closing the
// audio device waits for the buffer being played. Hostile settings replace these.
const char kGameSettings[] =
    "[game]\nfullscreen=0\ncheckcpu=0\nallowwebupdater=0\nbetatracker=0\nallowloadingthread=0\n"
    "appwidth=320\nappheight=240\nwindowsdelay=0\naudiobuffersize=256\n";
const char kPlayers[] =
    "[info]\nn=3\ncurplayer=Ann\ncurplayerid=77\ncurplayerrating=1500\n"
    "[players]\nAnn=1\nBob=2\n[playerid]\nAnn=77\nBob=5\n[playerrating]\nAnn=1500\nBob=1720\n";
const char kPlayerFile[] = "[game]\nlevel=3\nscore=120\n";

void Picture(const char* path, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    if (s == nullptr) std::abort();
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 40, 120, 200));
    if (SDL_SaveBMP(s, path) != 0) std::abort();
    SDL_FreeSurface(s);
}

std::string Background(const char* pos) {
    return std::string("[bg]\ntype=background\nimg=bg.bmp\nheaderheight=0\nfadetime=0\nfadeintime=0\n"
                       "fadeouttime=0\npos=") + pos + "\n";
}

// The game's data folder: fonts, splash, menu and the player dialogs' layouts.
void WriteData() {
    Picture("btn.bmp", 64, 16);  // four 16 x 16 looks
    Picture("bg.bmp", 32, 32);
    std::system("mkdir -p cfg");
    Put("cfg/fonts.cfg", std::string("[font]\nname=") + kFont + "\nsize=12\nsmallsize=10\ndialogsize=12\n");
    Put("cfg/splash.cfg",
        "[background]\nimg=0\nfadetime=0\n[arrowcursor]\nimg=0\nframes=1\n[handcursor]\nimg=0\nframes=1\n"
        "[waitcursor]\nimg=0\nframes=1\n");
    Put("cfg/menu.cfg",
        std::string("[background]\nfadetime=0\nvolumesound=\nnumstartbuttons=1\n"
                    "[startbutton1]\nimg=btn.bmp\npos=10,10\n"
                    "[welcome]\npos=100,10\nwidth=200\njustify=1\npri=1\nfont=") + kFont +
            "\nfontsize=12\n[rating]\npos=100,30\npri=1\n"
            "[playerbutton]\nimg=btn.bmp\npos=10,40\npri=1\n[optionsbutton]\npri=1\n"
            "[rulesbutton]\npri=1\n[quitbutton]\nimg=btn.bmp\npos=10,70\npri=1\n[animations]\nnum=0\n");
    Put("cfg/dplayas.cfg",
        "[dialog]\ncontrols=ctl\ntext=0\npos=10,10\n[ctl]\na=bg\n" + Background("10,10") +
            "[okbutton]\nimg=btn.bmp\npos=10,150\n[cancelbutton]\nimg=btn.bmp\npos=40,150\n"
            "[deletebutton]\nimg=btn.bmp\npos=70,150\n[addbutton]\nimg=btn.bmp\npos=100,150\n"
            "[upbutton]\nimg=btn.bmp\npos=200,10\n[downbutton]\nimg=btn.bmp\npos=200,100\n"
            "[playerlist]\npos=10,10\ndim=180,60\nfont=" + kFont +
            "\nfontsize=12\ntextcol=255,255,255\nhilightcol=0,0,128\nbackcol=0,0,0\n"
            "[text]\nwelcome=Welcome\nclickhere=Click here\n");
    Put("cfg/dentername.cfg",
        "[dialog]\ncontrols=ctl\ntext=0\n[ctl]\na=bg\nb=ok\nc=cancel\n" + Background("20,20") +
            "[ok]\ntype=button\nimg=btn.bmp\npos=10,100\nenter=1\nid=1\n"
            "[cancel]\ntype=button\nimg=btn.bmp\npos=40,100\nesc=1\nid=2\nexitcode=2\n"
            "[bodytext]\nstr=Your name\npos=10,10\ndim=180,20\nfont=" + kFont +
            "\n[textinput]\npos=10,40\ndim=180,24\nlimit=12\nfont=" + kFont +
            "\n[info]\npos=10,70\nwidth=180\nfont=" + kFont +
            "\n[text]\nenter1=Up to\nenter2=letters\ncannotbeempty=Empty\nalreadyinuse=Taken\n");
    Put("cfg/ddelname.cfg",
        "[dialog]\ncontrols=ctl\ntext=0\n[ctl]\na=bg\n" + Background("30,30") +
            "[bodytext]\ntype=textbox\nstr=Really?\nfont=" + kFont + "\npos=10,10\ndim=180,40\n"
            "[deletetext]\ntype=label\npos=10,60\ndim=180,20\nfont=" + kFont + "\n"
            "[yesbutton]\ntype=button\nimg=btn.bmp\npos=10,100\nid=7\nexitcode=0\nenter=1\n"
            "[nobutton]\ntype=button\nimg=btn.bmp\npos=40,100\nid=8\nexitcode=0\nesc=1\n");
    for (const char* name : {"cfg/strings.cfg", "cfg/doptions.cfg", "cfg/drules.cfg", "cfg/dhighdetail.cfg",
                             "cfg/dtellfriend.cfg"})
        Put(name, "[text]\nPlayerRating=Rating\n");
}

// The game on a clock of its own: each frame is 50 ms of screen time.
class Game : public Framework {
public:
    AnimationManager* CreateAnimationManager(bool) override {
        SDL_Surface* screen = SDL_SetVideoMode(GetAppWidth(), GetAppHeight(), 32, SDL_SWSURFACE);
        if (screen == nullptr) return nullptr;
        clock = new FakeClock;
        clock->now = 1;
        return new AnimationManager(this, screen, false, true, clock);
    }
    void Frame() {
        clock->now += 50;
        DoIt();
    }
    FakeClock* clock = nullptr;  // the primary screen's
};

// The splash has no exits of its own: it asks for the menu loading, then for its fade-out.
class Shell : public AppScript {
public:
    Shell(Framework* app, GameTime* clock) : AppScript(app, clock) { _showPlayerRating = true; }
    ~Shell() override { WaitOnThreads(); }
    void CreateSplashObjects() override {
        AppScript::CreateSplashObjects();
        ChangeState(SHELL_MENU_LOADING_THREAD, 10);
    }
    void DoState(int state) override {
        AppScript::DoState(state);
        if (state == SHELL_MENU_LOADING_THREAD) ChangeState(SHELL_SPLASH_FADE_OUT, 10);
        reached = state;
    }
    PlayAsDialog* PlayAs() { return dynamic_cast<PlayAsDialog*>(_playAsDialog); }
    EnterNameDialog* EnterName() { return dynamic_cast<EnterNameDialog*>(_enterNameDialog); }
    int reached = -1;
};

void Type(Cast* cast, const std::string& text) {
    for (char c : text)
        cast->KeyDown(static_cast<SDLKey>(c | 0x20), KMOD_NONE, static_cast<unsigned short>(c), true);
}

// The form on file: a scrambled copy is what the game reads while scrambling is on.
void PutUserFile(const std::string& path, const std::string& bytes, bool scrambled) {
    std::remove(path.c_str());
    std::remove((path + "e").c_str());
    Put(scrambled ? (path + "e").c_str() : path.c_str(), bytes);
}

struct World {
    std::string folder;
    World() {
        // The fuzzer runs in a throw-away folder; logging is switched off to keep it fast.
        Debug quiet;
        quiet.DebugOff(true);
        stagefuzz::WarmUpNameTable();
        folder = GetApplicationSupportFolder();
        if (folder.empty() || SDL_Init(SDL_INIT_VIDEO) != 0) std::abort();
        WriteData();
        SDL_Quit();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    const int which = (flags & 3) % 3;  // players.cfg, game.cfg, the player's file
    const bool scrambled = (flags & 4) != 0;
    const bool deleteFirst = (flags & 8) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string playersPath = world.folder + "players.cfg";
    const std::string gamePath = world.folder + "game.cfg";
    PutUserFile(playersPath, which == 0 ? bytes : kPlayers, which == 0 && scrambled);
    PutUserFile(gamePath, which == 1 ? bytes : kGameSettings, false);
    // Every listed player's file, so deleting one has something to delete.
    for (const char* name : {"Ann", "Bob", kNewPlayer})
        PutUserFile(std::string(name) + ".plr", which == 2 ? bytes : kPlayerFile, which == 2 && scrambled);

    std::string chosen;
    {
        auto app = std::make_unique<Game>();
        // Settings that ask for a window no memory can hold end the start cleanly.
        if (!app->OnInit(0, nullptr)) {
            app.reset();
            Framework::ExitChecks();
            return 0;
        }
        auto shell = std::make_unique<Shell>(app.get(), app->clock);
        app->primaryManager->SetScript(shell.get());
        for (int i = 0; i < 2000 && shell->reached != SHELL_NEWS_AND_SAVED_GAME; ++i) {
            app->Frame();
            // The menu may load on the shell's thread (the settings allow it): give it time.
            if (shell->_menuLoadingThread != nullptr) SDL_Delay(1);
        }
        if (shell->reached != SHELL_NEWS_AND_SAVED_GAME) std::abort();  // the menu never came

        Cast* menu = app->primaryManager->GetCast();
        shell->ButtonClicked(15, 1);  // the player button
        PlayAsDialog* playAs = shell->PlayAs();
        if (playAs == nullptr) std::abort();
        for (int i = 0; i < 4; ++i) app->Frame();
        if (deleteFirst && playAs->GetNameList().size() > 1) {
            playAs->DialogItemSet(PlayAsDialog::kPlayAsId, PlayAsDialog::kList, 0, true);
            playAs->DialogButtonClicked(PlayAsDialog::kPlayAsId, PlayAsDialog::kDelete, 1);
            for (int i = 0; i < 4; ++i) app->Frame();
            if (menu->GetDialog() != nullptr && menu->GetDialog() != playAs)
                menu->KeyDown(SDLK_RETURN, KMOD_NONE, 13, false);
            for (int i = 0; i < 6; ++i) app->Frame();
        }
        // A list without players opens the form by itself; otherwise the Add button does.
        if (shell->EnterName() == nullptr || menu->GetDialog() == playAs)
            playAs->DialogButtonClicked(PlayAsDialog::kPlayAsId, PlayAsDialog::kAdd, 1);
        if (shell->EnterName() == nullptr) std::abort();
        Type(menu, kNewPlayer);
        menu->KeyDown(SDLK_RETURN, KMOD_NONE, 13, false);
        // A player of that name listed already (in any case) is refused: the form is left.
        if (menu->GetDialog() != playAs) menu->KeyDown(SDLK_ESCAPE, KMOD_NONE, 27, false);
        for (int i = 0; i < 6; ++i) app->Frame();

        ConfigFilePlayers* players = shell->_playersConfig;
        chosen = players->ContainsPlayer(kNewPlayer);
        if (chosen.empty()) std::abort();  // neither added nor listed
        shell->PlayAsDialogClosed(true, chosen);
        shell->UpdatePlayerRating(kRating);
        app->gameConfig->SetSoundsVolume(kSoundsVolume, true);
        {
            // The game keeps its own values in the player's file.
            ConfigFile own(ConfigFilePlayers::PlayerFileName(chosen));
            own.Write("game", "level", kLevel);
            own.Flush();
        }
        for (int i = 0; i < 4; ++i) app->Frame();
        shell.reset();
        app.reset();
    }
    Framework::ExitChecks();

    // What the game wrote reads back.
    {
        ConfigFilePlayers players(playersPath);
        if (players.ContainsPlayer(kNewPlayer) != chosen) std::abort();
        if (players._curPlayer != chosen) std::abort();
        if (static_cast<int>(static_cast<double>(players.Value("playerrating", chosen, 0.0))) != kRating) std::abort();
        ConfigFileGame game(gamePath);
        if (game.soundsvol != kSoundsVolume) std::abort();
        ConfigFile own(ConfigFilePlayers::PlayerFileName(chosen));
        if (static_cast<int>(static_cast<double>(own.Value("game", "level", 0.0))) != kLevel) std::abort();
    }
    return 0;
}
