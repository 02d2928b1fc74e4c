// The rows of docs/callouts.md: what each call lets the game delete, and which rows the
// inputs reached.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <string>

namespace gamefuzz {

// "item": the dialog item a dialog asks the game about; no row lets the game delete it.
enum Victim { kSelf, kCast, kScreen, kDialog, kListener, kOther, kApp, kItem, kVictims };
const char* const kVictimNames[kVictims] = {"self", "cast", "screen", "dialog", "listener", "other", "app", "item"};

struct Row {
    bool may[kVictims] = {};
};

// Never destroyed: the report is written from an exit handler.
std::map<std::string, Row>& Rows();
void LoadRows();

// While the process warms up (see LLVMFuzzerInitialize) nothing is reached: the report is
// the inputs' alone.
extern std::atomic<bool> g_warmingUp;
void Reach(const std::string& row);
void WriteRowsReport();

// Rows of calls made many times a frame: reached once is enough to say so.
#define TYVO_REACH_ONCE(row)              \
    do {                                  \
        static std::atomic<bool> told{false}; \
        if (!g_warmingUp && !told.exchange(true)) Reach(row); \
    } while (0)

// A row's slot in the counters and in an aimed answer.
constexpr size_t kRowSlots = 4096;  // a few hundred rows: few share a slot
size_t RowSlot(const std::string& row);

// A row named where it is called (a hook's own name, a literal) is looked up once by that
// name's address: a frame calls the game's hooks hundreds of times, and making the name a
// string, finding it under the lock and hashing it at every call was a fifth of a game's
// time. The table is fixed, so a row met for the first time keeps no memory the input did
// not give back. On the main thread only: other threads take the lookup by name.
struct LiteralRow {
    const char* name = nullptr;
    size_t slot = 0;
};

const LiteralRow* FindLiteralRow(const char* row);

// The slot of a row's call made while an answer of the game is under way: a hook the game's
// own command or deletion brought about (a dialog asking about the text the game adds, the
// detach of the dialog it closes) counts apart from the same hook in the frame's own work.
size_t NestedSlot(size_t slot);

// The step of another object under way as a cue reaches the game: none (the cue comes from
// the frame's own cue check, or from the step of the object it tells of), a dialog's or a
// plain sprite's.
enum StepKind { kNoStep, kDialogStep, kSpriteStep };

// The slot of a cue handed out inside the step of another object than the one it tells of
// (a sound that step starts takes the channel whose ended sound's cue was still due, and the
// cue reaches the game there): the game's answer then meets a step in the middle of its
// work, which the same answer at the frame's cue check never does, so it counts apart for
// the counters, the leans and the aims, as a nested call does.
size_t InsideSlot(size_t slot, StepKind kind);

}  // namespace gamefuzz
