// A game's shell, written from what the library documents and nothing else: it keeps the
// pointers of the public members in variables of its own (auto* among them), casts them to
// its own classes and to the library's dialog classes, compares them with null and with
// each other, assigns raw pointers to them and deletes what they point to. Whatever it
// deletes, the member reads null afterwards once the library has read the member; a
// member the game pointed elsewhere keeps the game's pointer.
#include "interface/GameShell.h"

#include "app/Framework.h"
#include "dialogs/CastMemberDialogResizable.h"
#include "dialogs/DialogItem.h"
#include "media/Image.h"
#include "options/HighDetailDialog.h"
#include "options/TellAFriendDialog.h"
#include "shell/AnimatedAppScript.h"
#include "shell/AppScript.h"
#include "shell/EnterNameDialog.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/ButtonListener.h"
#include "stage/CastMemberButton.h"
#include "stage/CastMemberCursor.h"
#include "stage/CastMemberImage.h"
#include "stage/CastMemberText.h"
#include "stage/CastMemberTextImage.h"
#include "stage/CastMemberTooltip.h"
#include "stage/CueListener.h"
#include "stage/DialogListener.h"
#include "stage/Script.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <type_traits>
#include <vector>

namespace gameshell {
namespace {

std::vector<std::string>* failures = nullptr;

void Check(bool held, int line, const char* what) {
    if (!held) failures->push_back("line " + std::to_string(line) + ": " + what);
}
#define GAME_CHECK(cond) Check((cond), __LINE__, #cond)

// The members have the types a game is told they have.
static_assert(std::is_same_v<decltype(AppScript::_framework), Framework*>);
static_assert(std::is_same_v<decltype(AppScript::_enterNameDialog), CastMember*>);
static_assert(std::is_same_v<decltype(AppScript::_connectDialog), CastMemberDialogResizable*>);
static_assert(std::is_same_v<decltype(AppScript::_menuAnimations), std::list<CastMemberImage*>>);
static_assert(std::is_same_v<decltype(AppScript::_startButtons), CastMemberButton* [10]>);
static_assert(std::is_same_v<decltype(AppScript::_extraButtons), std::list<CastMember*>>);
static_assert(std::is_same_v<decltype(AnimatedAppScript::splashSprites), std::vector<CastMemberImage*>>);
static_assert(std::is_same_v<decltype(AnimatedAppScript::subtitleSprite), CastMemberText*>);
static_assert(std::is_same_v<decltype(Framework::cursor), CastMemberCursor*>);
static_assert(std::is_same_v<decltype(Framework::script), Script*>);
static_assert(std::is_same_v<decltype(Framework::fpsHistory), int[20]>);

// The game's listener of its sprites and dialogs.
class GameListener : public ButtonListener, public CueListener, public DialogListener {};

// A button and a dialog of the game's own, reading the members their classes give them.
class GameButton : public CastMemberButton {
public:
    static_assert(std::is_same_v<decltype(_listener), ButtonListener*>);
    static_assert(std::is_same_v<decltype(_sheet), ImageResource*>);
    static_assert(std::is_same_v<decltype(_buttonListener), ButtonListener*>);
    static_assert(std::is_same_v<decltype(_animListener), CueListener*>);
    GameListener* Listener() { return dynamic_cast<GameListener*>(_listener); }
    bool Heard(const ButtonListener* l) const { return _listener == l && _listener != nullptr; }
    ButtonListener* Raw() const { return _listener; }
};

// A dialog item of the game's: its tooltip member.
class GameItem : public DialogItem {
public:
    static_assert(std::is_same_v<decltype(_tooltip), CastMemberTooltip*>);
};

class GameDialogOfItsOwn : public CastMemberDialogResizable {
public:
    explicit GameDialogOfItsOwn(Cast* cast) : CastMemberDialogResizable(nullptr, cast, 0, nullptr, nullptr) {}
    static_assert(std::is_same_v<decltype(_listener), DialogListener*>);
    GameListener* Listener() { return dynamic_cast<GameListener*>(_listener); }
    DialogListener* Raw() const { return _listener; }
};

// A dialog of the game's own, made in code.
class GameDialog : public CastMemberDialogResizable {
public:
    explicit GameDialog(Cast* cast) : CastMemberDialogResizable(nullptr, cast, 0, nullptr, nullptr) {}
};

class GameApp : public Framework {};

// The game's shell: a keyframe splash, so that its members are at hand too.
class GameShell : public AnimatedAppScript {
public:
    explicit GameShell(GameApp* app) : AnimatedAppScript(app, app->primaryManager->GetClock()) {}

