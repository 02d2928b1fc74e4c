// The shell's dialogs ended the way a game ends them: the hint deleted by the game's
// shell when its OK is pressed, a score dialog deleting itself in its own click report,
// the play-as dialog deleted when the game hears the player was chosen, the enter-name
// form deleted by the game from the same report. Each row is played with the mouse, Return
// or Escape on the running application, in a process of its own: it must end without a
// memory error, and the game must have heard what it waited for.
#include "ShellConfigFixtures.h"
#include "ShellGameFixtures.h"

#include "dialogs/CastMemberDialogResizable.h"
#include "dialogs/DialogItem.h"
#include "media/SheetFixtures.h"
#include "shell/AnimatedAppScript.h"
#include "shell/ConfigFileDeleteNameDialog.h"
#include "shell/ConfigFileEnterNameDialog.h"
#include "shell/ConfigFilePlayAsDialog.h"
#include "shell/ConfigFilePlayers.h"
#include "shell/PlayAsDialog.h"
#include "stage/Cast.h"
#include "stage/CastMemberButton.h"
#include "stage/CastMemberText.h"
#include "stage/DialogAttachListener.h"
#include "stage/InputFixtures.h"

#include <SDL.h>

#include <functional>
#include <memory>

using namespace shelltest;
using tyvo::test::BackgroundControl;
using tyvo::test::ChildResult;
using tyvo::test::kSansFont;
using tyvo::test::PlayAsLayout;
using tyvo::test::RunInChild;

