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
#include "shell/ConfigFileDeleteNameDialog.h"
#include "shell/ConfigFileEnterNameDialog.h"
#include "shell/ConfigFilePlayAsDialog.h"
#include "shell/ConfigFilePlayers.h"
#include "shell/PlayAsDialog.h"
#include "stage/Cast.h"
#include "stage/InputFixtures.h"

#include <SDL.h>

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
