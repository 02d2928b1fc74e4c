#include "game/Mutator.h"

#include "game/Commands.h"
#include "game/Counters.h"
#include "game/Game.h"
#include "game/Rows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// libFuzzer's own mutations.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace gamefuzz {

namespace {

// The input, as far as the mutator reads it (scripts/game_fuzz_seeds.py says it whole):
// a frame begins with its step byte (bit 2: a second answer's distance follows the first
// answer's call; bit 4: an aim follows, the row's slot in two bytes and kAimBytes of answer),
// and an answer begins with its action byte.
constexpr uint8_t kSecondAnswerBit = 4;
constexpr uint8_t kAimBit = 16;
constexpr size_t kAimSize = 2 + kAimBytes;
constexpr uint8_t kFirstDeletion = 128;
constexpr uint8_t kFirstCommand = 160;
constexpr uint8_t kForbiddenMark[] = {254, 0xA5};

struct Random {
    uint64_t state;
    explicit Random(unsigned int seed) : state(0x9E3779B97F4A7C15ull ^ seed) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state >> 16);
    }
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

enum Kind { kAim, kChange, kMove, kSplice, kKinds };
const char* const kKindNames[kKinds] = {"an answer aimed at a row", "an answer changed", "an answer moved to its row's next call",
                                        "two games spliced at a frame"};

// What the mutator's last output is to play, checked when it has played (CheckMutation).
struct Intent {
    bool waiting = false;
    uint64_t hash = 0;
    uint32_t size = 0;
    Kind kind = kAim;
    uint16_t frame = 0;               // the changed frame
    uint16_t frames = 0;              // the frames before it, as the parent game read them
    uint32_t frameAt[kTapeFrames];
    uint16_t slot = 0;
    int act = kNoAct;                 // the answer it is to play there (kNoAct: none in particular)
};
Intent g_intent;

struct Outcome {
    long made = 0;     // outputs
    long played = 0;   // of those, played (the mutator's next call may come first)
    long kept = 0;     // played the game as it was up to the changed frame
    long aimed = 0;    // played the answer meant, at its row, from the changed frame on
};
Outcome g_outcomes[kKinds];
long g_fallbacks = 0;  // calls left to libFuzzer's mutations
long g_noTape = 0;     // of those, inputs with no tape

int Bits(uint8_t mask) { return __builtin_popcount(mask); }

// The victim of the mask's n-th bit, and the place of a victim among the mask's bits (the
// byte the game reads to choose it).
int NthVictim(uint8_t mask, int n) {
    for (int v = 0; v < kVictims; ++v)
        if ((mask >> v) & 1) {
            if (n == 0) return v;
            --n;
        }
    return -1;
}

// The bytes that play the act at a call with these victims (the act's victim among the mask's
// bits chooses the byte that picks it).
std::vector<uint8_t> BytesFor(Random& r, uint8_t allowed, uint8_t forbidden, int act) {
    std::vector<uint8_t> bytes;
    const auto place = [](uint8_t mask, int victim) {
        return static_cast<uint8_t>(Bits(static_cast<uint8_t>(mask & ((1u << victim) - 1))));
    };
    if (act >= kAllowedDeletion && act < kForbiddenDeletion) {
        bytes.push_back(static_cast<uint8_t>(kFirstDeletion + r.Below(kFirstCommand - kFirstDeletion)));
        if (Bits(allowed) > 1) bytes.push_back(place(allowed, act - kAllowedDeletion));
    } else if (act >= kForbiddenDeletion && act < kCommand) {
        bytes.assign(std::begin(kForbiddenMark), std::end(kForbiddenMark));
        if (Bits(forbidden) > 1) bytes.push_back(place(forbidden, act - kForbiddenDeletion));
    } else {
        const int command = act - kCommand;
        bytes.push_back(static_cast<uint8_t>(kFirstCommand + r.Below(kForbiddenMark[0] - kFirstCommand)));
        bytes.push_back(static_cast<uint8_t>(command));
        // Its target and values: as many as the longest command reads. A sprite's command
        // goes to the sprite the call is about a third of the time (its target byte 0): a
        // hook answered with a command to its own sprite is what a step that reads its
        // state once, before the hook, gets wrong.
        while (bytes.size() < kAimBytes) bytes.push_back(static_cast<uint8_t>(r.Next()));
        if (IsSpriteCommand(command) && r.Below(3) == 0) bytes[2] = 0;
    }
    return bytes;
}

