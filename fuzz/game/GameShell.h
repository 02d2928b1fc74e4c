#pragma once

#include "game/Answers.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/GameListener.h"
#include "game/GamePlayAs.h"
#include "game/Oracles.h"
#include "game/Process.h"
#include "game/Rows.h"

#include "app/Framework.h"
#include "app/LoadingThread.h"
#include "foundation/GameTime.h"
#include "foundation/WatchedPtr.h"
#include "shell/AnimatedAppScript.h"
#include "shell/AppScript.h"
#include "stage/CastMember.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

namespace gamefuzz {

// What the game asks of its shell beside the shell's own calls, whichever shell class it is.
class GameShellSide {
public:
    virtual ~GameShellSide() = default;
    virtual Ctx Own(bool asListener = false) = 0;
    virtual void OfferUpdate() = 0;
    // The menu's options dialog while the shell shows one (the player's volumes), else null.
    virtual CastMember* ShownOptions() = 0;
    // Called in a forked copy, first: notes the shell's loading threads that were loading.
    virtual void Forked() = 0;
};

// The game's shell: the plain one, or (set-up bits 4-7 at 5) one whose splash is a keyframe
// animation. Either way the shell's calls into the game answer as the game's hooks.
template <class Base>
class GameShell : public Base, public GameShellSide {
public:
    GameShell(Framework* app, GameTime* clock) : Base(app, clock) {}
    ~GameShell() override { this->WaitOnThreads(); }

    // A forked copy has none of its original's threads: a loading thread that was loading
    // at the fork never ends there, and the shell's wait for it would last for ever.
    void Forked() override {
        for (LoadingThread* t : {this->_menuLoadingThread, this->_gameLoadingThread})
            if (t != nullptr && t->IsRunning()) _loadingAtFork.push_back(t);
    }
    void WaitOnThreads() override {
        for (LoadingThread* t : {this->_menuLoadingThread, this->_gameLoadingThread})
            if (t != nullptr && std::find(_loadingAtFork.begin(), _loadingAtFork.end(), t) != _loadingAtFork.end())
                CopyCannotGoOn("the shell waits for a loading thread that was loading at the fork");
        Base::WaitOnThreads();
    }
    static constexpr bool kKeyframes = std::is_base_of_v<AnimatedAppScript, Base>;
    using Base::_framework;
    using Base::_menuCast;
    using Base::_playAsConfig;
    using Base::_playersConfig;
    using Base::_playAsDialog;
    using Base::_updateButton;
    using Base::ChangeState;
    using Base::GetCast;

    // The shell called as the screen's script (self), or as a listener of its own sprites
    // and dialogs (listener): the same object either way.
    Ctx Own(bool asListener = false) override {
        Ctx c;
        if (asListener)
            c.listener = static_cast<ButtonListener*>(this);
        else
            c.script = this;
        // The menu's loading thread calls the shell too (LoadMenuResources): it answers
        // nothing, and the screen and its cast are the main thread's, which the game may
        // delete meanwhile.
        if (OnMain()) {
            c.screen = Primary();
            c.cast = GetCast();
        }
        c.app = _framework;
        return c;
    }

