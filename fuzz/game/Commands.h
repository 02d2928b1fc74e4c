// The commands a game gives at an answering call, to the object called or to another.
#pragma once

#include "game/CallContext.h"

#include <cstddef>

namespace gamefuzz {

// Reads the command and its values from the input and gives it; counted at the row's slot.
void Command(const Ctx& c, size_t slot);

}  // namespace gamefuzz
