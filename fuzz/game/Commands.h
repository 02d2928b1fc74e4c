// The commands a game gives at an answering call, to the object called or to another.
#pragma once

#include "game/CallContext.h"
#include "game/Counters.h"

#include <cstddef>

namespace gamefuzz {

// Every command the game gives, 9 before the last those of its sounds, music, volumes and
// pauses with their audio, the last its own font; each is counted at its row as the
// counters' own.
constexpr int kGameCommands = kCommands;

// The commands to one of the game's sprites: the byte after the command chooses it, 0 the
// sprite the call is about (if any), else one of the board.
constexpr bool IsSpriteCommand(int cmd) { return cmd < 18 || cmd == 49 || cmd == 50; }
// Those, and the other commands whose first value byte chooses the sprite they act on.
constexpr bool TargetsASprite(int cmd) {
    return IsSpriteCommand(cmd) || cmd == 40 || cmd == 44 || cmd == 45 || cmd == 53;
}

// Reads the command and its values from the input and gives it; counted at the row's slot.
void Command(const Ctx& c, size_t slot);

}  // namespace gamefuzz