// The acts a call with these victims can play that no game of this process played yet at the
// row's slot.
std::vector<int> UnplayedActs(size_t slot, uint8_t allowed, uint8_t forbidden) {
    std::vector<int> acts;
    for (int v = 0; v < kVictims; ++v) {
        if (((allowed >> v) & 1) != 0 && !Played(slot, kAllowedDeletion + v)) acts.push_back(kAllowedDeletion + v);
        if (((forbidden >> v) & 1) != 0 && !Played(slot, kForbiddenDeletion + v)) acts.push_back(kForbiddenDeletion + v);
    }
    for (int c = 0; c < kCommands; ++c)
        if (!Played(slot, kCommand + c)) acts.push_back(kCommand + c);
    return acts;
}

// The bytes of an answer a game could give at a call of the row with these victims: a
// deletion its row allows, one it forbids, or a command with values for it. Half the time
// it is one the process has not played at the row: a fault one answer away from the corpus
// is most often behind a pair nobody tried, and by chance alone a pair of a hundred-odd rows
// and seventy-odd answers comes up once in thousands of games. The act it is to play is said.
std::vector<uint8_t> AnswerBytes(Random& r, size_t slot, uint8_t allowed, uint8_t forbidden, int& act) {
    if (r.Below(2) == 0) {
        const std::vector<int> fresh = UnplayedActs(slot, allowed, forbidden);
        if (!fresh.empty()) {
            act = fresh[r.Below(static_cast<int>(fresh.size()))];
            return BytesFor(r, allowed, forbidden, act);
        }
    }
    const int roll = r.Below(100);
    if (allowed != 0 && roll < 45)
        act = kAllowedDeletion + NthVictim(allowed, r.Below(Bits(allowed)));
    else if (forbidden != 0 && roll >= 85)
        act = kForbiddenDeletion + NthVictim(forbidden, r.Below(Bits(forbidden)));
    else
        act = kCommand + r.Below(kCommands);
    return BytesFor(r, allowed, forbidden, act);
}

// Aims the answer at the row from the frame: the frame's aim if it has one is written over.
bool SetAim(std::vector<uint8_t>& in, const Tape& tape, int frame, size_t slot, std::vector<uint8_t> answer, Random& r) {
    if (frame < 0 || frame >= tape.frames) return false;
    const size_t at = tape.frameAt[frame];
    if (at >= in.size()) return false;
    const size_t aim = at + 2 + ((in[at] & kSecondAnswerBit) != 0 ? 1 : 0);
    while (answer.size() < kAimBytes) answer.push_back(static_cast<uint8_t>(r.Next()));
    answer.resize(kAimBytes);
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(slot >> 8), static_cast<uint8_t>(slot & 0xFF)};
    bytes.insert(bytes.end(), answer.begin(), answer.end());
    if (in.size() < aim) in.resize(aim, 0);
    if ((in[at] & kAimBit) != 0) {
        if (in.size() < aim + kAimSize) in.resize(aim + kAimSize, 0);
        std::copy(bytes.begin(), bytes.end(), in.begin() + static_cast<std::ptrdiff_t>(aim));
    } else {
        in[at] |= kAimBit;
        in.insert(in.begin() + static_cast<std::ptrdiff_t>(aim), bytes.begin(), bytes.end());
    }
    return true;
}

void Replace(std::vector<uint8_t>& in, size_t from, size_t to, const std::vector<uint8_t>& bytes) {
    from = std::min(from, in.size());
    to = std::min(std::max(to, from), in.size());
    in.erase(in.begin() + static_cast<std::ptrdiff_t>(from), in.begin() + static_cast<std::ptrdiff_t>(to));
    in.insert(in.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin(), bytes.end());
}

// An answer of the tape, chosen among those that pass.
template <typename Pass>
const TapeAnswer* SomeAnswer(const Tape& tape, Random& r, Pass pass) {
    std::vector<const TapeAnswer*> answers;
    for (uint16_t i = 0; i < tape.answers; ++i)
        if (tape.answer[i].act != kNoAct && tape.answer[i].frame < tape.frames && pass(tape.answer[i]))
            answers.push_back(&tape.answer[i]);
    return answers.empty() ? nullptr : answers[r.Below(static_cast<int>(answers.size()))];
}

