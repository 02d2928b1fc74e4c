// A mutator that knows the game: it edits an input by the tape of the game it played
// (Tape.h), as a game. It aims an answer at a row the game reached (the rarest of a few rows,
// from its first call, its last or one between), with an answer chosen as AnswerChoice.h
// says; changes an answer's action or victim; moves an answer to the next call of its row;
// splices two games at a frame; draws the set-up afresh; pauses the game at a frame,
// resuming it later; puts in a player's event at a frame, or a press with an answer aimed at
// a hook the press reaches; gives a command in the hook that reports what a command started
// (one of the game's, or a sprite's behaviour it starts itself the frame before); aims a
// deletion where few games played it; and aims a pair few games played, drawn over every row
// the process reached, on a game it keeps for that row (PoolGame) in place of the parent.
// Most of its changes keep the game as it was up to the changed frame. A part of its calls,
// and an input it has no tape of, go to libFuzzer's own mutations.
//
// libFuzzer keeps an input only for what it reached first, and a fault one answer away from
// a seed (a deletion a row allows, played while the game pauses) reached no code the seed had
// not: byte mutations found none of six such faults planted for the fuzzer's own test.
#pragma once

#include "game/Tape.h"

#include <cstddef>
#include <cstdint>

namespace gamefuzz {

size_t MutateGame(uint8_t* data, size_t size, size_t maxSize, unsigned int seed);
size_t CrossGames(const uint8_t* a, size_t aSize, const uint8_t* b, size_t bSize, uint8_t* out, size_t maxSize,
                  unsigned int seed);

// The game just played (its tape and its input) is over: for each row it reached first in the
// process, or reached in a game the pool prefers, it is kept as the game an aim at that row is
// made on (the rare-pair kind of Mutator.cpp). Allocates nothing.
void PoolGame(const Tape& tape, const uint8_t* data, size_t size);

// The game just played, if it is the mutator's last output: did it keep the game as it was up
// to the changed frame, and play the answer the mutator meant? Counted for the report.
void CheckMutation(const Tape& tape);
// What the mutator did and how its games played, on stderr (at the process's end).
void WriteMutatorReport();

}  // namespace gamefuzz