namespace {

constexpr int kHintId = 40;
constexpr int kScoreId = 41;

// A solid picture whose top-left pixel is the magenta colour key: only that pixel is
// see-through, so a click finds the dialog and its buttons.
void WritePicture(const char* path, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    SDL_Rect key{0, 0, 1, 1};
    SDL_FillRect(s, &key, SDL_MapRGB(s->format, 255, 0, 255));
    SDL_SaveBMP(s, path);
    SDL_FreeSurface(s);
}

void WritePictures() {
    WritePicture("btn.bmp", 160, 20, 10, 200, 10);
    WritePicture("bg.bmp", 32, 32, 40, 80, 120);
}

// One OK button that Return and Escape press too, as the demo's hint has.
std::string OneButtonLayout() {
    return "[dialog]\ncontrols=ctl\ntext=0\npos=250,220\nminsize=200,100\n[ctl]\na=bg\nb=ok\n" +
           BackgroundControl("250,220") + "[ok]\ntype=button\nimg=btn.bmp\npos=20,40\nenter=1\nesc=1\nid=1\n";
}

std::string EnterNameLayout() {
    const std::string font = "font=" + kSansFont + "\n";
    return "[dialog]\ncontrols=ctl\ntext=0\n[ctl]\na=bg\nb=ok\nc=cancel\n" + BackgroundControl("150,150") +
           "[ok]\ntype=button\nimg=btn.bmp\npos=20,120\nenter=1\nid=1\n"
           "[cancel]\ntype=button\nimg=btn.bmp\npos=80,120\nesc=1\nid=2\nexitcode=2\n"
           "[bodytext]\nstr=Your name\npos=20,10\ndim=200,20\njustify=1\n" + font +
           "[textinput]\npos=20,40\ndim=200,24\nlimit=8\n" + font + "[info]\npos=20,100\nwidth=200\n" + font +
           "[text]\nenter1=Up to\nenter2=letters\ncannotbeempty=Empty!\nalreadyinuse=Taken!\n";
}

std::string DeleteNameLayout() {
    return "[dialog]\ncontrols=ctl\ntext=0\n[ctl]\na=bg\n" + BackgroundControl("200,200") +
           "[bodytext]\ntype=textbox\nstr=Really?\nfont=" + kSansFont + "\npos=20,10\ndim=200,40\n"
           "[yesbutton]\ntype=button\nimg=btn.bmp\npos=20,100\nid=7\nexitcode=0\nenter=1\n"
           "[nobutton]\ntype=button\nimg=btn.bmp\npos=80,100\nid=8\nexitcode=0\nesc=1\n";
}

enum class Shown { Hint, Score, PlayAs, EnterName };
enum class Press { Mouse, Return, Escape };

// A score dialog of the game's own: it goes as soon as it is answered.
class ScoreDialog : public CastMemberDialogResizable {
public:
    ScoreDialog(ConfigFile* layout, Cast* cast, int* heard)
        : CastMemberDialogResizable(layout, cast, kScoreId, nullptr, nullptr), heard(heard) {}
    void DialogButtonClicked(int, int, int) override {
        ++*heard;
        delete this;
    }
    int* heard;
};

// The game's shell: it deletes each dialog from the report that tells it the dialog is done.
class GameShell : public RecordingShell<> {
public:
    using RecordingShell::RecordingShell;
    void DialogButtonClicked(int dialogId, int itemId, int value) override {
        if (dialogId == kHintId) {
            ++heard;
            delete hint;
            hint = nullptr;
            return;
        }
        RecordingShell::DialogButtonClicked(dialogId, itemId, value);
    }
    // The player is chosen: the game takes over from the play-as dialog at once.
    bool PlayAsDialogClosed(bool chosen, std::string name) override {
        ++heard;
        delete _playAsDialog;
        _playAsDialog = nullptr;
        return RecordingShell::PlayAsDialogClosed(chosen, name);
    }
    void ButtonClicked(int id, int button) override {
        if (id >= 1 && id <= 10) return;  // the game would start here
        RecordingShell::ButtonClicked(id, button);
    }
    CastMemberDialogResizable* hint = nullptr;
    int heard = 0;
};

struct Row {
    const char* name;
    Shown shown;
    Press press;
};

class ShellDeletedByGame : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WritePictures();
        WriteFile("cfg/skin.cfg", "");
        WriteFile("cfg/dhint.cfg", OneButtonLayout());
        WriteFile("cfg/dplayas.cfg", PlayAsLayout());
        WriteFile("cfg/dentername.cfg", EnterNameLayout());
        WriteFile("cfg/ddelname.cfg", DeleteNameLayout());
    }

    // The application with the game's shell on its menu, the dialog up, the press, then
    // a while of the game going on. True when the game heard the dialog's end.
    bool Play(const Row& row) {
        stagetest::InputClock::Install();
        stagetest::InputClock::Now() = 100000;
        // Every row starts from the one player: a row adding one writes the file.
        WriteFile(SupportFolder() + "players.cfg", "[info]\nn=1\n[players]\nAnn=1\n");
        // Only the dialogs run: the shell is not the screen's script.
        WriteGameSettings();
        app = std::make_unique<ShellGame>();
        if (!app->OnInit(0, nullptr)) return false;
        auto* shell = new GameShell(app.get(), app->clock);
        shell->plainSplash = false;
        script.reset(shell);
        ConfigFile* theme = app->GetThemeConfig();
        shell->_playersConfig = new ConfigFilePlayers(SupportFolder() + "players.cfg");
        shell->_enterNameConfig = new ConfigFileEnterNameDialog("cfg/dentername.cfg", theme, false);
        shell->_playAsConfig = new ConfigFilePlayAsDialog("cfg/dplayas.cfg", theme, false);
        shell->_deleteNameConfig = new ConfigFileDeleteNameDialog("cfg/ddelname.cfg", theme, false);
        Frames(1);  // the menu cast the shell made becomes the screen's
        app->OnInputFocus();
        app->primaryManager->SetMasterInput(true);  // as the menu has it
        ConfigFile layout("cfg/dhint.cfg");
        int scoreHeard = 0;
        CastMemberDialog* dialog = nullptr;
        Cast* cast = shell->GetCast();
        switch (row.shown) {
            case Shown::Hint:
                shell->hint = new CastMemberDialogResizable(&layout, cast, kHintId, nullptr, shell);
                shell->hint->Init(&layout, "dialog");
                shell->hint->Show(0, 0, -1, -1, false, 200);
                dialog = shell->hint;
                break;
            case Shown::Score: {
                auto* score = new ScoreDialog(&layout, cast, &scoreHeard);
                score->Init(&layout, "dialog");
                score->Show(0, 0, -1, -1, false, 200);
                dialog = score;
                break;
            }
            case Shown::PlayAs:
            case Shown::EnterName:
                shell->SetGameVariant(3);
                shell->ShowPlayAsDialog(0);
                dialog = dynamic_cast<CastMemberDialog*>(shell->_playAsDialog);
                if (dialog == nullptr) return false;
                Frames(3);
                // Ann, or the first row that opens the form for a new player.
                dialog->GetItemByID(PlayAsDialog::kList)->SetListBoxIndex(row.shown == Shown::PlayAs ? 1 : 0);
                if (row.shown == Shown::EnterName) {
                    dialog->KeyDown(SDLK_RETURN, KMOD_NONE, 13, false);
                    dialog = dynamic_cast<CastMemberDialog*>(shell->_enterNameDialog);
                    if (dialog == nullptr) return false;
                    for (char c : std::string("bob"))
                        app->primaryManager->KeyDown(static_cast<SDLKey>(c), KMOD_NONE, static_cast<unsigned short>(c));
                }
                break;
        }
        if (dialog == nullptr) return false;
        Frames(10);  // presses right after a dialog comes up are dropped
        DialogItem* ok = row.press == Press::Escape ? dialog->GetEscKeyItem() : dialog->GetEnterKeyItem();
        if (ok == nullptr) return false;
        switch (row.press) {
            case Press::Mouse: {
                const auto x = static_cast<unsigned short>(dialog->GetX() + ok->GetX() + 20);
                const auto y = static_cast<unsigned short>(dialog->GetY() + ok->GetY() + 10);
                app->OnLButtonDown(x, y);
                Frames(1);
                app->OnLButtonUp(x, y);
                break;
            }
            case Press::Return: app->primaryManager->KeyDown(SDLK_RETURN, KMOD_NONE, 13); break;
            case Press::Escape: app->primaryManager->KeyDown(SDLK_ESCAPE, KMOD_NONE, 27); break;
        }
        Frames(40);
        return shell->heard + scoreHeard > 0;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            stagetest::InputClock::Now() += 50;
            app->Frame();
        }
    }
};

