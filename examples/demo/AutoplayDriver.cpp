#include "AutoplayDriver.h"

#include "DemoGame.h"
#include "app/ConfigFileGame.h"
#include "dialogs/CastMemberDialog.h"
#include "dialogs/DialogItem.h"
#include "options/RulesDialog.h"
#include "shell/ConfigFilePlayers.h"
#include "shell/PlayAsDialog.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/CastMemberButton.h"
#include "stage/CastMemberText.h"

#include <cstdio>

namespace {

const int kOptionsOk = 1;
const int kSoundsSlider = 50;

// The shell's dialog when it is the one the current cast shows.
CastMemberDialog* Shown(DemoGame& game, CastMember* dialog) {
    DemoShell* shell = game.Shell();
    if (dialog == nullptr || shell->GetCast() == nullptr || shell->GetCast()->GetDialog() != dialog) return nullptr;
    return dynamic_cast<CastMemberDialog*>(dialog);
}

// The options dialog's sound slider while the dialog is up.
DialogItem* SoundSlider(DemoGame& game) {
    CastMemberDialog* options = Shown(game, game.Shell()->_optionsDialog);
    return options != nullptr ? options->GetItemByID(kSoundsSlider) : nullptr;
}

}  // namespace

AutoplayDriver::AutoplayDriver(std::string until) : _until(std::move(until)) {
    // The first start: the play-as dialog has opened the enter-name form by itself. A
    // player who came before is already chosen: the player button opens the play-as
    // dialog, and its new-player row (the first) the form. A dialog that has just appeared
    // ignores presses for a moment, so the row is pressed again every 30 frames until the
    // form comes; once it is up, the form is given half a second to settle.
    Add("enter-name form", [this](DemoGame& g) {
        DemoShell* s = g.Shell();
        if (Shown(g, s->_enterNameDialog) != nullptr) {
            // The screens' tick count: the real one, or the step clock's time line.
            if (_formShownAt == 0) _formShownAt = AnimationManager::Ticks() | 1;
            if (AnimationManager::Ticks() - _formShownAt < 500) return false;
            _formShownAt = 0;
            _countdown = 0;
            return true;
        }
        CastMemberDialog* playAs = Shown(g, s->_playAsDialog);
        if (playAs != nullptr && _countdown < 0) {
            if (++_countdown == 0) {
                DialogItem* list = playAs->GetItemByID(PlayAsDialog::kList);
                if (list != nullptr) PushClick(list->GetScreenX() + 20, list->GetScreenY() + 8);
                _countdown = -30;
            }
        } else if (s->MenuReady() && s->_playersConfig != nullptr && !s->_playersConfig->_curPlayer.empty() &&
                   _countdown == 0) {
            ClickMember(s->_playerButton);
            _countdown = -30;  // the dialog fades in
        }
        return false;
    }, 2500);
    Shot("players");
    Do("type the name", [this](DemoGame& g) {
        // A name nobody in the list has yet.
        ConfigFilePlayers* players = g.Shell()->_playersConfig;
        _name = "Robin";
        for (int n = 2; players != nullptr && !players->ContainsPlayer(_name).empty(); ++n) _name = "Robin" + std::to_string(n);
        PushText(_name);
    });
    Wait(10);
    Do("confirm the name", [](DemoGame&) { PushKey(SDLK_RETURN, 13); });
    WaitFor("play-as dialog with the new player", [](DemoGame& g) { return Shown(g, g.Shell()->_playAsDialog) != nullptr; });
    Do("choose the player", [](DemoGame& g) {
        ClickItem(Shown(g, g.Shell()->_playAsDialog), PlayAsDialog::kOK);
    });
    WaitFor("menu with the welcome line", [this](DemoGame& g) {
        DemoShell* s = g.Shell();
        return s->MenuReady() && s->_playerNameText != nullptr &&
               s->_playerNameText->GetText().find(_name) != std::string::npos;
    }, 40);
    Shot("menu");

    // Options: the sound volume moved by dragging its slider, heard while held.
    Do("open the options", [](DemoGame& g) { ClickMember(g.Shell()->_optionsButton); });
    WaitFor("options dialog", [](DemoGame& g) { return Shown(g, g.Shell()->_optionsDialog) != nullptr; });
    // The knob is pressed where it stands and dragged 60 pixels towards the middle.
    Add("press the sound slider", [this](DemoGame& g) {
        _volumeBefore = g.gameConfig->soundsvol;
        DialogItem* slider = SoundSlider(g);
        if (slider == nullptr) return false;
        _dragFrom = slider->GetScreenX() + slider->GetSliderValue() * slider->GetFrameWidth() / 100;
        _dragStep = slider->GetSliderValue() > 50 ? -6 : 6;
        const int y = slider->GetScreenY() + slider->GetFrameHeight() / 2;
        PushMove(_dragFrom, y);
        PushPress(_dragFrom, y);
        return true;
    });
    Wait(5);
    Add("drag the sound slider", [this](DemoGame& g) {
        DialogItem* slider = SoundSlider(g);
        if (slider == nullptr) return false;
        const int step = ++_countdown;
        PushDrag(_dragFrom + step * _dragStep, slider->GetScreenY() + slider->GetFrameHeight() / 2);
        if (step < 10) return false;
        _countdown = 0;
        return true;
    });
    Wait(5);
    Shot("options");
    Add("release the sound slider", [this](DemoGame& g) {
        DialogItem* slider = SoundSlider(g);
        if (slider == nullptr) return false;
        PushRelease(_dragFrom + 10 * _dragStep, slider->GetScreenY() + slider->GetFrameHeight() / 2);
        return true;
    });
    Wait(10);
    Add("sound volume changed", [this](DemoGame& g) {
        const bool changed = g.gameConfig->soundsvol != _volumeBefore;
        g.DebugVar2(DEBUG_INFO, "Autoplay: sound volume %d -> %d", _volumeBefore, g.gameConfig->soundsvol);
        return changed;
    }, 1);
    Do("close the options", [](DemoGame& g) { ClickItem(Shown(g, g.Shell()->_optionsDialog), kOptionsOk); });
    WaitFor("menu after the options", [](DemoGame& g) { return g.Shell()->MenuReady(); }, 20);

    // The rules, page by page.
    Do("open the rules", [](DemoGame& g) { ClickMember(g.Shell()->_rulesButton); });
    WaitFor("rules dialog", [](DemoGame& g) { return Shown(g, g.Shell()->_rulesDialog) != nullptr; });
    Shot("rules");
    for (int page = 2; page <= 4; ++page) {
        Do("next rules page", [](DemoGame& g) { ClickItem(Shown(g, g.Shell()->_rulesDialog), RULES_ITEM_NEXT); });
        Add("rules page " + std::to_string(page), [page](DemoGame& g) {
            auto* rules = dynamic_cast<RulesDialog*>(Shown(g, g.Shell()->_rulesDialog));
            return rules != nullptr && rules->GetCurrentPage() == page;
        }, 200);
        Wait(20);
    }
    Do("close the rules", [](DemoGame& g) { ClickItem(Shown(g, g.Shell()->_rulesDialog), RULES_ITEM_DONE); });
    WaitFor("menu after the rules", [](DemoGame& g) { return g.Shell()->MenuReady(); }, 20);

    // One game, to its end. The first turn misses on purpose; the shot is taken with both
    // cards face up.
    Do("start a game", [](DemoGame& g) { ClickMember(g.Shell()->_startButtons[0]); });
    Wait(20);
    Shot("to-game");
    WaitFor("game table", [](DemoGame& g) {
        return g.Shell()->Table() != nullptr && g.Shell()->GetState() == DemoShell::kPlaying;
    }, 60);
    // A hint over the table, asked for with H and closed with Enter, as a player would.
    Do("ask for a hint", [](DemoGame&) { PushKey(SDLK_h, 'h'); });
    WaitFor("hint dialog", [](DemoGame& g) { return Shown(g, g.Shell()->Hint()) != nullptr; });
    Do("close the hint", [](DemoGame&) { PushKey(SDLK_RETURN, 13); });
    WaitFor("hint closed", [](DemoGame& g) { return g.Shell()->Hint() == nullptr; }, 10);
    Add("first card", [this](DemoGame& g) {
        const int card = NextCard(g, !_missed);
        if (card < 0) return false;
        PushClick(g.Shell()->Table()->CardCenterX(card), g.Shell()->Table()->CardCenterY(card));
        return true;
    }, 300);
    Wait(25);
    Add("a card that does not match", [this](DemoGame& g) {
        const int card = NextCard(g, true);
        if (card < 0) return false;
        PushClick(g.Shell()->Table()->CardCenterX(card), g.Shell()->Table()->CardCenterY(card));
        _missed = true;
        return true;
    }, 300);
    Wait(35);
    Shot("game");
    Add("every pair", [](DemoGame& g) {
        PairsTable* table = g.Shell()->Table();
        if (table == nullptr) return false;
        if (table->Finished()) return true;
        if (g.FrameNumber() % 12 != 0) return false;  // a player's pace
        const int card = NextCard(g, false);
        if (card >= 0) PushClick(table->CardCenterX(card), table->CardCenterY(card));
        return false;
    }, 6000);
    Wait(70);
    Shot("end");
    WaitFor("menu after the game", [](DemoGame& g) { return g.Shell()->MenuReady(); }, 40);
    Shot("menu-after");
    Do("quit", [](DemoGame& g) { ClickMember(g.Shell()->_quitButton); });
    Add("the shell quits", [](DemoGame&) { return false; }, 1000);
}

