// A game ends by deleting its primary screen from wherever it learns the game is over: the
// screen's script, a timer's report, a sprite's key, a panel's sub-script that also takes
// its parent script with it. The application's frame loop and input must go on without
// the screen (it forgets the screen as the screen goes), and the application must shut
// down cleanly afterwards. Each row runs in a process of its own.
#include "app/AppTestGame.h"

#include "foundation/Timer.h"
#include "foundation/TimerListener.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/Script.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using tyvo::test::ChildResult;
using tyvo::test::RunInChild;

namespace {

// The game: the application, and the one thing it does when it is over.
struct Game {
    Game() {
        apptest::WriteFontsConfig();
        app = std::make_unique<apptest::TestGame>();
        started = app->OnInit(0, nullptr);
        app->primaryManager->SetMasterInput(true);
    }
    void EndTheGame() {
        delete app->primaryManager;
        ++ended;
    }
    // Frames of the main loop, with a key and a click in between, as a player gives them.
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) {
            SDL_Delay(5);
            app->DoIt();
            if (i % 5 == 0) {
                app->OnKeyDown(SDLK_SPACE, KMOD_NONE, ' ');
                app->OnLButtonDown(100, 100);
                app->OnLButtonUp(100, 100);
                app->OnMouseMove(120, 120, 20, 20, false, false, false, false);
            }
        }
    }
    std::unique_ptr<apptest::TestGame> app;
    bool started = false;
    int ended = 0;
};

// The level script: its state 1 is the end.
struct LevelScript : Script {
    LevelScript(Game& game, GameTime* clock) : Script(clock), game(game) {}
    void DoState(int state) override {
        if (state == 1 && onEnd) onEnd();
    }
    Game& game;
    std::function<void()> onEnd;
};

bool ScriptStateDeletesTheScreen() {
    Game game;
    auto* script = new LevelScript(game, game.app->primaryManager->GetClock());
    script->onEnd = [&] { game.EndTheGame(); };
    game.app->primaryManager->SetScript(script);
    script->ChangeState(1, 30);
    game.Play(30);
    delete script;
    return game.ended == 1 && game.app->primaryManager == nullptr;
}

// The game's clock referee ends the game in one of its reports.
bool TimerReportDeletesTheScreen(bool onTick) {
    Game game;
    struct Referee : TimerListener {
        void TimerTicked(int, unsigned int, int) override {
            if (onTick) game->EndTheGame();
        }
        void TimerExpired(int) override {
            if (!onTick) game->EndTheGame();
        }
        Game* game = nullptr;
        bool onTick = false;
    } referee;
    referee.game = &game;
    referee.onTick = onTick;
    AnimationManager* screen = game.app->primaryManager;
    Timer countdown(screen->GetClock(), 1, screen, &referee);
    Timer second(screen->GetClock(), 2, screen, nullptr);  // walked after the countdown
    countdown.Start(60, 20);
    second.Start(5000, 20);
    game.Play(40);
    return game.ended == 1 && game.app->primaryManager == nullptr;
}

bool SpriteKeyDeletesTheScreen() {
    Game game;
    struct QuitKey : CastMember {
        QuitKey(Game& game, Cast* cast) : CastMember(cast, 10, 10, 5), game(game) {
            SetDimensions(20, 20);
            AllowInput(true);
            AllowKeystrokes(true);
            Show();
        }
        bool KeyDown(SDLKey key, SDLMod, unsigned short, bool) override {
            if (key != SDLK_ESCAPE) return false;
            game.EndTheGame();  // this sprite goes with the screen's cast
            return true;
        }
        Game& game;
    };
    new QuitKey(game, game.app->primaryManager->GetCast());
    game.Play(5);
    game.app->OnKeyDown(SDLK_ESCAPE, KMOD_NONE, 27);
    game.Play(10);
    return game.ended == 1 && game.app->primaryManager == nullptr;
}

// A panel's sub-script closes the level: it deletes its parent script, and with
// closeScreen the screen too.
bool SubScriptDeletesItsParent(bool closeScreen) {
    Game game;
    GameTime* clock = game.app->primaryManager->GetClock();
    auto* parent = new LevelScript(game, clock);
    struct Panel : Script {
        using Script::Script;
        void DoState(int state) override {
            if (state != 1) return;
            delete *parent;
            *parent = nullptr;
            if (closeScreen) game->EndTheGame();
            ++done;
        }
        LevelScript** parent = nullptr;
        Game* game = nullptr;
        bool closeScreen = false;
        int done = 0;
    } panel(clock);
    panel.parent = &parent;
    panel.game = &game;
    panel.closeScreen = closeScreen;
    parent->SetSubScript(&panel);
    game.app->primaryManager->SetScript(parent);
    panel.ChangeState(1, 30);
    game.Play(30);
    const bool screenAsAsked = (game.app->primaryManager == nullptr) == closeScreen;
    return panel.done == 1 && parent == nullptr && screenAsAsked;
}

// The game deletes its screen between frames (a menu choice handled in its own loop).
bool GameDeletesTheScreenBetweenFrames() {
    Game game;
    game.Play(5);
    game.EndTheGame();
    game.Play(10);
    game.app->PauseGame(true, false);
    game.app->UnPauseGame(true);
    game.app->OnInputBlur();
    game.app->OnInputFocus();
    return game.app->primaryManager == nullptr;
}

}  // namespace

TEST(GameDeletesScreen, TheFrameLoopGoesOnWithoutTheScreen) {
    const struct {
        const char* order;
        std::function<bool()> game;
    } rows[] = {
        {"the screen's script deletes the primary screen in DoState", ScriptStateDeletesTheScreen},
        {"a timer's TimerExpired deletes the primary screen", [] { return TimerReportDeletesTheScreen(false); }},
        {"a timer's TimerTicked deletes the primary screen", [] { return TimerReportDeletesTheScreen(true); }},
        {"a sprite's KeyDown deletes the primary screen", SpriteKeyDeletesTheScreen},
        {"a sub-script's state deletes its parent script", [] { return SubScriptDeletesItsParent(false); }},
        {"a sub-script's state deletes its parent script and the screen",
         [] { return SubScriptDeletesItsParent(true); }},
        {"the game deletes the primary screen between frames", GameDeletesTheScreenBetweenFrames},
    };
    for (const auto& row : rows) {
        const ChildResult r = RunInChild(
            [&row] {
                if (!row.game()) std::_Exit(3);
            },
            60000);
        EXPECT_TRUE(r.exited && r.status == 0)
            << row.order << ": " << (r.exited ? "exit status " : "signal ") << r.status << "\n"
            << r.err.substr(0, 3000);
    }
}
