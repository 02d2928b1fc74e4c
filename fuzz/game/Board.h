// The game's board: a sprite of every kind, a dialog, a timer and the nested screen.
#pragma once

#include "stage/Cast.h"

namespace gamefuzz {

// Builds the board on the cast (once a game, and again when the game asks).
void BuildBoard(Cast* cast);
// A background picture lent to a cast that has none ("no-background").
void Wall(Cast* cast);

}  // namespace gamefuzz
