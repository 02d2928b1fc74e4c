// The game's answers at the calls the library makes into it: at the frame's chosen calls, and
// at the next call of a row an answer is aimed at.
#pragma once

#include "game/CallContext.h"
#include "game/Rows.h"

#include <cstddef>
#include <string>

namespace gamefuzz {

// Called last in every hook of the game: nothing of the hook's own object is touched after it.
void At(const std::string& row, const Ctx& c);
void At(const char* row, const Ctx& c);

// A hook whose own object went during the library's part of it (the game deleted it in a
// call nested there) gives no answer: nothing of it may be read.
#define TYVO_AT(life, row, ctx)  \
    do {                         \
        if ((life).Gone())       \
            Reach(row);          \
        else                     \
            At(row, ctx);        \
    } while (0)

}  // namespace gamefuzz
