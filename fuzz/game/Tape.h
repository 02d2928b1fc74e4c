// What a game read from its input, recorded as it plays: where each frame's bytes begin, each
// answer's bytes and what it did, and the rows the game's main thread called, with the
// victims a call of each had. The mutator edits an input by its tape (Mutator.cpp).
//
// A tape lives in fixed tables: a game allocates nothing for it, since libFuzzer plays an
// input that ends with more allocations than it began with again, under the leak check. The
// tapes of the last few thousand inputs are kept, by the input's hash, for the mutator.
#pragma once

#include "game/Rows.h"

#include <cstddef>
#include <cstdint>

namespace gamefuzz {

constexpr size_t kTapeFrames = 1536;  // the frames that read input: kMaxFrames at most
constexpr size_t kTapeAnswers = 128;
constexpr size_t kTapeRows = 320;     // the rows a game's main thread calls: a few hundred
constexpr uint16_t kNoFrame = 0xFFFF;
constexpr uint8_t kNoAct = 0xFF;

// The ways an answer is chosen.
enum Chooser : uint8_t { kAimedAnswer, kFirstAnswer, kSecondAnswer };

struct TapeAnswer {
    uint32_t at = 0;   // its first byte in the input (an aimed answer: its aim's first byte)
    uint32_t end = 0;  // after its last byte, nested answers included (an aimed answer: its aim's)
    uint16_t frame = 0;            // the index of the frame it played in, in the tape's frames
    uint16_t call = 0;             // the call of the frame it answered (as the frame counts them)
    uint16_t slot = 0;             // its row's
    uint8_t act = kNoAct;          // what it did (Act)
    uint8_t chooser = kFirstAnswer;
    uint8_t allowed = 0;           // the victims present at the call that its row allows, a bit each
    uint8_t forbidden = 0;         // those present that its row forbids
    bool firstOfRow = false;       // the first call of its row in its frame
    uint16_t nextFrame = kNoFrame;  // the next call of its row: its frame's index, and its call
    uint16_t nextCall = 0;
};

struct TapeRow {
    uint16_t slot = 0;
    uint16_t first = 0, last = 0;  // the frames (indexes) of its first and last calls
    uint8_t allowed = 0, forbidden = 0;  // the victims of its first call (as TapeAnswer)
};

struct Tape {
    uint64_t hash = 0;  // the input's (InputHash)
    uint32_t size = 0;
    uint16_t frames = 0, answers = 0, rows = 0;
    uint32_t frameAt[kTapeFrames];  // each frame's first byte: its step
    TapeAnswer answer[kTapeAnswers];
    TapeRow row[kTapeRows];
};

uint64_t InputHash(const uint8_t* data, size_t size);

// The tape of the game under way, and of the last one once it is over.
const Tape& CurrentTape();

// Recording, from the game's main thread.
void TapeBegin(const uint8_t* data, size_t size);
void TapeFrame(size_t at);  // a frame begins reading at the byte
// A call of a row on the main thread: the call's place in its frame (-1 once the input is
// spent), with the victims it has (bits of Victim), or -1 when the caller has not worked them
// out (TapeWantsVictims says when they are wanted).
bool TapeWantsVictims(size_t slot);
void TapeCall(size_t slot, int call, int allowed, int forbidden);
// An answer under way at a row's call, and over; TapeActed notes what it did.
void TapeAnswerBegins(size_t slot, size_t at, Chooser chooser, int call, int allowed, int forbidden);
void TapeActed(int act);
void TapeAnswerEnds(size_t end);
// Whether an answer is under way.
bool TapeAnswerOpen();
// The game is over: its tape is kept by its input's hash.
void TapeEnd();

// A kept tape of the input, or null.
const Tape* FindTape(const uint8_t* data, size_t size);

}  // namespace gamefuzz
