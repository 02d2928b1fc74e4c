#include "game/Tape.h"

#include <cstring>

namespace gamefuzz {

namespace {

Tape g_tape;
// Each row's place in the tape's rows (-1: not called yet), and for each of those, the frame
// of its last call and the call that was its first in that frame.
int16_t g_rowIndex[kRowSlots];
bool g_rowIndexReady = false;
uint16_t g_rowFrame[kTapeRows];
uint16_t g_rowFirstCall[kTapeRows];

// Answers under way (an answer's deletion or command calls the game again, which may answer
// too), and answers waiting for their row's next call.
constexpr int kMostOpen = 16;
int g_open[kMostOpen];
int g_openCount = 0;
int g_openBeyond = 0;  // answers under way past the table's room
constexpr int kMostPending = 16;
int g_pending[kMostPending];
int g_pendingCount = 0;

// The kept tapes: a ring, the oldest written over first. A tape the mutator asks for when it
// is half way round is written at the head again, so that the inputs of the corpus, which the
// mutator keeps coming back to, stay while the thousands of inputs libFuzzer drops go round.
constexpr size_t kKeptTapes = 2048;
// Plain bytes rather than tapes: a tape's fields have their starting values, so an array of
// tapes was written whole when the process started, 23 MB of pages touched for nothing (a
// slot is read only once a tape was copied into it) and then mapped by every forked copy.
alignas(Tape) unsigned char g_keptBytes[kKeptTapes * sizeof(Tape)];
Tape* const g_kept = reinterpret_cast<Tape*>(g_keptBytes);
size_t g_keptCount = 0;  // tapes written so far; the next goes at g_keptCount % kKeptTapes

uint16_t FrameIndex() { return g_tape.frames > 0 ? static_cast<uint16_t>(g_tape.frames - 1) : 0; }

Tape* Kept(uint64_t hash, uint32_t size) {
    const size_t n = g_keptCount < kKeptTapes ? g_keptCount : kKeptTapes;
    for (size_t i = 0; i < n; ++i) {
        // The newest first: the mutator mostly asks for the input just played.
        Tape& t = g_kept[(g_keptCount - 1 - i) % kKeptTapes];
        if (t.hash == hash && t.size == size) return &t;
    }
    return nullptr;
}

void Keep(const Tape& tape) {
    Tape& slot = g_kept[g_keptCount % kKeptTapes];
    if (&slot != &tape) std::memcpy(&slot, &tape, sizeof(Tape));
    ++g_keptCount;
}

}  // namespace

uint64_t InputHash(const uint8_t* data, size_t size) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

const Tape& CurrentTape() { return g_tape; }

void TapeBegin(const uint8_t* data, size_t size) {
    if (!g_rowIndexReady) {
        for (int16_t& i : g_rowIndex) i = -1;
        g_rowIndexReady = true;
    }
    for (uint16_t r = 0; r < g_tape.rows; ++r) g_rowIndex[g_tape.row[r].slot] = -1;
    g_tape.hash = InputHash(data, size);
    g_tape.size = static_cast<uint32_t>(size);
    g_tape.frames = g_tape.answers = g_tape.rows = 0;
    g_openCount = g_openBeyond = g_pendingCount = 0;
}

void TapeFrame(size_t at) {
    if (g_tape.frames < kTapeFrames) g_tape.frameAt[g_tape.frames++] = static_cast<uint32_t>(at);
}

bool TapeWantsVictims(size_t slot) { return g_rowIndex[slot] < 0 && g_tape.rows < kTapeRows; }

void TapeCall(size_t slot, int call, int allowed, int forbidden) {
    const uint16_t frame = FrameIndex();
    // The answers waiting for this row's next call have it (calls once the input is spent
    // are not counted in their frame).
    for (int i = 0; call >= 0 && i < g_pendingCount;) {
        TapeAnswer& a = g_tape.answer[g_pending[i]];
        if (a.slot != slot || (a.frame == frame && a.call == call)) {
            ++i;
            continue;
        }
        a.nextFrame = frame;
        a.nextCall = static_cast<uint16_t>(call);
        g_pending[i] = g_pending[--g_pendingCount];
    }
    int16_t index = g_rowIndex[slot];
    if (index < 0) {
        if (g_tape.rows >= kTapeRows) return;
        index = static_cast<int16_t>(g_tape.rows++);
        g_rowIndex[slot] = index;
        TapeRow& row = g_tape.row[index];
        row.slot = static_cast<uint16_t>(slot);
        row.first = frame;
        row.allowed = static_cast<uint8_t>(allowed < 0 ? 0 : allowed);
        row.forbidden = static_cast<uint8_t>(forbidden < 0 ? 0 : forbidden);
        g_rowFrame[index] = kNoFrame;
    }
    g_tape.row[index].last = frame;
    if (call >= 0 && g_rowFrame[index] != frame) {
        g_rowFrame[index] = frame;
        g_rowFirstCall[index] = static_cast<uint16_t>(call);
    }
}

void TapeAnswerBegins(size_t slot, size_t at, Chooser chooser, int call, int allowed, int forbidden) {
    if (g_openCount >= kMostOpen) {
        ++g_openBeyond;
        return;
    }
    if (g_tape.answers >= kTapeAnswers) {
        g_open[g_openCount++] = -1;
        return;
    }
    const int i = g_tape.answers++;
    TapeAnswer& a = g_tape.answer[i];
    a = TapeAnswer();
    a.at = a.end = static_cast<uint32_t>(at);
    a.frame = FrameIndex();
    a.call = static_cast<uint16_t>(call);
    a.slot = static_cast<uint16_t>(slot);
    a.chooser = chooser;
    a.allowed = static_cast<uint8_t>(allowed);
    a.forbidden = static_cast<uint8_t>(forbidden);
    const int16_t row = g_rowIndex[slot];
    a.firstOfRow = row >= 0 && g_rowFrame[row] == a.frame && g_rowFirstCall[row] == call;
    g_open[g_openCount++] = i;
    if (chooser != kAimedAnswer && g_pendingCount < kMostPending) g_pending[g_pendingCount++] = i;
}

void TapeActed(int act) {
    if (g_openCount > 0 && g_open[g_openCount - 1] >= 0)
        g_tape.answer[g_open[g_openCount - 1]].act = static_cast<uint8_t>(act);
}

void TapeAnswerEnds(size_t end) {
    if (g_openBeyond > 0) {
        --g_openBeyond;
        return;
    }
    if (g_openCount == 0) return;
    const int i = g_open[--g_openCount];
    if (i >= 0) g_tape.answer[i].end = static_cast<uint32_t>(end);
}

bool TapeAnswerOpen() { return g_openCount > 0 || g_openBeyond > 0; }

void TapeEnd() {
    if (Kept(g_tape.hash, g_tape.size) == nullptr) Keep(g_tape);
}

const Tape* FindTape(const uint8_t* data, size_t size) {
    const uint64_t hash = InputHash(data, size);
    if (g_tape.hash == hash && g_tape.size == size) return &g_tape;
    Tape* tape = Kept(hash, static_cast<uint32_t>(size));
    if (tape == nullptr) return nullptr;
    const size_t age = (g_keptCount - 1 - static_cast<size_t>(tape - g_kept) % kKeptTapes) % kKeptTapes;
    if (g_keptCount >= kKeptTapes && age > kKeptTapes / 2) {
        Keep(*tape);
        tape = &g_kept[(g_keptCount - 1) % kKeptTapes];
    }
    return tape;
}

}  // namespace gamefuzz
