// The commands a game gives at an answering call, to the object called or to another.
#pragma once

#include "game/CallContext.h"
#include "game/Counters.h"

#include <cstddef>

namespace gamefuzz {

// The commands of the game's sounds, music, volumes and pauses with their audio, numbered
// after the counters' kCommands; until the counters make room for them, each is counted as
// the counters' last command.
constexpr int kSoundCommands = 9;
constexpr int kGameCommands = kCommands + kSoundCommands;

// Reads the command and its values from the input and gives it; counted at the row's slot.
void Command(const Ctx& c, size_t slot);

}  // namespace gamefuzz
