#include "DemoShell.h"

#include "app/ConfigFileSplash.h"
#include "app/Framework.h"
#include "dialogs/CastMemberDialogResizable.h"
#include "foundation/Color.h"
#include "foundation/ConfigFile.h"
#include "media/Font.h"
#include "media/Image.h"
#include "shell/ConfigFilePlayers.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMemberButton.h"
#include "stage/CastMemberImage.h"
#include "stage/CastMemberText.h"
#include "stage/ScreenTransitionWipe.h"

#include <algorithm>

namespace {

// A wipe that leaves the cast's background alone: the demo's screens paint their own
// backdrops as sprites, and the screen that follows the wipe shows its own cast, so the
// picture only has to be seen while the wipe runs.
class PictureWipe : public ScreenTransitionWipe {
public:
    using ScreenTransitionWipe::ScreenTransitionWipe;
    void SetBackgroundImage(Image*) override {}
};

}  // namespace

DemoShell::DemoShell(Framework* app, const Fonts& fonts)
    : AppScript(app, app->primaryManager->GetClock()), _fonts(fonts), _levelCue([this] { DealNextLevel(); }) {
    // The menu shows the player's best score under the welcome line.
    _showPlayerRating = true;
}

DemoShell::~DemoShell() {
    EndWipe();
    _table.reset();
    EndLevels();
    // The splash picture is the shell's; the menu cast must not keep a dangling sprite.
    DeleteSplashObjects();
}

void DemoShell::DoState(int state) {
    // Each state once in the log, not every poll of a waiting state.
    if (state != _lastLogged) DebugVar2(DEBUG_INFO, "Demo shell state %d", state);
    _lastLogged = state;
    switch (state) {
        case kPlaying:
            return;
        case kTurnBack:
            if (_table != nullptr) _table->TurnBack();
            ChangeState(kPlaying);
            return;
        case kGameEnded:
            ChangeState(SHELL_BACK_TO_MENU);
            return;
        // Into the game and out of it the screen wipes over to the next screen's picture
        // instead of fading to black; the shell's own fade request then finds a
        // transition scheduled and leaves the fade-out to it.
        case SHELL_MENU_FADE_OUT:
            WipeTo("table", WIPE_FROM_RIGHT);
            break;
        case SHELL_BACK_TO_MENU:
            WipeTo("menubg", WIPE_FROM_LEFT);
            break;
        default:
            break;
    }
    AppScript::DoState(state);
    // The splash has no exit of its own: the menu starts loading at once and the splash
    // fades out after it has been seen for a moment.
    if (state == SHELL_MENU_LOADING_THREAD) ChangeState(SHELL_SPLASH_FADE_OUT, kSplashShowMs);
    // The first start asks who plays: with nobody in the list the play-as dialog opens
    // the enter-name form by itself.
    if (state == SHELL_NEWS_AND_SAVED_GAME && !_askedForPlayer && _playersConfig != nullptr &&
        _playersConfig->_curPlayer.empty()) {
        _askedForPlayer = true;
        ShowPlayAsDialog(0);
    }
}

void DemoShell::DoScript(unsigned int now) {
    _now = now;
    AppScript::DoScript(now);
    if (_table != nullptr) _table->Tick(now);
}

void DemoShell::CreateSplashObjects() {
    AppScript::CreateSplashObjects();
    if (_splash == nullptr && _splashConfig != nullptr && !_splashConfig->backgroundImage.empty()) {
        auto* picture = new Image(_splashConfig->backgroundImage, nullptr);
        _splash = new CastMemberImage(_currentCast, picture, 0, 0, 1, true);
        _splash->SetName("DemoSplash");
        if (_fonts.title != nullptr) {
            auto* title = new CastMemberText(_currentCast, ConfigFile::GetString("title"), _fonts.title,
                                             Color(255, 230, 160, 255), Color(255, 230, 160, 255),
                                             Color(0, 0, 0, 255), 800, 0, 270, 2);
            title->Justify(2, true);
            title->SetShadowDist(3);
            title->SetName("DemoSplashTitle");
            _splashTitle = title;
        }
    }
    ChangeState(SHELL_MENU_LOADING_THREAD, 10);
}