    // A dialog member: the game fills it, the library reads it (here through the hook that
    // forgets a dialog a cast destroys, asked about a sprite that is none of them), and
    // the game deletes the dialog or its cast.
    template <class D>
    void DialogMember(D*& member, Cast* cast) {
        CastMember* bystander = new CastMember(cast, 0, 0, 1);
        GAME_CHECK(member == nullptr);
        auto* made = new GameDialog(cast);
        member = made;
        OptionsRulesCheck(bystander);
        GAME_CHECK(member == made);
        GAME_CHECK(dynamic_cast<GameDialog*>(member) == made);
        D* held = member;
        delete held;
        GAME_CHECK(member == nullptr);

        // Pointed elsewhere before the first object goes: the member keeps the new one.
        auto* first = new GameDialog(cast);
        auto* second = new GameDialog(cast);
        member = first;
        OptionsRulesCheck(bystander);
        member = second;
        delete first;
        GAME_CHECK(member == second);
        OptionsRulesCheck(bystander);
        delete member;
        GAME_CHECK(member == nullptr);

        // Its cast goes, and the dialog with it.
        auto* board = new Cast(nullptr, nullptr);
        member = new GameDialog(board);
        OptionsRulesCheck(bystander);
        delete board;
        GAME_CHECK(member == nullptr);
        delete bystander;
    }

    void Uses() {
        Cast* menu = GetMenuCast();

        // The application object.
        Framework* app = _framework;
        auto* mine = dynamic_cast<GameApp*>(_framework);
        GAME_CHECK(app != nullptr && mine == app);
        GAME_CHECK(_framework == Framework::GetApp());

        // The casts.
        auto* current = _currentCast;
        GAME_CHECK(current == menu && _currentCast == &_menuCast);
        Cast* game = _gameCast;
        GAME_CHECK(game != nullptr && game != _currentCast);

        // The dialogs, by the classes the game knows them as.
        GAME_CHECK(dynamic_cast<EnterNameDialog*>(_enterNameDialog) == nullptr);
        GAME_CHECK(dynamic_cast<HighDetailDialog*>(_highDetailDialog) == nullptr);
        GAME_CHECK(dynamic_cast<TellAFriendDialog*>(_tellAFriendDialog) == nullptr);
        auto* d = _enterNameDialog;
        GAME_CHECK(d == nullptr && _deleteNameDialog == d);
        CastMemberDialogResizable* connecting = _connectDialog;
        GAME_CHECK(connecting == nullptr && _connectProblemDialog == nullptr);
        DialogMember(_playAsDialog, menu);
        DialogMember(_rulesDialog, menu);
        DialogMember(_optionsDialog, menu);
        DialogMember(_updaterDialog, menu);
        DialogMember(_connectDialog, menu);
        DialogMember(_connectProblemDialog, menu);
        DialogMember(_enterNameDialog, menu);
        DialogMember(_deleteNameDialog, menu);
        DialogMember(_highDetailDialog, menu);
        DialogMember(_tellAFriendDialog, menu);

        // One dialog in two members: both read null once it goes.
        auto* shared = new GameDialog(menu);
        _highDetailDialog = _tellAFriendDialog = shared;
        GAME_CHECK(_highDetailDialog == _tellAFriendDialog);
        auto* bystander = new CastMember(menu, 0, 0, 1);
        OptionsRulesCheck(bystander);
        delete shared;
        GAME_CHECK(_highDetailDialog == nullptr && _tellAFriendDialog == nullptr);

        // The library forgets a dialog its cast destroys.
        auto* closing = new GameDialog(menu);
        _rulesDialog = closing;
        OptionsRulesCheck(closing);
        GAME_CHECK(_rulesDialog == nullptr);
        delete closing;

        // The loading texts.
        CastMemberTextImage* loading = _menuLoadingText;
        GAME_CHECK(loading == nullptr && _gameLoadingText == nullptr);
        auto* text = new CastMemberTextImage();
        _menuLoadingText = text;
        OptionsRulesCheck(bystander);
        delete text;
        GAME_CHECK(_menuLoadingText == nullptr);

        // The menu's buttons, texts and lists.
        CastMemberButton* start = _startButtons[0];
        GAME_CHECK(start == nullptr && std::count(std::begin(_startButtons), std::end(_startButtons), nullptr) == 10);
        auto* button = new CastMemberButton();
        _startButtons[3] = button;
        _quitButton = button;
        GAME_CHECK(_startButtons[3] == _quitButton && dynamic_cast<CastMember*>(_quitButton) == button);
        for (CastMemberButton** b : {&_rulesButton, &_optionsButton, &_updateButton, &_playerButton})
            GAME_CHECK(*b == nullptr);
        delete _quitButton;
        _startButtons[3] = _quitButton = nullptr;
        CastMemberText* name = _playerNameText;
        auto* rating = _playerRatingText;
        GAME_CHECK(name == nullptr && rating == nullptr);
        auto* sprite = new CastMemberImage(menu, static_cast<Image*>(nullptr), 0, 0, 1, false);
        _menuAnimations.push_back(sprite);
        _extraButtons.push_back(sprite);
        GAME_CHECK(std::find(_menuAnimations.begin(), _menuAnimations.end(), sprite) != _menuAnimations.end());
        for (CastMember* extra : _extraButtons) GAME_CHECK(extra == sprite);
        _menuAnimations.clear();
        _extraButtons.clear();
        delete sprite;

        // The keyframe splash's sprites.
        auto* picture = new CastMemberImage(menu, static_cast<Image*>(nullptr), 0, 0, 1, false);
        splashSprites.push_back(picture);
        CastMemberImage* s = splashSprites[0];
        GAME_CHECK(s == picture && splashSprites.back() != nullptr);
        Font* font = _framework->fontNormal;
        if (font != nullptr) {
            const Color white(255, 255, 255, 255);
            auto* said = new CastMemberText(menu, "subtitle", font, white, white, Color(0, 0, 0, 255), 200, 0, 0, 1);
            GAME_CHECK(subtitleSprite == nullptr);
            subtitleSprite = said;
            GAME_CHECK(subtitleSprite != nullptr && subtitleSprite == said);
            ResetGlobalAnimationDefaults();  // the library reads the subtitle
            delete subtitleSprite;
            GAME_CHECK(subtitleSprite == nullptr);
        } else {
            failures->push_back("no framework font: the subtitle was not tried");
        }
        CleanUpAnimation(0);  // the library reads the sprites
        GAME_CHECK(splashSprites.empty());
        delete picture;
        delete bystander;
    }
};

void WriteText(const char* path, const std::string& text) {
    std::ofstream(path) << text;
}

// A cursor picture of the game's, written where it loads it from.
Image* CursorPicture() {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 200, 200));
    SDL_SaveBMP(s, "arrow.bmp");
    SDL_FreeSurface(s);
    return new Image("arrow.bmp", static_cast<SDL_PixelFormat*>(nullptr));
}

}  // namespace

