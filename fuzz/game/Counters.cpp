/*
 * Turns each act at a row into a libFuzzer counter and into totals that last for the whole
 * process. Acted feeds both: the counters tell what the current input has done, the other tables
 * what any input did. InputOver has to run between inputs, since it settles and clears the flag
 * Acted raises. The two reports only read the totals.
 */
#include "game/Counters.h"

#include "game/Process.h"
#include "game/Tape.h"

#include <cstdio>
#include <string>

namespace gamefuzz {

__attribute__((used, section("__libfuzzer_extra_counters"))) uint8_t g_rowActs[kRowSlots][kActs];

namespace {

// What the inputs played, for the process: libFuzzer clears its counters before each input.
bool g_played[kRowSlots][kActs];
uint8_t g_plays[kRowSlots][kActs];  // how many inputs played it, up to 255
uint32_t g_inputsReaching[kRowSlots];
bool g_playedFirst = false;  // the input under way played something no input had before
long g_inputsPlayingFirst = 0;
// Distinct (slot, act) pairs played outside warm-up, with reaching and aiming left out.
long g_pairs = 0;

}  // namespace

void Acted(size_t slot, int act) {
    // The tables are plain memory without locks, so acts from other threads are dropped.
    if (!OnMain()) return;
    // libFuzzer clears the counters before each input: the first reach of an input counts.
    if (act == kReached && g_rowActs[slot][act] == 0 && g_inputsReaching[slot] < UINT32_MAX) ++g_inputsReaching[slot];
    // A zero counter means this input has not done the act yet, so this must come before the store
    // below. Stopping at 255 keeps the byte from wrapping to 0.
    if (!g_warmingUp && g_rowActs[slot][act] == 0 && g_plays[slot][act] < UINT8_MAX) ++g_plays[slot][act];
    g_rowActs[slot][act] = 1;
    if (act != kReached && act != kAimed) TapeActed(act);
    // Warm-up marks nothing as played, so the same act can still be a first later.
    if (g_warmingUp || g_played[slot][act]) return;
    g_played[slot][act] = true;
    if (act == kReached || act == kAimed) return;
    g_playedFirst = true;
    ++g_pairs;
}

bool Played(size_t slot, int act) { return g_played[slot][act]; }

int Plays(size_t slot, int act) { return g_plays[slot][act]; }

uint32_t InputsReaching(size_t slot) { return g_inputsReaching[slot % kRowSlots]; }

void InputOver() {
    if (g_playedFirst) ++g_inputsPlayingFirst;
    g_playedFirst = false;
}

void WriteCountersReport() {
    if (g_pairs == 0) return;
    std::fprintf(stderr, "game_fuzz: %ld (row, answer) pairs played, %ld inputs played one first\n", g_pairs,
                 g_inputsPlayingFirst);
}

void WritePairsReport(std::ostream& out) {
    int deletions = 0, deletionsPlayed = 0, forbiddenPlayed = 0, commands = 0, commandsPlayed = 0;
    for (const auto& [name, row] : Rows()) {
        const std::string& key = name;  // a lambda takes no structured binding
        const size_t slot = RowSlot(key);
        auto line = [&out, &key](bool played, const std::string& what) {
            out << (played ? "pair reached     " : "pair not reached ") << key << ": " << what << "\n";
        };
        bool forbidden = false;
        for (int v = 0; v < kVictims; ++v) {
            if (!row.may[v]) {
                // All victims the row does not allow fold into one flag, so a row adds at most 1
                // to forbiddenPlayed.
                forbidden = forbidden || Played(slot, kForbiddenDeletion + v);
                continue;
            }
            ++deletions;
            deletionsPlayed += Played(slot, kAllowedDeletion + v) ? 1 : 0;
            line(Played(slot, kAllowedDeletion + v), std::string("deleting ") + kVictimNames[v]);
        }
        forbiddenPlayed += forbidden ? 1 : 0;
        line(forbidden, "the forbidden deletion");
        std::string given;
        int n = 0;
        // With commands 0 and 18 played, the line ends "2 of 68 commands (0, 18)".
        for (int c = 0; c < kCommands; ++c)
            if (Played(slot, kCommand + c)) given += (n++ == 0 ? "" : ", ") + std::to_string(c);
        commands += kCommands;
        commandsPlayed += n;
        line(n > 0, std::to_string(n) + " of " + std::to_string(kCommands) + " commands" + (n > 0 ? " (" + given + ")" : ""));
    }
    out << "pairs: " << deletionsPlayed << " of " << deletions << " deletions the rows allow, " << forbiddenPlayed
        << " of " << Rows().size() << " rows' forbidden deletion, " << commandsPlayed << " of " << commands
        << " (row, command) pairs reached\n";
}

}  // namespace gamefuzz
