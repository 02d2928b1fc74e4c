/*
 * Runs the cross-fade's own begin, draw and end steps, and after each one calls At with that
 * step's name and a context freshly built from the primary screen.
 */
#pragma once

#include "game/Answers.h"
#include "game/Game.h"

#include "stage/ScreenTransitionCrossFade.h"

namespace gamefuzz {

// A transition the game starts; the screen calls it at each step of its run.
class GameTransition : public ScreenTransitionCrossFade {
public:
    using ScreenTransitionCrossFade::ScreenTransitionCrossFade;
    // With no primary screen the cast is null too, so the screen is never dereferenced when
    // absent.
    Ctx Own() {
        Ctx c;
        c.screen = Primary();
        c.cast = c.screen != nullptr ? c.screen->GetCast() : nullptr;
        return c;
    }
    void TransitionBegin() override {
        ScreenTransitionCrossFade::TransitionBegin();
        At("ScreenTransition::TransitionBegin", Own());
    }
    // The base draws first, so At meets a finished step, and nothing here touches the transition
    // once At returns.
    void DoIt(Canvas* canvas, Rectangle* r) override {
        ScreenTransitionCrossFade::DoIt(canvas, r);
        At("ScreenTransition::DoIt", Own());
    }
    void TransitionEnded() override {
        ScreenTransitionCrossFade::TransitionEnded();
        At("ScreenTransition::TransitionEnded", Own());
    }
};

}  // namespace gamefuzz