void DemoShell::DeleteSplashObjects() {
    AppScript::DeleteSplashObjects();
    for (CastMember** member : {&_splash, &_splashTitle}) {
        if (*member == nullptr) continue;
        Cast* cast = (*member)->GetCast();
        if (cast != nullptr)
            cast->SafeDelete(*member);
        else
            delete *member;
        *member = nullptr;
    }
}

void DemoShell::Label(CastMemberButton* button, const char* key) {
    if (button == nullptr || _fonts.label == nullptr || button->GetW() <= 0) return;
    const Color ink(255, 248, 230, 255);
    const int y = button->GetY() + (button->GetH() - _fonts.label->GetH()) / 2 - 1;
    auto* text = new CastMemberText(GetCast(), ConfigFile::GetString(key), _fonts.label, ink, ink,
                                    Color(60, 30, 10, 255), button->GetW(), button->GetX(), y,
                                    std::max(1, button->GetPriority() - 1));
    text->Justify(2, true);
    text->SetShadowDist(1);
    // The word is part of the button's picture: clicks go through it to the button.
    text->AllowInput(false);
    text->SetName(std::string("Label ") + key);
}

void DemoShell::CreateMenuObjects() {
    AppScript::CreateMenuObjects();
    if (_labelsMade) return;
    _labelsMade = true;
    Label(_startButtons[0], "MenuStart");
    Label(_optionsButton, "MenuOptions");
    Label(_rulesButton, "MenuRules");
    Label(_quitButton, "MenuQuit");
    Label(_playerButton, "MenuPlayer");
    const Color gold(255, 220, 120, 255), black(0, 0, 0, 255);
    if (_fonts.title != nullptr) {
        auto* title = new CastMemberText(GetCast(), ConfigFile::GetString("title"), _fonts.title, gold, gold, black, 800,
                                         0, 70, 3);
        title->Justify(2, true);
        title->SetShadowDist(3);
        title->AllowInput(false);
    }
    if (_fonts.subtitle != nullptr) {
        auto* sub = new CastMemberText(GetCast(), ConfigFile::GetString("subtitle"), _fonts.subtitle,
                                       Color(220, 240, 220, 255), Color(220, 240, 220, 255), black, 800, 0, 130, 3);
        sub->Justify(2, true);
        sub->SetShadowDist(1);
        sub->AllowInput(false);
    }
}

void DemoShell::WipeTo(const std::string& key, int style) {
    AnimationManager* screen = _framework->primaryManager;
    if (screen == nullptr) return;
    EndWipe();
    _wipePicture = std::make_unique<Image>(key, false);
    _wipe = std::make_unique<PictureWipe>(screen, _wipePicture.get(), kWipeMs, this, static_cast<WipeStyle>(style));
    _wipe->SetTimeTransform(TT_START_END_SLOW, 1.0f);
    _wipe->Start();
}

void DemoShell::EndWipe() {
    _wipe.reset();  // the screen forgets a transition that goes
    _wipePicture.reset();
}

void DemoShell::InitGame() {
    AppScript::InitGame();
    EndWipe();
    _endedAt = 0;
    PairsTable::Fonts fonts;
    fonts.hud = _fonts.hud;
    fonts.label = _fonts.label;
    fonts.big = _fonts.title;
    _table = std::make_unique<PairsTable>(GetGameCast(), fonts, this, _now);
    // The wipe ended on the table's picture: the game cast shows at once over it.
    if (_framework->primaryManager != nullptr) _framework->primaryManager->SetMasterAlpha(255);
    DebugVar2(DEBUG_INFO, "Demo game dealt");
}

void DemoShell::DestroyGame() {
    AppScript::DestroyGame();
    EndWipe();
    _table.reset();
    EndLevels();
    DebugVar2(DEBUG_INFO, "Demo game left for the menu");
}

void DemoShell::TurnBackLater(int ms) { ChangeState(kTurnBack, ms); }

