/*
 * Passes the rendered scene's notice to the base nested screen, then reports it under a watch
 * taken beforehand, since the base call may delete this object.
 */
#pragma once

#include "game/SpriteHooks.h"

#include "stage/CastMemberAnimationManager.h"

namespace gamefuzz {

// The game's nested screen.
class GameNested : public ImageHooks<CastMemberAnimationManager> {
public:
    using ImageHooks::ImageHooks;
    void SceneRendered() override {
        const Lifeline::Watch life = WatchOf(this);
        CastMemberAnimationManager::SceneRendered();
        TYVO_AT(life, "CastMemberAnimationManager::SceneRendered", SpriteCtx(this));
    }
};

}  // namespace gamefuzz
