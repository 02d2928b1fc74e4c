#pragma once

#include "game/Commands.h"
#include "game/Rows.h"

#include <cstddef>
#include <cstdint>
#include <ostream>

namespace gamefuzz {

// What the game did at each row, as coverage of the fuzzer's own: libFuzzer keeps an input
// that reaches a row, or acts at a row, in a way no earlier input did. Code coverage alone
// cannot tell one row from another where the library reaches many hooks through one
// template, nor a forbidden deletion at one row from the same at another, so a fault that
// needs one row answered one way would otherwise need several lucky mutations at once.
enum Act {
    kReached,
    kAnsweredNothing,
    kMarked,                                // the first byte of a forbidden deletion's mark
    kAllowedDeletion,                       // + the victim
    kForbiddenDeletion = kAllowedDeletion + kVictims,  // + the victim
    kCommand = kForbiddenDeletion + kVictims,          // + the command (GameCommand)
    kAimed = kCommand + kCommands,                     // an answer aimed at the row played
    kActs
};
extern uint8_t g_rowActs[kRowSlots][kActs];

// Only whether it happened counts: how often is the code coverage's part. Noted for the
// process too (Played), and for the tape of the game under way.
void Acted(size_t slot, int act);

// Whether an input of the process played the act at the row's slot.
bool Played(size_t slot, int act);
// How many inputs of the process played it (up to 255).
int Plays(size_t slot, int act);
// How many inputs of the process reached the row's slot (the mutator aims at rare rows).
uint32_t InputsReaching(size_t slot);
// An input is over: it is counted if it played a (row, answer) pair first.
void InputOver();
// How many (row, answer) pairs the inputs played, and how many inputs played one first, on
// stderr (at the process's end).
void WriteCountersReport();
// For the rows report: for each row, whether the inputs played each deletion it allows, the
// forbidden deletion and which commands, a line each ("pair reached", "pair not reached"),
// and a line of sums ("pairs: ...").
void WritePairsReport(std::ostream& out);

}  // namespace gamefuzz
