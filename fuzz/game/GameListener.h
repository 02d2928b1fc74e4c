#pragma once

#include "game/CallContext.h"

#include "stage/CastMember.h"
#include "foundation/Rectangle.h"

#include "support/GameHooks.h"

namespace gamefuzz {

// The row of a cue's kind.
const char* CueRow(int kind);

// One game object hearing everything; a call made about a sprite reaches its cast and
// screen, a call about nothing in particular the screen the game shows.
class GameListener : public tyvo::test::EveryListener {
public:
    GameListener() : EveryListener(Rectangle(250, 180, 100, 100)) {}
    // The drags it heard start end with it: no listener is left to hear their end.
    ~GameListener() override;
    Ctx About(CastMember* member);

    void Heard(const char* callout, CastMember* about, int cueKind) override;
};

}  // namespace gamefuzz
