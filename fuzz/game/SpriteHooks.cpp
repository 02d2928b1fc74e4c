/*
 * Fills a call's context from the sprite itself, reading the screen through its cast, so no cast
 * means no screen.
 */
#include "game/SpriteHooks.h"

#include "game/Game.h"

namespace gamefuzz {

Ctx SpriteCtx(CastMember* self) {
    Ctx c;
    c.sprite = self;
    c.cast = self->GetCast();
    c.screen = c.cast != nullptr ? c.cast->GetAnimationManager() : nullptr;
    c.dialog = self->AsDialog();
    c.app = g != nullptr ? reinterpret_cast<Framework*>(g->app.get()) : nullptr;
    return c;
}

}  // namespace gamefuzz
