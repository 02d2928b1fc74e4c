#include "game/Answers.h"

#include "game/Commands.h"
#include "game/Counters.h"
#include "game/ForbiddenCopy.h"
#include "game/Game.h"
#include "game/Input.h"
#include "game/Oracles.h"
#include "game/Process.h"
#include "game/Tape.h"
#include "game/Victims.h"

#include "support/FrameOracle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace gamefuzz {

namespace {

// The table's row of the call the game is answering (g_answering names it): null outside an
// answer, and for a call the table lacks.
const Row* g_answeringRow = nullptr;

// Whether the row lets the game delete nothing at all (its calls keep everything they hold).
bool KeepsAll(const Row& row) {
    return std::none_of(std::begin(row.may), std::end(row.may), [](bool may) { return may; });
}

// What the game does at an answering call, read from the input: nothing, a deletion the
// row allows (mine, its row in the table), one it forbids (played in a forked copy), or a
// command. A call made inside the game's answer at an outer row (a command that reaches
// another hook) is bound by that row too: under a row that lets nothing go (a paint), a
// deletion the inner row allows would delete what the outer call keeps, and the library's
// assertion there is its due.
void Answer(const std::string& row, size_t slot, const Ctx& c, const Row* mine, const Row* outer) {
    static const bool trace = std::getenv("TYVO_GAME_FUZZ_TRACE") != nullptr;
    const int b = g_in.Byte();
    if (trace) std::fprintf(stderr, "frame %d: the game answers %d\n", g->frames, b);
    if (b < 128) {  // nothing
        Acted(slot, kAnsweredNothing);
        return;
    }
    const Row allowed = mine != nullptr ? *mine : Row();
    if (b < 160) {
        if (outer != nullptr && KeepsAll(*outer)) return;
        std::vector<int> victims;
        for (int v = 0; v < kVictims; ++v)
            if (allowed.may[v] && Present(c, v)) victims.push_back(v);
        if (victims.empty()) return;
        const int victim = victims[g_in.Pick(static_cast<int>(victims.size()))];
        Acted(slot, kAllowedDeletion + victim);
        Delete(c, victim);
        return;
    }
    if (b == 254) {
        Acted(slot, kMarked);
        if (g_in.Byte() == 0xA5 && !(Known("startmoving") && row == "CastMember::StartMoving"))
            ForbiddenInCopy(row, slot, c);
        return;
    }
    if (b == 255) return;
    Command(c, slot);
}

// The game's answer at the call, given with the call's row as the one it answers.
void AnswerAt(const char* row, size_t slot, const Ctx& c) {
    const std::string name = row;
    const auto it = Rows().find(name);
    const Row* const mine = it != Rows().end() ? &it->second : nullptr;
    const std::string outerRow = g_answering;
    const Row* const outer = g_answeringRow;
    g_answering = name;
    g_answeringRow = mine;
    Answer(name, slot, c, mine, outer);
    g_answering = outerRow;
    g_answeringRow = outer;
}

// The answer aimed at this call's row, if one waits: taken, so it plays once.
bool TakeAim(size_t slot, Aim& aim) {
    for (size_t i = 0; i < g->aims.size(); ++i) {
        if (g->aims[i].slot != slot) continue;
        aim = g->aims[i];
        g->aims.erase(g->aims.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

// What a reached row's call plays: the frame's chosen call, or an answer aimed at the row.
// inside: the step of another object the call is made in (a cue's; kNoStep for the rest).
void Play(const char* row, size_t slot, const Ctx& c, StepKind inside = kNoStep) {
    // A call the game's own answer brought about is a row of its own for the counters, the
    // tape and the aims: the input that first reaches it is kept, the rarest-row lean finds
    // it, and an answer aimed at it plays there and not at the same hook's earlier calls. An
    // answer aimed at the row itself plays at either.
    const size_t rowSlot = slot;
    if (OnMain() && TapeAnswerOpen())
        slot = NestedSlot(slot);
    else if (inside != kNoStep)
        slot = InsideSlot(slot, inside);
    Acted(slot, kReached);
    static const bool trace = std::getenv("TYVO_GAME_FUZZ_TRACE") != nullptr;
    // The frame count is the main thread's: a loading thread's call is traced without it
    // (reading it there races with the next frame's count).
    if (trace && g != nullptr) {
        if (OnMain())
            std::fprintf(stderr, "frame %d: %s%s\n", g->frames, row,
                         slot == rowSlot ? "" : inside == kNoStep || slot == NestedSlot(rowSlot) ? " (nested)" : " (inside a step)");
        else
            std::fprintf(stderr, "off the main thread: %s\n", row);
    }
    if (g == nullptr || !OnMain()) return;
    // Only the frame's chosen calls answer: a frame makes hundreds of calls (every paint,
    // every sprite's step), and an input that had to answer each would be spent in a frame.
    const bool chosen = !g_in.Spent() && (++g->callsThisFrame == g->answerAt || g->callsThisFrame == g->secondAnswerAt);
    // The calls the game's own building of its board makes are not answered: the board is
    // built whole, as a game builds it, before anything acts on it.
    if (g->building) return;
    // The tape notes the call, with its victims when the row is new to it, and each answer
    // (the mutator reads them).
    const int call = g_in.Spent() ? -1 : g->callsThisFrame;
    int allowed = -1, forbidden = -1;
    if (TapeWantsVictims(slot)) VictimsAt(row, c, allowed, forbidden);
    TapeCall(slot, call, allowed, forbidden);
    // An answer aimed at the row plays at its next call, wherever that call falls in its
    // frame, from the bytes read with the aim; the input goes on where it was after it.
    Aim aim;
    if (TakeAim(slot, aim) || (slot != rowSlot && TakeAim(rowSlot, aim))) {
        if (trace) std::fprintf(stderr, "frame %d: the aimed answer plays\n", g->frames);
        Acted(slot, kAimed);
        if (allowed < 0) VictimsAt(row, c, allowed, forbidden);
        TapeAnswerBegins(slot, aim.from, kAimedAnswer, call, allowed, forbidden);
        const Input outer = g_in;
        g_in = Input{aim.answer, kAimBytes, 0};
        AnswerAt(row, slot, c);
        g_in = outer;
        TapeAnswerEnds(aim.from + 2 + kAimBytes);
        if (g != nullptr && g_in.Spent())
            g->idleFrames = std::min(g->idleFrames, kFramesAfterInput - kFramesAfterTailAnswer);
        return;
    }
    if (chosen) {
        if (allowed < 0) VictimsAt(row, c, allowed, forbidden);
        TapeAnswerBegins(slot, g_in.at, call == g->answerAt ? kFirstAnswer : kSecondAnswer, call, allowed, forbidden);
        AnswerAt(row, slot, c);
        TapeAnswerEnds(g_in.at);
    }
}

}  // namespace

Stepping g_stepping;

void At(const std::string& row, const Ctx& c) {
    // The frame oracle paints the members again (on the main thread): those calls are the
    // oracle's, not a frame's.
    if (OnMain() && tyvo::test::FrameOracle::Checking()) return;
    Reach(row);
    Play(row.c_str(), RowSlot(row), c);
}

void At(const char* row, const Ctx& c, StepKind inside) {
    if (!OnMain()) return At(std::string(row), c);
    if (tyvo::test::FrameOracle::Checking()) return;
    if (const LiteralRow* known = FindLiteralRow(row)) return Play(row, known->slot, c, inside);
    Reach(row);
    Play(row, RowSlot(row), c, inside);
}

}  // namespace gamefuzz
