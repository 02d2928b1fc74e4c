// What answer the mutator writes at a row's call. Drawn evenly, a pair of a row and an answer
// comes up once in thousands of games (a hundred-odd rows reached, seventy-odd answers), and
// a fault one answer away from the corpus stays unfound in a run. So the draw leans, each
// lean a general one, towards:
//   - answers the process has not played at the row yet;
//   - answers about what the call reports (a scale asked again in the hook that tells of a
//     scale, a fade in a fade's hook, a shell state in the shell's): what a step that reads
//     its state once, before the hook, gets wrong;
//   - the object the call is about, as a command's target, and the game's listener and the
//     item a dialog asks about, as a deletion's victim: what a step that keeps a pointer
//     across the hook gets wrong;
//   - at a cue handed out inside another object's step, the commands that change what that
//     step walks over (a dialog's controls, a cast's sprites): what a walk that read its
//     bound, or kept its element, before the cue gets wrong.
#pragma once

#include "game/Random.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gamefuzz {

// The bytes of an answer at a call of the row's slot with these victims (bits of Victim: the
// deletions the row allows, and those it forbids): a deletion, a forbidden deletion or a
// command with values. The act it is to play (Act) is said in act.
std::vector<uint8_t> AnswerBytes(Random& r, size_t slot, uint8_t allowed, uint8_t forbidden, int& act);

// The commands about what the row's calls report (a scale's hook: a scale or a turn), matched
// on the row's name; empty for a row that reports nothing a command starts.
const std::vector<uint8_t>& RelatedCommands(size_t slot);

// The slots of the rows whose calls report what the command starts (RelatedCommands holds it),
// a cue's early hand-outs inside another object's step among them.
const std::vector<size_t>& RowsAbout(int command);

// The bytes of a deletion the row allows or forbids (act says which, and its victim) at a call
// with these victims.
std::vector<uint8_t> DeletionBytes(Random& r, uint8_t allowed, uint8_t forbidden, int act);

// The bytes that play a command, with random values; its target the sprite called when
// toSelf and the command has one.
std::vector<uint8_t> CommandBytes(Random& r, int command, bool toSelf);

}  // namespace gamefuzz