TEST_F(ShellDeletedByGame, EveryShellDialogEndsCleanly) {
    const Row rows[] = {
        {"the game's shell deletes the hint in DialogButtonClicked (a mouse click on OK)", Shown::Hint, Press::Mouse},
        {"the game's shell deletes the hint in DialogButtonClicked (Return)", Shown::Hint, Press::Return},
        {"the game's shell deletes the hint in DialogButtonClicked (Escape)", Shown::Hint, Press::Escape},
        {"a score dialog deletes itself in its own DialogButtonClicked (a mouse click)", Shown::Score, Press::Mouse},
        {"a score dialog deletes itself in its own DialogButtonClicked (Return)", Shown::Score, Press::Return},
        {"a score dialog deletes itself in its own DialogButtonClicked (Escape)", Shown::Score, Press::Escape},
        {"the game deletes the play-as dialog in PlayAsDialogClosed (a mouse click on OK)", Shown::PlayAs,
         Press::Mouse},
        {"the game deletes the play-as dialog in PlayAsDialogClosed (Return)", Shown::PlayAs, Press::Return},
        {"the game deletes the play-as dialog in PlayAsDialogClosed after a new name (a mouse click on OK)",
         Shown::EnterName, Press::Mouse},
        {"the game deletes the play-as dialog in PlayAsDialogClosed after a new name (Return)", Shown::EnterName,
         Press::Return},
    };
    for (const Row& row : rows) {
        const ChildResult r = RunInChild(
            [&] {
                const bool heard = Play(row);
                TearDown();
                if (!heard) std::_Exit(3);
            },
            60000);
        EXPECT_TRUE(r.exited && r.status == 0)
            << row.name << ": "
            << (r.exited ? (r.status == 3 ? "the game never heard the end" : "exit status " + std::to_string(r.status))
                         : "signal " + std::to_string(r.status))
            << "\n"
            << r.err.substr(0, 2500);
    }
}

}  // namespace