void AutoplayDriver::Add(const std::string& name, Step step, int maxFrames) {
    _steps.push_back(Entry{name, std::move(step), maxFrames});
}

void AutoplayDriver::Wait(int frames) {
    Add("wait", [this, frames](DemoGame&) {
        if (++_countdown < frames) return false;
        _countdown = 0;
        return true;
    }, frames + 1);
}

void AutoplayDriver::Shot(const std::string& name) {
    Add("shot " + name, [name](DemoGame& g) {
        g.SaveShot(name);
        return true;
    }, 1);
}

void AutoplayDriver::WaitFor(const std::string& name, std::function<bool(DemoGame&)> ready, int settleFrames) {
    Add(name, std::move(ready));
    // Dialogs and screens fade in: input and pictures wait until they are fully there.
    Wait(settleFrames);
}

void AutoplayDriver::Do(const std::string& name, std::function<void(DemoGame&)> action) {
    Add(name, [action](DemoGame& g) {
        action(g);
        return true;
    }, 1);
}

void AutoplayDriver::Frame(DemoGame& game) {
    if (_current >= _steps.size() || game.Shell() == nullptr) return;
    Entry& entry = _steps[_current];
    if (entry.step(game)) {
        if (entry.name != "wait") game.DebugVar2(DEBUG_INFO, "Autoplay: %s", entry.name.c_str());
        ++_current;
        _framesInStep = 0;
        if (!_until.empty() && entry.name == _until) {
            game.DebugVar2(DEBUG_INFO, "Autoplay ends after: %s", entry.name.c_str());
            _current = _steps.size();
            game.Stop(0);
        }
        return;
    }
    if (++_framesInStep >= entry.maxFrames) {
        game.DebugVar2(DEBUG_INFO, "Autoplay stuck at: %s", entry.name.c_str());
        std::fprintf(stderr, "autoplay: stuck at \"%s\"\n", entry.name.c_str());
        _current = _steps.size();
        game.Stop(3);
    }
}

void AutoplayDriver::ClickMember(CastMember* member) {
    if (member == nullptr) return;
    PushClick(member->GetX() + member->GetW() / 2, member->GetY() + member->GetH() / 2);
}

void AutoplayDriver::ClickItem(CastMemberDialog* dialog, int id) {
    DialogItem* item = dialog != nullptr ? dialog->GetItemByID(id) : nullptr;
    if (item == nullptr) return;
    PushClick(item->GetScreenX() + item->GetFrameWidth() / 2, item->GetScreenY() + item->GetFrameHeight() / 2);
}

int AutoplayDriver::NextCard(DemoGame& game, bool avoidPair) {
    PairsTable* table = game.Shell()->Table();
    if (table == nullptr) return -1;
    // One card face up and waiting for its partner: its partner, or (avoiding the pair)
    // any other card.
    if (table->Busy()) return -1;
    int open = -1;
    for (int i = 0; i < PairsTable::kCards; ++i)
        if (!table->CanTurn(i) && !table->Gone(i)) open = i;
    for (int i = 0; i < PairsTable::kCards; ++i) {
        if (!table->CanTurn(i)) continue;
        if (open < 0) return i;
        if ((table->Face(i) == table->Face(open)) != avoidPair) return i;
    }
    return -1;
}