bool AimAtRow(std::vector<uint8_t>& in, const Tape& tape, const TapeRow& row, Random& r, Intent& intent) {
    const int last = std::min<int>(row.last, tape.frames - 1);
    const int frame = row.first + r.Below(last - row.first + 1);
    intent.frame = static_cast<uint16_t>(frame);
    intent.slot = row.slot;
    return SetAim(in, tape, frame, row.slot, AnswerBytes(r, row.slot, row.allowed, row.forbidden, intent.act), r);
}

bool AimAt(std::vector<uint8_t>& in, const Tape& tape, Random& r, Intent& intent) {
    if (tape.rows == 0 || tape.frames == 0) return false;
    // Of two rows, the one with more answers the process has not played there.
    const TapeRow* row = &tape.row[r.Below(tape.rows)];
    const TapeRow& other = tape.row[r.Below(tape.rows)];
    if (UnplayedActs(other.slot, other.allowed, other.forbidden).size() >
        UnplayedActs(row->slot, row->allowed, row->forbidden).size())
        row = &other;
    return AimAtRow(in, tape, *row, r, intent);
}


// The frame whose bytes hold the input's byte.
int FrameOf(const Tape& tape, size_t at) {
    const uint32_t* end = tape.frameAt + tape.frames;
    return static_cast<int>(std::upper_bound(tape.frameAt, end, at) - tape.frameAt) - 1;
}

bool Change(std::vector<uint8_t>& in, const Tape& tape, Random& r, Intent& intent) {
    const TapeAnswer* a = SomeAnswer(tape, r, [](const TapeAnswer&) { return true; });
    if (a == nullptr) return false;
    intent.frame = a->frame;
    intent.slot = a->slot;
    const std::vector<uint8_t> bytes = AnswerBytes(r, a->slot, a->allowed, a->forbidden, intent.act);
    if (a->chooser == kAimedAnswer) {
        // Its aim is in the head of the frame it was read in.
        const int frame = FrameOf(tape, a->at);
        if (frame < 0) return false;
        intent.frame = static_cast<uint16_t>(frame);
        return SetAim(in, tape, frame, a->slot, bytes, r);
    }
    if (a->firstOfRow) {
        // Aimed from its frame, the answer plays at that same call, from bytes of its own:
        // the answer's old bytes go, and what follows is read as it was.
        Replace(in, a->at, a->end, {});
        return SetAim(in, tape, a->frame, a->slot, bytes, r);
    }
    Replace(in, a->at, a->end, bytes);
    return true;
}

bool Move(std::vector<uint8_t>& in, const Tape& tape, Random& r, Intent& intent) {
    const TapeAnswer* a = SomeAnswer(tape, r, [](const TapeAnswer& t) {
        return t.chooser != kAimedAnswer && t.nextFrame != kNoFrame && t.act != kAnsweredNothing;
    });
    if (a == nullptr) return false;
    intent.frame = a->frame;
    intent.slot = a->slot;
    intent.act = a->act;
    const size_t at = tape.frameAt[a->frame];
    if (a->nextFrame == a->frame) {
        // Later in its frame: the frame's answer index points at that call.
        if (at + 2 >= in.size()) return false;
        const bool second = (in[at] & kSecondAnswerBit) != 0 && in[at + 2] != 0;
        const int first = in[at + 1];
        const int secondCall = second ? first + in[at + 2] : 0;
        if (a->chooser == kFirstAnswer) {
            if (a->nextCall > 255 || (second && (secondCall - a->nextCall < 1 || secondCall - a->nextCall > 255)))
                return false;
            in[at + 1] = static_cast<uint8_t>(a->nextCall);
            if (second) in[at + 2] = static_cast<uint8_t>(secondCall - a->nextCall);
        } else {
            if (!second || a->nextCall - first < 1 || a->nextCall - first > 255) return false;
            in[at + 2] = static_cast<uint8_t>(a->nextCall - first);
        }
        return true;
    }
    // In a later frame, where it is the row's first call: aimed from there; the call it
    // answered answers nothing.
    std::vector<uint8_t> bytes(in.begin() + std::min<size_t>(a->at, in.size()), in.begin() + std::min<size_t>(a->end, in.size()));
    if (!SetAim(in, tape, a->nextFrame, a->slot, bytes, r)) return false;
    Replace(in, a->at, a->end, {0});
    return true;
}

void Expect(Intent& intent, Kind kind, const Tape& parent, const uint8_t* out, size_t size) {
    intent.waiting = true;
    intent.kind = kind;
    intent.hash = InputHash(out, size);
    intent.size = static_cast<uint32_t>(size);
    intent.frames = std::min<uint16_t>(static_cast<uint16_t>(intent.frame + 1), parent.frames);
    std::memcpy(intent.frameAt, parent.frameAt, intent.frames * sizeof(uint32_t));
    ++g_outcomes[kind].made;
}