    void DoState(int state) override {
        const Lifeline::Watch life = WatchOf(this);
        const Step step;
        StateEntered(this, state);
        Base::DoState(state);
        if (life.Gone()) return Reach("Script::DoState");
        if (std::getenv("TYVO_GAME_FUZZ_TRACE") != nullptr) std::fprintf(stderr, "frame %d: shell state %d\n", g != nullptr ? g->frames : -1, state);
        // The splash has no picture: the menu loads at once and the splash fades out.
        // The keyframe splash plays its own states from there, and fades out at its end.
        if (state == SHELL_MENU_LOADING_THREAD && !kKeyframes) ChangeState(SHELL_SPLASH_FADE_OUT, 50);
        if (state == SHELL_NEWS_AND_SAVED_GAME && g != nullptr && !g->built) BuildBoard(GetCast());
        At("Script::DoState", Own());
    }
    void DoScript(unsigned int now) override {
        const Lifeline::Watch life = WatchOf(this);
        const Step step;
        Base::DoScript(now);
        TYVO_AT(life, "Script::DoScript", Own());
    }
    bool KeyDown(SDLKey k, SDLMod m, unsigned short c, bool an) override {
        const Lifeline::Watch life = WatchOf(this);
        const bool r = Base::KeyDown(k, m, c, an);
        TYVO_AT(life, "Script::KeyDown", Own());
        return r;
    }
    bool KeyUp(SDLKey k, SDLMod m, unsigned short c, bool an) override {
        const Lifeline::Watch life = WatchOf(this);
        const bool r = Base::KeyUp(k, m, c, an);
        TYVO_AT(life, "Script::KeyUp", Own());
        return r;
    }
    void UserActivity(int x, int y, unsigned int ticks) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::UserActivity(x, y, ticks);
        TYVO_AT(life, "Script::UserActivity", Own());
    }
    void PositionCursor() override {
        const Lifeline::Watch life = WatchOf(this);
        Base::PositionCursor();
        TYVO_AT(life, "Script::PositionCursor", Own());
    }
    bool LoadMenuResources(bool yield) override {
        const Lifeline::Watch life = WatchOf(this);
        const bool r = Base::LoadMenuResources(yield);
        TYVO_AT(life, "Script::LoadMenuResources", Own());
        return r;
    }
#define TYVO_SHELL(name)                   \
    void name() override {                 \
        const Lifeline::Watch life = WatchOf(this); \
        Base::name();                 \
        TYVO_AT(life, "AppScript::" #name, Own());    \
    }
    TYVO_SHELL(DestroyGame)
    TYVO_SHELL(DeleteSplashObjects)
    void CreateMenuObjects() override {
        const Lifeline::Watch life = WatchOf(this);
        Base::CreateMenuObjects();
        if (!life.Gone() && g != nullptr) Wall(&_menuCast);
        TYVO_AT(life, "AppScript::CreateMenuObjects", Own());
    }
    TYVO_SHELL(ShowOptions)
    TYVO_SHELL(ShowRules)
    TYVO_SHELL(StartMenuMusic)
#undef TYVO_SHELL
    void CreateSplashObjects() override {
        const Lifeline::Watch life = WatchOf(this);
        Base::CreateSplashObjects();
        if (life.Gone()) return Reach("AppScript::CreateSplashObjects");
        if (!kKeyframes) ChangeState(SHELL_MENU_LOADING_THREAD, 10);  // the splash has nothing to show
        At("AppScript::CreateSplashObjects", Own());
    }
    void InitGame() override {
        const Lifeline::Watch life = WatchOf(this);
        Base::InitGame();
        if (g != nullptr) BuildBoard(GetCast());
        TYVO_AT(life, "AppScript::InitGame", Own());
    }
    void CreateMenuAnimations(int state) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::CreateMenuAnimations(state);
        TYVO_AT(life, "AppScript::CreateMenuAnimations", Own());
    }
    // The game shows a play-as dialog of its own class, as the shell would show its own:
    // the one shown before goes at the end of the frame.
    void ShowPlayAsDialog(int variant) override {
        const Lifeline::Watch life = WatchOf(this);
        if (_playAsConfig == nullptr || _playersConfig == nullptr) {
            Base::ShowPlayAsDialog(variant);
        } else {
            if (CastMember* old = _playAsDialog) {
                _playAsDialog = nullptr;
                (old->GetCast() != nullptr ? old->GetCast() : &_menuCast)->SafeDelete(old);
            }
            auto* dialog = new GamePlayAs(_playersConfig, _playAsConfig, this, GetCast(), 1, nullptr, _framework, nullptr);
            _playAsDialog = dialog;
            const Lifeline::Watch shown = WatchOf(dialog);
            dialog->Init(_playAsConfig, "dialog");
            if (!life.Gone() && !shown.Gone()) dialog->Show(0, 0, -1, -1, false, 200);
        }
        TYVO_AT(life, "AppScript::ShowPlayAsDialog", Own());
    }
    void ShowUpdaterDialog(std::string answer) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::ShowUpdaterDialog(answer);
        TYVO_AT(life, "AppScript::ShowUpdaterDialog", Own());
    }
    void SetFullScreen(bool on) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::SetFullScreen(on);
        TYVO_AT(life, "AppScript::SetFullScreen", Own());
    }
    void ShowURL(std::string) override { At("AppScript::ShowURL", Own()); }
    bool HandleOptionalStartButtonBehavior() override {
        const Lifeline::Watch life = WatchOf(this);
        const bool r = Base::HandleOptionalStartButtonBehavior();
        TYVO_AT(life, "AppScript::HandleOptionalStartButtonBehavior", Own());
        return r;
    }
    int DetermineModeToEnterOnSaveGame(std::string mode) override {
        const Lifeline::Watch life = WatchOf(this);
        const int r = Base::DetermineModeToEnterOnSaveGame(mode);
        TYVO_AT(life, "AppScript::DetermineModeToEnterOnSaveGame", Own());
        return r;
    }
    bool PlayAsDialogClosed(bool chosen, std::string name) override {
        const Lifeline::Watch life = WatchOf(this);
        const bool r = Base::PlayAsDialogClosed(chosen, name);
        TYVO_AT(life, "AppScript::PlayAsDialogClosed", Own());
        return r;
    }
    void DeletedPlayer(const std::string& name) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::DeletedPlayer(name);
        TYVO_AT(life, "AppScript::DeletedPlayer", Own());
    }
    // A player is always chosen: a start button starts the game.
    bool PlayerIsSelected(int) override { return true; }
    // The game shows its menu's update button (hidden until an update is offered).
    void OfferUpdate() override {
        if (_updateButton != nullptr) _updateButton->Show();
    }
    CastMember* ShownOptions() override { return this->_optionsDialog; }
    // The shell's answer to a click on one of its buttons (the game's start, the quit
    // request) is a request of its own, made after the click's receiver hooks: a state the
    // game asked for there is replaced, as by any later request.
    void ButtonClicked(int id, int button) override {
        const Lifeline::Watch life = WatchOf(this);
        Script* const script = this;  // as the oracle keeps it
        std::vector<Expected> asked = TakeExpected(script);
        const int state = this->GetState(), next = this->GetNextState();
        Base::ButtonClicked(id, button);
        if (life.Gone()) return;
        if (this->GetState() == state && this->GetNextState() == next) PutBackExpected(std::move(asked), script);
        TYVO_AT(life, "ButtonListener::ButtonClicked", Own(true));
    }
    void Cue(CastMember* m, int kind, int value) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::Cue(m, kind, value);
        TYVO_AT(life, CueRow(kind), Own(true));
    }
    void DialogTimesUp(int d) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::DialogTimesUp(d);
        TYVO_AT(life, "DialogListener::DialogTimesUp", Own(true));
    }
    void DialogButtonClicked(int d, int i, int v) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::DialogButtonClicked(d, i, v);
        TYVO_AT(life, "DialogListener::DialogButtonClicked", Own(true));
    }
    void DialogItemSet(int d, int i, int s, bool v) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::DialogItemSet(d, i, s, v);
        TYVO_AT(life, "DialogListener::DialogItemSet", Own(true));
    }
    void DialogDetached(int d) override {
        const Lifeline::Watch life = WatchOf(this);
        Base::DialogDetached(d);
        TYVO_AT(life, "DialogListener::DialogDetached", Own(true));
    }

private:
    // In a copy: the shell's loading threads that were loading at the fork.
    std::vector<const LoadingThread*> _loadingAtFork;
};

// The game's shell as the game sees it, and the context of its own calls.
GameShellSide* ShellSide();
Ctx ShellCtx();

}  // namespace gamefuzz
