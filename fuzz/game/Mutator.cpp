#include "game/Mutator.h"

#include "game/AnswerChoice.h"
#include "game/Commands.h"
#include "game/Counters.h"
#include "game/Random.h"
#include "game/Game.h"
#include "game/Player.h"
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
// The set-up byte's choices: the menu loaded on a thread, a saved game launched, a splash
// with no fade (bits), and the keyframe splash (the high half at 5).
constexpr uint8_t kSetUpBits[] = {1, 2, 4};
constexpr uint8_t kKeyframeSetUp = 0x50;
constexpr uint8_t kInputFocus = 1;  // an active event's state byte for the input focus

enum Kind {
    kAim, kChange, kMove, kSplice, kSetUp, kPauseAt, kEvent, kPress, kFollow, kStartAndFollow, kDeletion, kPooled, kKinds
};
const char* const kKindNames[kKinds] = {"an answer aimed at a row", "an answer changed", "an answer moved to its row's next call",
                                        "two games spliced at a frame", "the set-up drawn afresh",
                                        "the game paused at a frame (and resumed later)",
                                        "a player's event put in at a frame",
                                        "a press put in at a frame, with an answer aimed at a row it reaches",
                                        "a command followed where what it started reports",
                                        "a behaviour started and followed where it reports",
                                        "a deletion few games played at its row aimed there",
                                        "a rare pair aimed on a game that reaches its row"};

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

