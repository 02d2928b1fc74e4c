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

// Reads the command and its values from the input and gives it; counted at the row's slot.
void Command(const Ctx& c, size_t slot);

}  // namespace gamefuzz