std::vector<std::string> Run() {
    std::vector<std::string> found;
    failures = &found;
    std::filesystem::create_directories("cfg");
    WriteText("cfg/fonts.cfg",
              "[font]\nname=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\nsize=16\nsmallsize=12\ndialogsize=14\n");
    {
        GameApp app;
        if (!app.OnInit(0, nullptr) || app.primaryManager == nullptr) {
            found.push_back("the application did not start");
            return found;
        }
        auto* shell = new GameShell(&app);
        app.primaryManager->SetScript(shell);
        app.SetScript(shell);

        // The script member.
        Script* script = app.script;
        auto* mine = dynamic_cast<GameShell*>(app.script);
        GAME_CHECK(script == shell && mine == shell && app.GetScript() == app.script);

        shell->Uses();

        // The cursor: the game makes its own, the library shows and hides it, the game
        // deletes it.
        auto* cursor = new CastMemberCursor(shell->GetMenuCast(), CursorPicture(), FrPoint(0, 0), CursorPicture(),
                                            FrPoint(0, 0), CursorPicture(), FrPoint(0, 0), 0, 0, 0);
        app.cursor = cursor;
        app.HideCursor();
        CastMemberCursor* c = app.cursor;
        auto* c2 = app.cursor;
        GAME_CHECK(c == cursor && c2 == c && dynamic_cast<CastMember*>(app.cursor) == cursor);
        delete app.cursor;
        GAME_CHECK(app.cursor == nullptr);
        app.ShowCursor();

        // Sprites and dialogs of the game's own classes: their listener members.
        auto* button = new GameButton();
        auto* hearing = new GameListener();
        button->SetButtonListener(hearing);
        GAME_CHECK(button->Listener() == hearing && button->Heard(hearing));
        delete hearing;
        GAME_CHECK(button->Raw() == nullptr);
        delete button;
        auto* own = new GameDialogOfItsOwn(shell->GetMenuCast());
        auto* told = new GameListener();
        own->SetListener(told);
        GAME_CHECK(own->Listener() == told && own->GetListener() == told);
        delete told;
        GAME_CHECK(own->Raw() == nullptr && own->GetListener() == nullptr);
        delete own;

        int* history = app.fpsHistory;
        GAME_CHECK(history[19] == 0);

        // The game deletes its shell before its application.
        app.primaryManager->SetScript(nullptr);
        delete app.script;
        GAME_CHECK(app.script == nullptr && app.GetScript() == nullptr);
    }
    Framework::ExitChecks();
    failures = nullptr;
    return found;
}

}  // namespace gameshell