// The frame to aim an answer from at a row's first call, which comes in frame first: that
// frame itself, unless it has an aim of its own, which may be what brings the call about (a
// command aimed at the frame's step that adds a text, whose question is the row; a sound
// waited out whose cue the row is): written over, the call would not come. An aim waits for
// its row's next call, and the row has none before first, so the nearest earlier frame with
// no aim of its own plays it at the same call.
int FrameForFirstCall(const std::vector<uint8_t>& in, const Tape& tape, int first) {
    for (int f = first; f >= 0; --f) {
        const size_t at = tape.frameAt[f];
        if (at >= in.size() || (in[at] & kAimBit) == 0) return f;
    }
    return first;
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

bool AimAt(std::vector<uint8_t>& in, const Tape& tape, Random& r, Intent& intent) {
    if (tape.rows == 0 || tape.frames == 0) return false;
    // The rarest of three rows of the tape: a row every game reaches (a paint, the frame's
    // step) would otherwise take as many aims as one a few games reach (a scale's hook, the
    // shell's step into the game), and the corpus soon holds hundreds of games of the first.
    const TapeRow* row = &tape.row[r.Below(tape.rows)];
    for (int i = 0; i < 2; ++i) {
        const TapeRow& other = tape.row[r.Below(tape.rows)];
        if (InputsReaching(other.slot) < InputsReaching(row->slot)) row = &other;
    }
    // A row's first and last calls are often where what it reports happens (the first: a
    // scale's or a fade's end, a drag's start; the last: the end cue of what the game just
    // started): a quarter of the aims go to each.
    const int first = row->first, last = std::max<int>(first, std::min<int>(row->last, tape.frames - 1));
    const int end = r.Below(4);
    int frame = end == 0 ? first : end == 1 ? last : first + r.Below(last - first + 1);
    if (frame == first) frame = FrameForFirstCall(in, tape, first);
    intent.frame = static_cast<uint16_t>(frame);
    intent.slot = row->slot;
    return SetAim(in, tape, frame, row->slot, AnswerBytes(r, row->slot, row->allowed, row->forbidden, intent.act), r);
}

// A deletion a row of the tape allows that few games of this process played at that row yet,
// aimed at one of the row's calls. What keeps a pointer across a hook goes wrong when the
// hook deletes that object, and the rows allow a few hundred such deletions in all; but an
// aim drawn over the hundred-odd rows a game reaches, then over seventy-odd answers, plays a
// given one once in thousands of games, and a row every game reaches (a dialog's detach in
// a corpus of dialog games) is no rarer than a paint for the rarest-row lean. Drawn from the
// pairs played least, each is played early in a run, at each row the corpus reaches.
//
// A pair is rare while fewer than kRarePlays inputs played it: a row's calls come from several
// objects (the game's dialog, the shell's own), and the object that holds the pointer is not
// always the one the first deletion met.
constexpr int kRarePlays = 4;

bool AimDeletion(std::vector<uint8_t>& in, const Tape& tape, Random& r, Intent& intent) {
    struct Pair {
        const TapeRow* row;
        int victim;
    };
    std::vector<Pair> pairs;
    for (uint16_t i = 0; i < tape.rows; ++i)
        for (int v = 0; v < kVictims; ++v)
            if (((tape.row[i].allowed >> v) & 1) != 0 && Plays(tape.row[i].slot, kAllowedDeletion + v) < kRarePlays)
                pairs.push_back({&tape.row[i], v});
    if (pairs.empty() || tape.frames == 0) return false;
    const Pair& p = pairs[r.Below(static_cast<int>(pairs.size()))];
    const int first = p.row->first, last = std::max<int>(first, std::min<int>(p.row->last, tape.frames - 1));
    int frame = r.Below(2) == 0 ? first : first + r.Below(last - first + 1);
    if (frame == first) frame = FrameForFirstCall(in, tape, first);
    intent.frame = static_cast<uint16_t>(frame);
    intent.slot = p.row->slot;
    intent.act = kAllowedDeletion + p.victim;
    return SetAim(in, tape, frame, p.row->slot, DeletionBytes(r, p.row->allowed, 0, intent.act), r);
}

// The pool: for each row slot the process reached, the bytes of one input whose game reached
// it, with what an aim there needs of that game's tape (where each frame's bytes begin, up to
// the row's last call; the row's first and last frames and the victims at hand at its first
// call). The rare-pair kind (AimPooled) aims its answer on that game. AimDeletion aims only
// at rows of the parent libFuzzer hands in, drawn from a corpus that grows by about an input
// every other game: a parent that reaches a row few games reach comes ever more seldom, and a
// pair one aimed answer away from the corpus was tried once in thousands of mutations. With a
// game for every row at hand, the pair is drawn first, over all the rows, and then its game.
//
// Fixed tables, as the tapes' (Tape.cpp): the pool is filled as each game ends, and a game
// allocates nothing for it, since libFuzzer plays an input that ends with more allocations
// than it began with again, under the leak check. All zero at the start, the tables take
// no page of memory before a game is pooled there.
constexpr size_t kPoolGames = 1024;  // the slots a process reaches: a few hundred rows, and their nested calls
// libFuzzer's longest input unless -max_len says more (and the length cap it hands the
// mutator starts far below it): a longer game is not pooled.
constexpr size_t kPoolBytes = 4096;
static_assert(kPoolBytes <= 0x10000, "a pooled frame's first byte is kept in 16 bits");

struct PooledGame {
    uint16_t slot;
    uint16_t size;
    uint16_t frames;  // the frames kept: those up to the row's last call
    uint16_t first, last;
    uint8_t allowed, forbidden;
    uint16_t frameAt[kTapeFrames];
    uint8_t bytes[kPoolBytes];
};
PooledGame g_pool[kPoolGames];
uint16_t g_pooledAt[kRowSlots];  // 1 + the place of the slot's game in g_pool; 0: none yet
size_t g_pooled = 0;
long g_poolReplaced = 0;
bool g_poolFull = false;
// The parent's tape the rare-pair kind made its output from, as Expect and CheckMutation
// read a parent's: the pooled game's frames and its row.
Tape g_poolParent;

// How often the rare-pair kind aimed each pair (up to 255). A pair its game does not play
// (the victim at hand at the row's first call gone by the call aimed at, a nested call that
// does not come again) stays rare however often it is aimed, and the pairs no pooled game
// plays would in the end take all the kind's aims: a pair aimed kPairAims times is left.
constexpr int kPairAims = 16;
uint8_t g_pairAims[kRowSlots][kActs];

// The three sorts of pairs the kind draws, for its report.
enum PairSort { kPairDeletion, kPairForbidden, kPairCommand, kPairSorts };
const char* const kPairSortNames[kPairSorts] = {"a deletion the row allows", "its forbidden deletion",
                                                "a command about what it reports"};
long g_pairMade[kPairSorts];
long g_pairAimed[kPairSorts];

PairSort SortOf(int act) {
    return act < kForbiddenDeletion ? kPairDeletion : act < kCommand ? kPairForbidden : kPairCommand;
}

// Each pair the kind may draw at a pooled game's row, with its sort: the deletions of the
// victims at hand that the row allows and that it forbids, and the commands about what the
// row reports.
template <typename Visit>
void PoolPairs(const PooledGame& game, Visit visit) {
    for (int v = 0; v < kVictims; ++v) {
        if (((game.allowed >> v) & 1) != 0) visit(kPairDeletion, kAllowedDeletion + v);
        if (((game.forbidden >> v) & 1) != 0) visit(kPairForbidden, kForbiddenDeletion + v);
    }
    for (uint8_t c : RelatedCommands(game.slot)) visit(kPairCommand, kCommand + c);
}

bool Rare(size_t slot, int act) { return Plays(slot, act) < kRarePlays && g_pairAims[slot][act] < kPairAims; }

void Pool(PooledGame& game, const TapeRow& row, const Tape& tape, const uint8_t* data, size_t size) {
    game.slot = row.slot;
    game.size = static_cast<uint16_t>(size);
    game.frames = static_cast<uint16_t>(std::min<int>(row.last, tape.frames - 1) + 1);
    game.first = std::min<uint16_t>(row.first, static_cast<uint16_t>(game.frames - 1));
    game.last = static_cast<uint16_t>(game.frames - 1);
    game.allowed = row.allowed;
    game.forbidden = row.forbidden;
    for (uint16_t f = 0; f < game.frames; ++f) game.frameAt[f] = static_cast<uint16_t>(tape.frameAt[f]);
    std::memcpy(game.bytes, data, size);
}

// A pair few inputs of the process played, drawn over every row the process reached, aimed
// on that row's pooled game, at the row's first call or one within its span as AimDeletion
// aims: half the draws a deletion the row allows (a listener kept across the hook and used
// after the game deleted it there), a quarter its forbidden deletion (a keep list that lost
// what the call is about, which the library's assertion must catch), a quarter a command
// about what the row reports (a step that reads its state once, before the hook). A sort
// with no rare pair left gives its draws to the others. Within a sort, the pairs played
// least come first: a pair no game of the process played yet is where a fault one answer
// away from the corpus lies, and the pairs already played once to three times, a good part
// of the rare ones once the corpus has grown, would take draws from it. The output is the
// pooled game in place of the parent's bytes, which libFuzzer takes as it takes any
// mutation of the parent.
bool AimPooled(std::vector<uint8_t>& out, size_t maxSize, Random& r, Intent& intent) {
    struct Pair {
        const PooledGame* game;
        int act;
    };
    std::vector<Pair> pairs[kPairSorts];
    int least[kPairSorts] = {kRarePlays, kRarePlays, kRarePlays};
    for (size_t i = 0; i < g_pooled; ++i) {
        const PooledGame& game = g_pool[i];
        // An aim adds its bytes to the game's (or writes over a frame's own aim).
        if (game.size + kAimSize > maxSize) continue;
        PoolPairs(game, [&pairs, &least, &game](PairSort sort, int act) {
            if (!Rare(game.slot, act) || Plays(game.slot, act) > least[sort]) return;
            if (Plays(game.slot, act) < least[sort]) {
                least[sort] = Plays(game.slot, act);
                pairs[sort].clear();
            }
            pairs[sort].push_back({&game, act});
        });
    }
    const int roll = r.Below(4);
    int sort = roll < 2 ? kPairDeletion : roll == 2 ? kPairForbidden : kPairCommand;
    for (int i = 0; i < kPairSorts && pairs[sort].empty(); ++i) sort = (sort + 1) % kPairSorts;
    if (pairs[sort].empty()) return false;
    // Half the deletions are of the game's listener where one of those pairs is among them,
    // as AnswerBytes leans: the listener is what a step keeps a pointer to across the hook,
    // and a row may let the game delete six other victims besides.
    std::vector<Pair>& drawn = pairs[sort];
    if (sort == kPairDeletion && r.Below(2) == 0) {
        const auto notListener = [](const Pair& p) { return p.act != kAllowedDeletion + kListener; };
        const auto listeners = std::stable_partition(drawn.begin(), drawn.end(), notListener);
        if (listeners != drawn.end()) drawn.erase(drawn.begin(), listeners);
    }
    const Pair& p = drawn[r.Below(static_cast<int>(drawn.size()))];
    const PooledGame& game = *p.game;
    Tape& parent = g_poolParent;
    parent.hash = InputHash(game.bytes, game.size);
    parent.size = game.size;
    parent.frames = game.frames;
    parent.answers = 0;
    parent.rows = 1;
    for (uint16_t f = 0; f < game.frames; ++f) parent.frameAt[f] = game.frameAt[f];
    parent.row[0].slot = game.slot;
    parent.row[0].first = game.first;
    parent.row[0].last = game.last;
    parent.row[0].allowed = game.allowed;
    parent.row[0].forbidden = game.forbidden;
    int frame = r.Below(2) == 0 ? game.first : game.first + r.Below(game.last - game.first + 1);
    const bool hasSelf = (((game.allowed | game.forbidden) >> kSelf) & 1) != 0;
    const std::vector<uint8_t> answer = p.act < kCommand ? DeletionBytes(r, game.allowed, game.forbidden, p.act)
                                                         : CommandBytes(r, p.act - kCommand, hasSelf);
    std::vector<uint8_t> in(game.bytes, game.bytes + game.size);
    if (frame == game.first) frame = FrameForFirstCall(in, parent, game.first);
    if (!SetAim(in, parent, frame, game.slot, answer, r) || in.size() > maxSize) return false;
    uint8_t& aims = g_pairAims[game.slot][p.act];
    if (aims < UINT8_MAX) ++aims;
    ++g_pairMade[sort];
    out.swap(in);
    intent.frame = static_cast<uint16_t>(frame);
    intent.slot = game.slot;
    intent.act = p.act;
    return true;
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

// The same game on another set-up, drawn afresh: its three choices and the keyframe splash,
// each even. The set-up is one byte of many, which libFuzzer's own mutations reach seldom,
// and what shows only on one set-up (the splash's kind and its fade, a menu loaded on a
// thread) is then a few tries away from any game.
bool SetUp(std::vector<uint8_t>& in, Random& r, Intent& intent) {
    if (in.empty()) return false;
    uint8_t setUp = 0;
    for (uint8_t bit : kSetUpBits)
        if (r.Below(2) == 0) setUp |= bit;
    if (r.Below(2) == 0) setUp |= kKeyframeSetUp;
    if (setUp == in[0]) return false;
    in[0] = setUp;
    intent.frame = 0;
    intent.act = kNoAct;
    return true;
}

// A frame of its own put in before a frame of the game (the frames before it play as they
// did): a 33-ms step with the player's events and, when aim holds a row's slot and an
// answer, that answer aimed at the row's next call from there.
void PutEventsFrame(std::vector<uint8_t>& in, const Tape& tape, int at, const std::vector<std::vector<uint8_t>>& events,
                    const std::vector<uint8_t>& aim) {
    constexpr uint8_t kEventsFrame = 1 | 8;
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(kEventsFrame | (aim.empty() ? 0 : kAimBit)), 0};
    bytes.insert(bytes.end(), aim.begin(), aim.end());
    bytes.push_back(static_cast<uint8_t>(events.size()));
    for (const std::vector<uint8_t>& e : events) bytes.insert(bytes.end(), e.begin(), e.end());
    const size_t where = std::min<size_t>(tape.frameAt[at], in.size());
    in.insert(in.begin() + static_cast<std::ptrdiff_t>(where), bytes.begin(), bytes.end());
}

// The game paused at a frame (aimed at the frame's own step, which every frame calls once),
// half the time with its audio, and half the time resumed a few frames later: whatever the
// game is in the middle of at that frame (a timer, a script's delayed change, a shell
// state's fade, a sound) meets the pause, which one aimed answer at one row seldom brings.
bool PauseAt(std::vector<uint8_t>& in, const Tape& tape, Random& r, Intent& intent) {
    static const size_t step = RowSlot("Application::DoIt");
    if (tape.frames < 2) return false;
    const bool audio = r.Below(2) == 0;
    const int frame = r.Below(tape.frames - 1);
    const int resumed = frame + 3 + r.Below(28);
    const bool resumes = r.Below(2) == 0 && resumed < tape.frames;
    if (resumes && !SetAim(in, tape, resumed, step, CommandBytes(r, audio ? kResumeAudio : kResume, false), r))
        return false;
    // Half the time the focus goes and comes back under the pause: what the window's focus
    // does to the game's own pause (its music, its sounds, its clock) is then one edit away.
    // Put in from the last frame back, so that the parent's frame offsets hold for each.
    const int lost = frame + 1 + r.Below(2), back = lost + 1 + r.Below(4);
    if (r.Below(2) == 0 && back < (resumes ? resumed : tape.frames)) {
        PutEventsFrame(in, tape, back, {{kActive, 1, kInputFocus}}, {});
        PutEventsFrame(in, tape, lost, {{kActive, 0, kInputFocus}}, {});
    }
    intent.frame = static_cast<uint16_t>(frame);
    intent.slot = static_cast<uint16_t>(step);
    intent.act = kCommand + (audio ? kPauseAudio : kPause);
    return SetAim(in, tape, frame, step, CommandBytes(r, audio ? kPauseAudio : kPause, false), r);
}

// The rows a press of the mouse reaches, whether the parent's game reached them or not: the
// mouse's, the click's and the drag's hooks, the receivers' and the input catcher's, the
// buttons'. Their victims, for an answer's bytes where the parent has no call of the row to
// say them: what the row allows, and the rest of those a press's hooks usually have at hand.
struct PressRow {
    size_t slot;
    uint8_t allowed, forbidden;
};

const std::vector<PressRow>& PressRows() {
    static const std::vector<PressRow> rows = [] {
        static const char* const words[] = {"Mouse", "Click", "Drag", "Receiver", "InputCatcher", "ButtonListener"};
        constexpr uint8_t kAtHand = 1u << kSelf | 1u << kCast | 1u << kScreen | 1u << kListener | 1u << kApp;
        std::vector<PressRow> found;
        for (const auto& entry : Rows()) {
            if (std::none_of(std::begin(words), std::end(words),
                             [&entry](const char* w) { return entry.first.find(w) != std::string::npos; }))
                continue;
            uint8_t may = 0;
            for (int v = 0; v < kVictims; ++v)
                if (entry.second.may[v]) may |= static_cast<uint8_t>(1u << v);
            found.push_back({RowSlot(entry.first), static_cast<uint8_t>(may & kAtHand), static_cast<uint8_t>(~may & kAtHand)});
        }
        return found;
    }();
    return rows;
}

// A click or a drag on a board sprite, and in the same frame an answer aimed at a row the
// press reaches. A fault in what a press's hooks meet (a listener deleted in a click's hook,
// a drag refused in its own start) is two edits away from a game with no press of the kind,
// the press and the answer, and the press alone gains no coverage that another game's did
// not: apart, the two are seldom kept and met. The drag lets go on one of the menu's spots
// (one is the receiver's) or on another sprite.
bool PressWithAnswer(std::vector<uint8_t>& in, const Tape& tape, Random& r, Intent& intent) {
    const std::vector<PressRow>& rows = PressRows();
    if (tape.frames < 2 || rows.empty()) return false;
    // Where the parent's game met a press's hooks, its sprites were there to press: the frame
    // is drawn between the first and the last of those calls when there were any.
    int from = tape.frames, to = 0;
    for (uint16_t i = 0; i < tape.rows; ++i)
        if (std::any_of(rows.begin(), rows.end(), [&tape, i](const PressRow& p) { return p.slot == tape.row[i].slot; })) {
            from = std::min<int>(from, tape.row[i].first);
            to = std::max<int>(to, tape.row[i].last);
        }
    if (from > to || r.Below(4) == 0) from = 1, to = tape.frames - 1;
    to = std::min(to, tape.frames - 1);
    from = std::max(1, std::min(from, to));
    const int frame = from + r.Below(to - from + 1);
    PressRow row = rows[r.Below(static_cast<int>(rows.size()))];
    for (uint16_t i = 0; i < tape.rows; ++i)
        if (tape.row[i].slot == row.slot) {  // the parent's call says who is at hand
            row.allowed = tape.row[i].allowed;
            row.forbidden = tape.row[i].forbidden;
        }
    std::vector<uint8_t> aim = {static_cast<uint8_t>(row.slot >> 8), static_cast<uint8_t>(row.slot & 0xFF)};
    std::vector<uint8_t> answer = AnswerBytes(r, row.slot, row.allowed, row.forbidden, intent.act);
    answer.resize(kAimBytes);
    aim.insert(aim.end(), answer.begin(), answer.end());
    const uint8_t sprite = static_cast<uint8_t>(r.Below(160));
    if (r.Below(2) == 0) {
        PutEventsFrame(in, tape, frame, {{kMotion, sprite, 0}, {kDown, sprite, 0}, {kUp, sprite, 0}}, aim);
    } else {
        const uint8_t drop = static_cast<uint8_t>(r.Below(2) == 0 ? 160 + r.Below(8) : r.Below(160));
        PutEventsFrame(in, tape, frame, {{kDown, sprite, 0}, {kMotion, drop, 1}, {kUp, drop, 0}}, aim);
    }
    intent.frame = static_cast<uint16_t>(frame);
    intent.slot = static_cast<uint16_t>(row.slot);
    return true;
}

// A frame of the player's events put in before a frame of the game (the frames before it play
// as they did): the focus lost (and back a few frames later), a click on a sprite or a spot
// of the menu, a key pressed and let go, or the pointer moved onto something, where it may
// rest. An event is bytes in a frame of their own, which libFuzzer's byte mutations seldom
// write whole, and what the player does in the middle of what the game is doing (the focus
// going under a pause, a click during a fade) is where the shell and the stage meet.
bool PutEvent(std::vector<uint8_t>& in, const Tape& tape, Random& r, Intent& intent) {
    if (tape.frames < 2) return false;
    const int frame = 1 + r.Below(tape.frames - 1);
    const auto put = [&in, &tape](int at, const std::vector<std::vector<uint8_t>>& events) {
        PutEventsFrame(in, tape, at, events, {});
    };
    // A point: a board sprite (below 160) or one of the menu's spots.
    const uint8_t point = static_cast<uint8_t>(r.Below(2) == 0 ? r.Below(160) : 160 + r.Below(8));
    switch (r.Below(4)) {
        case 0: {
            const int back = frame + 2 + r.Below(20);
            if (back < tape.frames) put(back, {{kActive, 1, kInputFocus}});
            put(frame, {{kActive, 0, kInputFocus}});
            break;
        }
        case 1: put(frame, {{kMotion, point, 0}, {kDown, point, 0}, {kUp, point, 0}}); break;
        case 2: {
            const uint8_t key = static_cast<uint8_t>(r.Below(10));
            put(frame, {{kKey, key, 0}, {kKey, key, 1}});
            break;
        }
        default: put(frame, {{kMotion, point, 0}}); break;
    }
    intent.frame = static_cast<uint16_t>(frame);
    intent.act = kNoAct;
    return true;
}

// A command of the game followed where what it started reports back: at a row whose calls
// tell of what the command does (a scale's OnScale, a fade's OnAlpha, a script's cue point)
// and that the game calls after it, one of that row's commands given to the sprite called,
// either from the command's frame (the row's next call: the first step of what it started,
// which a long step makes its last too) or at the row's last call (where it ended). A game
// that asks again, in the hook of a step, for what the step is doing meets a step that read
// its state before the hook and writes it back after; aimed at random, the row, its frame,
// the command and its target each need luck at once, and the hooks of a fade are reached by
// every game (its board's set-up), so the rarest-row aim seldom picks them.
bool FollowUp(std::vector<uint8_t>& in, const Tape& tape, Random& r, Intent& intent) {
    const auto relates = [](const TapeRow& row, int command) {
        const std::vector<uint8_t>& related = RelatedCommands(row.slot);
        return std::find(related.begin(), related.end(), command) != related.end();
    };
    const auto command = [&tape](const TapeAnswer& a) {
        return a.act >= kCommand && a.act < kCommand + kCommands && a.frame < tape.frames ? a.act - kCommand : -1;
    };
    // The command first, then a row that reports it: a command with many such rows (a
    // timer's) is not drawn more often for them.
    const TapeAnswer* a = SomeAnswer(tape, r, [&](const TapeAnswer& t) {
        if (command(t) < 0) return false;
        for (uint16_t i = 0; i < tape.rows; ++i)
            if (tape.row[i].last >= t.frame && relates(tape.row[i], command(t))) return true;
        return false;
    });
    if (a == nullptr) return false;
    std::vector<const TapeRow*> rows;
    for (uint16_t i = 0; i < tape.rows; ++i)
        if (tape.row[i].last >= a->frame && relates(tape.row[i], command(*a))) rows.push_back(&tape.row[i]);
    const TapeRow& row = *rows[r.Below(static_cast<int>(rows.size()))];
    int frame = r.Below(2) == 0 ? a->frame : std::min<int>(row.last, tape.frames - 1);
    // An aimed command's own aim stays: the follow-up is aimed from the next frame.
    if (a->chooser == kAimedAnswer && FrameOf(tape, a->at) == frame) ++frame;
    const std::vector<uint8_t>& related = RelatedCommands(row.slot);
    const int follow = related[r.Below(static_cast<int>(related.size()))];
    intent.frame = static_cast<uint16_t>(frame);
    intent.slot = row.slot;
    intent.act = kCommand + follow;
    return SetAim(in, tape, frame, row.slot, CommandBytes(r, follow, true), r);
}

// A sprite's behaviour (a scale, a turn, a fade, a move, a cycle, a blink, a script), or a
// sound waited out, started from a frame's step, and at the next frame one of the commands
// about it given to the sprite called by a row that reports it, most often in a long step
// (400 ms), which ends most of them at their first step (a fade takes more than a frame's
// usual step): what FollowUp does for the commands a game already gives, for any game, since
// few games of the corpus start each behaviour. A waited sound's end cue comes at the next
// sound's start, and a step of the next frame may start one (a dialog's animation): the rows
// that report it are the cue's, at the frame's cue check and inside another object's step.
bool StartAndFollow(std::vector<uint8_t>& in, const Tape& tape, Random& r, Intent& intent) {
    static const size_t step = RowSlot("Application::DoIt");
    static const size_t animate = RowSlot("CastMember::Animate");
    static const uint8_t behaviours[] = {kScale, kRotate, kFadeIn, kFadeOut, kFadeHide, kMoveTo, kCycle, kBlink, kAnimScript,
                                         kSoundWaited};
    constexpr uint8_t kStepBits = 3, kLongStep = 3;
    // From the first frame whose sprites animate: before it there is no board to command.
    int from = -1;
    for (uint16_t i = 0; i < tape.rows; ++i)
        if (tape.row[i].slot == animate) from = tape.row[i].first;
    if (from < 0 || from > tape.frames - 2) return false;
    const int frame = from + r.Below(tape.frames - 1 - from);
    const int started = behaviours[r.Below(static_cast<int>(sizeof behaviours))];
    const std::vector<size_t>& rows = RowsAbout(started);
    if (rows.empty()) return false;
    const size_t row = rows[r.Below(static_cast<int>(rows.size()))];
    const std::vector<uint8_t>& related = RelatedCommands(row);
    const int follow = related[r.Below(static_cast<int>(related.size()))];
    // The next frame first: its bytes come after the frame's, whose place stays.
    const size_t next = tape.frameAt[frame + 1];
    if (next >= in.size()) return false;
    if (r.Below(4) != 0) in[next] = static_cast<uint8_t>((in[next] & ~kStepBits) | kLongStep);
    if (!SetAim(in, tape, frame + 1, row, CommandBytes(r, follow, true), r)) return false;
    intent.frame = static_cast<uint16_t>(frame);
    intent.slot = static_cast<uint16_t>(row);
    intent.act = kCommand + follow;
    return SetAim(in, tape, frame, step, CommandBytes(r, started, false), r);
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
    Kind kind = roll < 4    ? kSetUp
                : roll < 10 ? kPauseAt
                : roll < 16 ? kEvent
                : roll < 22 ? kPress
                : roll < 28 ? kFollow
                : roll < 36 ? kStartAndFollow
                : roll < 44 ? kDeletion
                : roll < 54 ? kPooled
                : roll < 70 ? kAim
                : roll < 90 ? kChange
                            : kMove;
    const Tape* parent = tape;
    bool done = false;
    switch (kind) {
        case kSetUp: done = SetUp(in, r, intent); break;
        case kPauseAt: done = PauseAt(in, *tape, r, intent); break;
        case kEvent: done = PutEvent(in, *tape, r, intent); break;
        case kPress: done = PressWithAnswer(in, *tape, r, intent); break;
        case kFollow: done = FollowUp(in, *tape, r, intent); break;
        case kStartAndFollow: done = StartAndFollow(in, *tape, r, intent); break;
        case kAim: done = AimAt(in, *tape, r, intent); break;
        case kDeletion: done = AimDeletion(in, *tape, r, intent) || AimAt(in, *tape, r, intent); break;
        case kPooled:
            // With no rare pair left whose game fits, an aim on the parent, counted as such.
            if (AimPooled(in, maxSize, r, intent)) {
                parent = &g_poolParent;
                done = true;
            } else {
                kind = kAim;
                done = AimAt(in, *tape, r, intent);
            }
            break;
        case kChange: done = Change(in, *tape, r, intent); break;
        default: done = Move(in, *tape, r, intent); break;
    }
    if (!done || in.size() > maxSize || in.empty()) return Fallback(data, size, maxSize);
    std::memcpy(data, in.data(), in.size());
    g_intent.frame = intent.frame;
    g_intent.slot = intent.slot;
    g_intent.act = intent.act;
    Expect(g_intent, kind, *parent, data, in.size());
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

// A game takes a row's place in the pool from the one there when it had, at the row's first
// call, every victim at hand that the other had and more (a pair needs its victim or its
// command's target at hand), or the same ones in fewer bytes: libFuzzer's length cap on a
// mutation starts at the corpus's longest input and grows slowly, and a pooled game must fit
// under it with its aim; a shorter game also plays sooner. Otherwise the first game to reach
// the row stays: any game that reaches the row serves an aim there, and a game taken at
// random in its place would copy kilobytes for each of the hundred-odd rows of every game
// for no pair it could play that the first could not.
void PoolGame(const Tape& tape, const uint8_t* data, size_t size) {
    if (g_warmingUp || tape.frames == 0 || size == 0 || size > kPoolBytes) return;
    for (uint16_t i = 0; i < tape.rows; ++i) {
        const TapeRow& row = tape.row[i];
        uint16_t& at = g_pooledAt[row.slot % kRowSlots];
        if (at == 0) {
            if (g_pooled >= kPoolGames) {
                g_poolFull = true;
                continue;
            }
            Pool(g_pool[g_pooled++], row, tape, data, size);
            at = static_cast<uint16_t>(g_pooled);
            continue;
        }
        PooledGame& game = g_pool[at - 1];
        const uint8_t had = game.allowed | game.forbidden, has = row.allowed | row.forbidden;
        if ((has != had && (has & had) == had) || (has == had && size < game.size)) {
            Pool(game, row, tape, data, size);
            ++g_poolReplaced;
        }
    }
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
            if (g_intent.kind == kPooled) ++g_pairAimed[SortOf(g_intent.act)];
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
        if (k != kSplice && k != kSetUp && k != kEvent) std::fprintf(stderr, ", %ld played the answer meant at its row", o.aimed);
        std::fprintf(stderr, "\n");
    }
    if (g_pooled == 0) return;
    // The pairs still rare, and those left as their game did not play them: a kind starved
    // of pairs, or a pool whose games seldom play what is aimed on them, shows here.
    long rare[kPairSorts] = {}, never[kPairSorts] = {}, left[kPairSorts] = {};
    for (size_t i = 0; i < g_pooled; ++i)
        PoolPairs(g_pool[i], [&rare, &never, &left, slot = g_pool[i].slot](PairSort sort, int act) {
            if (Rare(slot, act)) {
                ++rare[sort];
                if (Plays(slot, act) == 0) ++never[sort];
            } else if (Plays(slot, act) < kRarePlays) {
                ++left[sort];
            }
        });
    std::fprintf(stderr, "game_fuzz: the mutator: games of %zu row slots pooled (%ld replaced by a game with more victims at "
                         "hand or fewer bytes%s); rare pairs aimed on them", g_pooled, g_poolReplaced,
                 g_poolFull ? "; the pool was full" : "");
    for (int s = 0; s < kPairSorts; ++s)
        std::fprintf(stderr, "%s %s: %ld aimed, %ld played as meant, %ld still rare (%ld never played), %ld left after %d aims",
                     s == 0 ? ":" : ";", kPairSortNames[s], g_pairMade[s], g_pairAimed[s], rare[s], never[s], left[s],
                     kPairAims);
    std::fprintf(stderr, "\n");
}

}  // namespace gamefuzz