void DemoShell::GameOver(int score) {
    _endedAt = std::max(1u, _now);
    // Every player starts at the play-as dialog's rating; a game above 500 points raises
    // it, one below lowers it.
    const int before = _framework->GetPlayerRating() > 0 ? _framework->GetPlayerRating() : kStartingRating;
    const int rating = before + (score - 500) / 5;
    UpdatePlayerRating(rating);
    DebugVar2(DEBUG_INFO, "Demo game over: score %d, rating %d -> %d", score, before, rating);
    ChangeState(kGameEnded, kEndShowMs);
}

void DemoShell::LeaveGame() { ChangeState(SHELL_BACK_TO_MENU); }

bool DemoShell::MenuReady() {
    Cast* cast = GetCast();
    return GetState() == SHELL_NEWS_AND_SAVED_GAME && cast == &_menuCast && cast->GetDialog() == nullptr;
}

void DemoShell::DialogButtonClicked(int dialogId, int itemId, int value) {
    if (dialogId != kHintDialogId) {
        AppScript::DialogButtonClicked(dialogId, itemId, value);
        return;
    }
    // The hint has done its work once its OK is pressed: it goes at once.
    delete _hint;
    _hint = nullptr;
}

bool DemoShell::ShowHint() {
    Cast* cast = GetCast();
    if (_table == nullptr || GetState() < SHELL_GAME_FIRST || _hint != nullptr || _levelFading || cast == nullptr ||
        cast->GetDialog() != nullptr)
        return false;
    if (_hintLayout == nullptr) _hintLayout = std::make_unique<ConfigFile>("cfg/dhint.cfg");
    _hint = new CastMemberDialogResizable(_hintLayout.get(), cast, kHintDialogId, nullptr, this);
    _hint->SetName("HintDialog");
    _hint->Init(_hintLayout.get(), "dialog");
    _hint->Show(0, 0, -1, -1, false, 200);
    DebugVar2(DEBUG_INFO, "Demo hint shown");
    return true;
}

bool DemoShell::NextLevel() {
    AnimationManager* screen = _framework->primaryManager;
    Cast* cast = GetCast();
    // A pair that missed may still wait to turn back (kTurnBack): the new table has none open.
    const int state = GetState();
    if (screen == nullptr || _table == nullptr || (state != kPlaying && state != kTurnBack) || _levelFading ||
        cast == nullptr || cast->GetDialog() != nullptr)
        return false;
    if (!screen->FadeOut(kLevelFadeMs, &_levelCue, false)) {
        DebugVar2(DEBUG_INFO, "Demo level change refused: the screen is in a transition");
        return false;
    }
    _levelFading = true;
    DebugVar2(DEBUG_INFO, "Demo level %d fades out", _levelNumber);
    return true;
}

void DemoShell::DealNextLevel() {
    _levelFading = false;
    AnimationManager* screen = _framework->primaryManager;
    // A game left while the screen went dark has nothing to deal.
    if (screen == nullptr || _table == nullptr || GetState() < SHELL_GAME_FIRST) return;
    _table.reset();
    // The level shown goes; the first level is the shell's game cast, which stays.
    delete _level;
    _level = new Cast(screen, screen->GetFadeCanvas());
    _level->SetName("Level" + std::to_string(++_levelNumber));
    screen->SetCast(_level);
    _currentCast = _level;
    PairsTable::Fonts fonts;
    fonts.hud = _fonts.hud;
    fonts.label = _fonts.label;
    fonts.big = _fonts.title;
    _table = std::make_unique<PairsTable>(_level, fonts, this, _now);
    screen->FadeIn(kLevelFadeMs, nullptr, false);
    DebugVar2(DEBUG_INFO, "Demo level %d dealt", _levelNumber);
}

void DemoShell::EndLevels() {
    if (_hint != nullptr) {
        Cast* cast = _hint->GetCast();
        if (cast != nullptr)
            cast->SafeDelete(_hint);
        else
            delete _hint;
        _hint = nullptr;
    }
    // The screen forgets a cast that goes.
    delete _level;
    _level = nullptr;
    _levelNumber = 0;
    _levelFading = false;
}