namespace {

// ---- The shell carrying on after the game deleted parts of it ---------------------------

// What the game deletes, and when.
enum class Deed {
    MenuSprites,           // its CreateMenuObjects deletes the shell's quit button and welcome line
    MenuCastEmptied,       // a hook of its own empties the menu cast once the menu is up
    OptionsOnShow,         // its attach listener deletes the options dialog as it comes up
    RulesOnShow,           // the same with the rules dialog
    QuitWithOptionsUp,     // it quits while the options dialog is up
    QuitWithPlayAsUp,      // the same with the play-as dialog up
    AppBeforeShell,        // it quits with the options up, deleting the application before its shell
    SplashFrame,           // its splash command deletes the frame being played
    ShellInSplashCommand,  // its splash command deletes the shell (quitting during the splash)
    ShellInSetupSprites,   // its SetupSprites deletes the shell
    ShellInDefaultStuff,   // its GetDefaultStuff deletes the shell, at the splash's first sprite
    ShellInFrameStuff,     // its ShowStuffAtFrame deletes the shell, at the splash's first tick
};

// The deeds that end the shell during the splash: the screen goes on without it.
bool EndsShellInSplash(Deed deed) {
    return deed == Deed::ShellInSplashCommand || deed == Deed::ShellInSetupSprites ||
           deed == Deed::ShellInDefaultStuff || deed == Deed::ShellInFrameStuff;
}

// The game's own cast listener: it does without one of the shell's dialogs (the options
// dialog unless told otherwise).
class DropOptions : public DialogAttachListener {
public:
    void DialogAttached(CastMemberDialog* dialog, int id, bool) override {
        if (id != dropped) return;
        ++heard;
        delete dialog;
    }
    int heard = 0;
    int dropped = 4;
};

class MenuGame : public RecordingShell<> {
public:
    using RecordingShell::RecordingShell;
    // This game draws its own quit button and welcome line.
    void CreateMenuObjects() override {
        RecordingShell::CreateMenuObjects();
        if (deed != Deed::MenuSprites) return;
        ++heard;
        delete _quitButton;
        delete _playerNameText;
    }
    Deed deed = Deed::MenuSprites;
    int heard = 0;
};

class SplashGame : public RecordingShell<AnimatedAppScript> {
public:
    SplashGame(Framework* app, GameTime* clock, Deed deed, std::function<void()> quit)
        : RecordingShell(app, clock), deed(deed), quit(std::move(quit)) {
        plainSplash = false;
    }
    // Only the trace: this game may be gone once its states return.
    void DoState(int state) override {
        trace.push_back(state);
        AnimatedAppScript::DoState(state);
    }
    void ProcessSpriteCommand(CastMemberImage* sprite, int code, std::string argument) override {
        if (currentFrame == 1 && heard == 0) {
            ++heard;
            if (deed == Deed::ShellInSplashCommand) {
                quit();  // deletes this shell
                return;
            }
            DeleteKeyFrame(currentFrame);
        }
        AnimatedAppScript::ProcessSpriteCommand(sprite, code, argument);
    }
    // Without the recorder's plain-splash step: this game may be gone once its splash
    // hooks return.
    void CreateSplashObjects() override {
        hooks.push_back("splash");
        AnimatedAppScript::CreateSplashObjects();
    }
    void SetupSprites() override {
        if (Ends(Deed::ShellInSetupSprites)) return;
        AnimatedAppScript::SetupSprites();
    }
    void GetDefaultStuff(int index, CastMemberImage* sprite, AnimData* entry) override {
        if (Ends(Deed::ShellInDefaultStuff)) return;
        AnimatedAppScript::GetDefaultStuff(index, sprite, entry);
    }
    void ShowStuffAtFrame() override {
        if (Ends(Deed::ShellInFrameStuff)) return;
        AnimatedAppScript::ShowStuffAtFrame();
    }
    // True when this hook is the one that deletes the shell, and it did.
    bool Ends(Deed at) {
        if (deed != at || heard != 0) return false;
        ++heard;
        quit();  // deletes this shell
        return true;
    }
    Deed deed;
    std::function<void()> quit;
    int heard = 0;
};

struct DeedRow {
    const char* name;
    Deed deed;
};

class ShellCarriesOn : public ShellDeletedByGame {
protected:
    void Menu() {
        WriteFile("cfg/menu.cfg",
                  "[background]\nfadetime=200\nvolumesound=\nnumstartbuttons=0\n"
                  "[welcome]\nwidth=300\njustify=1\npri=1\nfont=" + kSansFont + "\nfontsize=16\n"
                  "[playerbutton]\npri=1\nalpha=1\n[optionsbutton]\npri=1\nalpha=1\n"
                  "[rulesbutton]\npri=1\nalpha=1\n[quitbutton]\npri=1\nalpha=1\n[animations]\nnum=0\n");
        WriteFile("cfg/doptions.cfg", "[tellafriend]\nuse=0\n[highdetail]\nuse=0\n" + OneButtonLayout());
        WriteFile("cfg/drules.cfg", OneButtonLayout());
        WriteFile(SupportFolder() + "players.cfg", "[info]\nn=1\ncurplayer=Ann\n[players]\nAnn=1\n");
    }
    void Splash() {
        tyvo::test::WriteSheet("img/strip.png", 4, 1, 6, 6);
        tyvo::test::WriteSheet("img/bg.png", 1, 1, 20, 10);
        WriteFile("cfg/splashanim.cfg",
                  "[main]\nbackground=img/bg.png\nseconds=1\nframemillis=200\n"
                  "[animations]\nnum=1\nanim0img=img/strip.png\nanim0frames=4\n"
                  "[frame00001-00000]\nshow=0\n200=1\n3=8\n");
    }
    // The game goes on after its deed: a game started from the menu and left again, then
    // the quit. True when the game's deed was done and the shell went all the way.
    bool Play(Deed deed) {
        Menu();
        if (deed == Deed::SplashFrame || EndsShellInSplash(deed)) return PlaySplash(deed);
        MenuGame* shell = Start<MenuGame>("allowloadingthread=0\n");
        shell->deed = deed;
        if (!RunUntil(shell, 11)) return false;
        DropOptions dropper;
        int heard = shell->heard;
        switch (deed) {
            case Deed::MenuCastEmptied:
                shell->GetMenuCast()->DestroyCastMembers(nullptr);
                ++heard;
                break;
            case Deed::OptionsOnShow:
            case Deed::RulesOnShow:
                if (deed == Deed::RulesOnShow) dropper.dropped = 5;
                shell->GetMenuCast()->SetDialogAttachListener(&dropper);
                shell->ButtonClicked(deed == Deed::RulesOnShow ? 13 : 12, 1);
                Frames(5);
                heard += dropper.heard;
                shell->GetMenuCast()->SetDialogAttachListener(nullptr);
                break;
            case Deed::QuitWithOptionsUp:
            case Deed::QuitWithPlayAsUp:
            case Deed::AppBeforeShell:
                shell->ButtonClicked(deed == Deed::QuitWithPlayAsUp ? 15 : 12, 1);
                Frames(5);
                if (shell->_optionsDialog == nullptr && shell->_playAsDialog == nullptr) return false;
                // Alt+F4: the loop ends, and the game deletes its shell, then the application
                // (or the other way round: the shell's layouts still hold fonts then).
                Application::Quit(0);
                if (deed == Deed::AppBeforeShell) app.reset();
                script.reset();
                app.reset();
                return true;
            default:
                break;
        }
        // The player opens the options, starts a game, comes back and quits.
        shell->ButtonClicked(12, 1);
        Frames(5);
        shell->ButtonClicked(1, 1);
        if (!RunUntil(shell, SHELL_GAME_FIRST)) return false;
        shell->ChangeState(SHELL_BACK_TO_MENU);
        if (!RunUntil(shell, 11)) return false;
        shell->ChangeState(SHELL_QUIT_REQUEST);
        if (!RunUntil(shell, SHELL_QUIT)) return false;
        return heard > 0;
    }
    bool PlaySplash(Deed deed) {
        Splash();
        WriteGameSettings("allowloadingthread=0\n");
        app = std::make_unique<ShellGame>();
        if (!app->OnInit(0, nullptr)) return false;
        auto* shell = new SplashGame(app.get(), app->clock, deed, [this] { script.reset(); });
        script.reset(shell);
        app->primaryManager->SetScript(shell);
        for (int i = 0; i < 400 && script != nullptr && shell->heard == 0; ++i) app->Frame();
        if (EndsShellInSplash(deed)) {
            if (script != nullptr) return false;
            Frames(20);  // the screen goes on without its shell
            return true;
        }
        if (shell->heard == 0 || !RunUntil(shell, 11)) return false;
        shell->ChangeState(SHELL_QUIT_REQUEST);
        return RunUntil(shell, SHELL_QUIT);
    }
};

TEST_F(ShellCarriesOn, AfterTheGameDeletedPartsOfIt) {
    const DeedRow rows[] = {
        {"the game deletes the quit button and the welcome line in CreateMenuObjects", Deed::MenuSprites},
        {"the game empties the menu cast once the menu is up", Deed::MenuCastEmptied},
        {"the game's attach listener deletes the options dialog as it comes up", Deed::OptionsOnShow},
        {"the game's attach listener deletes the rules dialog as it comes up", Deed::RulesOnShow},
        {"the game quits with the options dialog up", Deed::QuitWithOptionsUp},
        {"the game quits with the play-as dialog up", Deed::QuitWithPlayAsUp},
        {"the game deletes the application before its shell, with the options up", Deed::AppBeforeShell},
        {"the game's splash command deletes the frame being played", Deed::SplashFrame},
        {"the game's splash command deletes the shell", Deed::ShellInSplashCommand},
        {"the game's SetupSprites deletes the shell", Deed::ShellInSetupSprites},
        {"the game's GetDefaultStuff deletes the shell", Deed::ShellInDefaultStuff},
        {"the game's ShowStuffAtFrame deletes the shell", Deed::ShellInFrameStuff},
    };
    for (const DeedRow& row : rows) {
        const ChildResult r = RunInChild(
            [&] {
                const bool done = Play(row.deed);
                TearDown();
                if (!done) std::_Exit(3);
            },
            60000);
        EXPECT_TRUE(r.exited && r.status == 0)
            << row.name << ": "
            << (r.exited ? (r.status == 3 ? "the game did not get through" : "exit status " + std::to_string(r.status))
                         : "signal " + std::to_string(r.status))
            << "\n"
            << r.err.substr(0, 2500);
    }
}

}  // namespace