size_t Fallback(uint8_t* data, size_t size, size_t maxSize) {
    ++g_fallbacks;
    return LLVMFuzzerMutate(data, size, maxSize);
}

}  // namespace

size_t MutateGame(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    Random r(seed);
    const Tape* tape = FindTape(data, size);
    if (tape == nullptr) ++g_noTape;
    // A quarter of the changes are libFuzzer's: the bytes of the player's events, the set-up
    // and the clock's steps are its to vary, with the dictionary.
    if (tape == nullptr || r.Below(4) == 0) return Fallback(data, size, maxSize);
    std::vector<uint8_t> in(data, data + size);
    Intent intent;
    const int roll = r.Below(100);
    const Kind kind = roll < 45 ? kAim : roll < 80 ? kChange : kMove;
    const bool done = kind == kAim ? AimAt(in, *tape, r, intent) : kind == kChange ? Change(in, *tape, r, intent) : Move(in, *tape, r, intent);
    if (!done || in.size() > maxSize || in.empty()) return Fallback(data, size, maxSize);
    std::memcpy(data, in.data(), in.size());
    g_intent.frame = intent.frame;
    g_intent.slot = intent.slot;
    g_intent.act = intent.act;
    Expect(g_intent, kind, *tape, data, in.size());
    return in.size();
}

size_t CrossGames(const uint8_t* a, size_t aSize, const uint8_t* b, size_t bSize, uint8_t* out, size_t maxSize,
                  unsigned int seed) {
    Random r(seed);
    // libFuzzer asks for a cross-over as often as for a mutation; two in three are declined,
    // and it asks the mutator instead.
    if (r.Below(3) != 0) return 0;
    const Tape* ta = FindTape(a, aSize);
    const Tape* tb = FindTape(b, bSize);
    if (ta == nullptr || tb == nullptr || ta->frames < 2 || tb->frames < 2) return 0;
    const int i = 1 + r.Below(ta->frames - 1);
    const int j = 1 + r.Below(tb->frames - 1);
    const size_t head = std::min<size_t>(ta->frameAt[i], aSize);
    const size_t tail = bSize - std::min<size_t>(tb->frameAt[j], bSize);
    if (head + tail > maxSize || head + tail == 0) return 0;
    std::memcpy(out, a, head);
    std::memcpy(out + head, b + (bSize - tail), tail);
    g_intent.frame = static_cast<uint16_t>(i);
    g_intent.slot = 0;
    g_intent.act = kNoAct;
    Expect(g_intent, kSplice, *ta, out, head + tail);
    return head + tail;
}

void CheckMutation(const Tape& tape) {
    if (!g_intent.waiting || tape.hash != g_intent.hash || tape.size != g_intent.size) return;
    g_intent.waiting = false;
    Outcome& o = g_outcomes[g_intent.kind];
    ++o.played;
    const bool kept = tape.frames > g_intent.frame &&
                      std::memcmp(tape.frameAt, g_intent.frameAt, g_intent.frames * sizeof(uint32_t)) == 0;
    if (kept) ++o.kept;
    if (g_intent.act == kNoAct) return;
    for (uint16_t i = 0; i < tape.answers; ++i) {
        const TapeAnswer& a = tape.answer[i];
        if (a.slot == g_intent.slot && a.act == g_intent.act && a.frame >= g_intent.frame) {
            ++o.aimed;
            return;
        }
    }
}

void WriteMutatorReport() {
    long made = 0;
    for (const Outcome& o : g_outcomes) made += o.made;
    if (made == 0 && g_fallbacks == 0) return;
    std::fprintf(stderr, "game_fuzz: the mutator: %ld games of its own, %ld changes left to libFuzzer's mutations (%ld of "
                         "them for inputs it had no tape of)\n", made, g_fallbacks, g_noTape);
    for (int k = 0; k < kKinds; ++k) {
        const Outcome& o = g_outcomes[k];
        if (o.made == 0) continue;
        std::fprintf(stderr, "game_fuzz: the mutator: %s: %ld made, %ld played, %ld kept the game up to the changed frame",
                     kKindNames[k], o.made, o.played, o.kept);
        if (k != kSplice) std::fprintf(stderr, ", %ld played the answer meant at its row", o.aimed);
        std::fprintf(stderr, "\n");
    }
}

}  // namespace gamefuzz
