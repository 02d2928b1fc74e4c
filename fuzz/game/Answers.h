// The game's answers at the calls the library makes into it: at the frame's chosen calls, and
// at the next call of a row an answer is aimed at.
#pragma once

#include "game/CallContext.h"
#include "game/Rows.h"

#include <cstddef>
#include <string>

namespace gamefuzz {

// Called last in every hook of the game: nothing of the hook's own object is touched after it.
// A cue's call made inside the step of another object (inside: that step's kind) is the same
// row, counted at its own slot (InsideSlot).
void At(const std::string& row, const Ctx& c);
void At(const char* row, const Ctx& c, StepKind inside = kNoStep);

// The sprite whose hook is in its library part, innermost, on the main thread (null: none),
// and its kind. A sprite's step is where the library walks what the sprite holds (a dialog
// its controls), and a cue handed to the game there meets that walk half done. The pointer
// is only compared: the game may have deleted the sprite inside its step.
struct Stepping {
    const CastMember* sprite = nullptr;
    StepKind kind = kNoStep;
};
extern Stepping g_stepping;

// Marks the sprite's library part of a hook as under way; main: the hook's call is on the
// main thread (Step says), where alone the game answers.
struct InStep {
    InStep(const CastMember* sprite, StepKind kind, bool main) : outer(g_stepping), main(main) {
        if (main) g_stepping = {sprite, kind};
    }
    ~InStep() {
        if (main) g_stepping = outer;
    }
    const Stepping outer;
    const bool main;
    InStep(const InStep&) = delete;
    InStep& operator=(const InStep&) = delete;
};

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