namespace {

// ---- The shell ended by the game from inside one of the shell's own hooks ----------------

enum class EndIn {
    SplashObjects, SplashDeleted, MenuObjects, MenuAnimations, MenuMusic, SavedGameMode,  // on the way to the menu
    StartButton, Options, Rules, PlayAs, UpdaterDialog,                                  // a menu button
    InitGame, DestroyGame,                                                               // into the game and out
};

int endedHeard = 0;  // outlives the shell it counts for

// A game that ends its shell (deletes it) from the hook it is told to.
class EndingShell : public RecordingShell<> {
public:
    using RecordingShell::RecordingShell;
    // The recording shell's state step, stopping where this game ended its shell: the
    // states run the hooks.
    void DoState(int state) override {
        trace.push_back(state);
        AppScript::DoState(state);
        if (endedHeard != 0) return;
        if (plainSplash && state == 2) ChangeState(6, 10);
    }
    void CreateSplashObjects() override {
        if (!End(EndIn::SplashObjects)) RecordingShell::CreateSplashObjects();
    }
    void DeleteSplashObjects() override {
        if (!End(EndIn::SplashDeleted)) RecordingShell::DeleteSplashObjects();
    }
    void CreateMenuObjects() override {
        if (!End(EndIn::MenuObjects)) RecordingShell::CreateMenuObjects();
    }
    void CreateMenuAnimations(int state) override {
        if (!End(EndIn::MenuAnimations)) RecordingShell::CreateMenuAnimations(state);
    }
    void InitGame() override {
        if (!End(EndIn::InitGame)) RecordingShell::InitGame();
    }
    void DestroyGame() override {
        if (!End(EndIn::DestroyGame)) RecordingShell::DestroyGame();
    }
    void StartMenuMusic() override {
        if (!End(EndIn::MenuMusic)) RecordingShell::StartMenuMusic();
    }
    int DetermineModeToEnterOnSaveGame(std::string mode) override {
        return End(EndIn::SavedGameMode) ? 2 : RecordingShell::DetermineModeToEnterOnSaveGame(mode);
    }
    bool HandleOptionalStartButtonBehavior() override {
        return End(EndIn::StartButton) ? false : RecordingShell::HandleOptionalStartButtonBehavior();
    }
    void ShowOptions() override {
        if (!End(EndIn::Options)) RecordingShell::ShowOptions();
    }
    void ShowRules() override {
        if (!End(EndIn::Rules)) RecordingShell::ShowRules();
    }
    void ShowPlayAsDialog(int variant) override {
        if (!End(EndIn::PlayAs)) RecordingShell::ShowPlayAsDialog(variant);
    }
    void ShowUpdaterDialog(std::string answer) override {
        if (!End(EndIn::UpdaterDialog)) RecordingShell::ShowUpdaterDialog(answer);
    }
    // True when the shell is gone: the hook then answers as a game that forgot to return
    // at once would, and touches nothing more.
    bool End(EndIn at) {
        if (at != endIn) return false;
        ++endedHeard;
        quit();
        return true;
    }
    EndIn endIn = EndIn::MenuMusic;
    std::function<void()> quit;
};

struct EndRow {
    const char* name;
    EndIn at;
    int button;  // the menu button the player presses, 0 when the hook comes on the way to the menu
};

class ShellEndedInItsHook : public ShellCarriesOn {
protected:
    // True when the hook came once and ended the shell, and the screen went on without it.
    bool Play(const EndRow& row) {
        endedHeard = 0;
        Menu();
        if (row.at == EndIn::SavedGameMode) {
            WriteFile(SupportFolder() + "players.cfg", "[info]\nn=1\ncurplayer=\n[players]\nBob=1\n");
            Framework::_saveGameToLaunch = "Bob (Expert).sav";
        }
        auto* shell = Start<EndingShell>("allowloadingthread=0\n");
        shell->endIn = row.at;
        shell->quit = [this] { script.reset(); };
        if (row.button != 0) {
            if (!RunUntil(shell, 11)) return false;
            shell->ButtonClicked(row.button, 1);
            if (row.at == EndIn::DestroyGame) {
                if (!RunUntil(shell, SHELL_GAME_FIRST)) return false;
                shell->ChangeState(SHELL_BACK_TO_MENU);
            }
        }
        for (int i = 0; i < 4000 && script != nullptr; ++i) Frames(1);
        if (script != nullptr) return false;
        Frames(20);  // the screen goes on without its shell
        return endedHeard == 1;
    }
};

TEST_F(ShellEndedInItsHook, TheShellStopsWhereTheGameEndedIt) {
    const EndRow rows[] = {
        {"CreateSplashObjects ends the shell", EndIn::SplashObjects, 0},
        {"DeleteSplashObjects ends the shell", EndIn::SplashDeleted, 0},
        {"CreateMenuObjects ends the shell", EndIn::MenuObjects, 0},
        {"CreateMenuAnimations ends the shell", EndIn::MenuAnimations, 0},
        {"StartMenuMusic ends the shell as the menu begins", EndIn::MenuMusic, 0},
        {"DetermineModeToEnterOnSaveGame ends the shell launching a saved game", EndIn::SavedGameMode, 0},
        {"HandleOptionalStartButtonBehavior ends the shell on a start button", EndIn::StartButton, 1},
        {"ShowOptions ends the shell", EndIn::Options, 12},
        {"ShowRules ends the shell", EndIn::Rules, 13},
        {"ShowPlayAsDialog ends the shell", EndIn::PlayAs, 15},
        {"ShowUpdaterDialog ends the shell on the update button", EndIn::UpdaterDialog, 16},
        {"InitGame ends the shell", EndIn::InitGame, 1},
        {"DestroyGame ends the shell", EndIn::DestroyGame, 1},
    };
    for (const EndRow& row : rows) {
        const ChildResult r = RunInChild(
            [&] {
                const bool done = Play(row);
                TearDown();
                if (!done) std::_Exit(3);
            },
            60000);
        EXPECT_TRUE(r.exited && r.status == 0)
            << row.name << ": "
            << (r.exited ? (r.status == 3 ? "the hook never ended the shell" : "exit status " + std::to_string(r.status))
                         : "signal " + std::to_string(r.status))
            << "\n"
            << r.err.substr(0, 2500);
    }
}

}  // namespace
