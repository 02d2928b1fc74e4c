#pragma once

#include "game/Answers.h"
#include "game/Game.h"
#include "game/Oracles.h"
#include "game/Process.h"
#include "game/Rows.h"

#include "foundation/WatchedPtr.h"
#include "stage/AnimationManager.h"
#include "stage/Script.h"

namespace gamefuzz {

// The nested screen's own script: a round of three states, each the game may answer (and
// end the screen in, as its row allows). The nested screen keeps its own clock, not the
// game's: a state lasts a millisecond of it, so that one comes about every frame.
class NestedScript : public Script {
public:
    NestedScript(GameTime* clock, AnimationManager* screen) : Script(clock), _screen(screen) {
        _screenAlive = screen->Watched();
    }
    void DoState(int state) override {
        const Lifeline::Watch life = WatchOf(this);
        const Step step;
        StateEntered(this, state);
        Script::DoState(state);
        if (life.Gone()) return Reach("Script::DoState");
        ChangeState(state % 3 + 1, 1);
        Ctx c;
        c.script = this;
        c.screen = _screenAlive.Alive() && !Known("nested-script") ? _screen : nullptr;
        c.cast = c.screen != nullptr ? c.screen->GetCast() : nullptr;
        c.app = g != nullptr ? reinterpret_cast<Framework*>(g->app.get()) : nullptr;
        At("Script::DoState", c);
    }

private:
    AnimationManager* _screen;
    Lifeline::Watch _screenAlive;
};

}  // namespace gamefuzz
