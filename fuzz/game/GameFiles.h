// The files the game reads, written once a process, and those written afresh for each game.
#pragma once

#include "game/Process.h"

namespace gamefuzz {

// A font of plain boxes, a few kilobytes (scripts/game_fuzz_seeds.py writes it): a game opens
// a font several times, and a full font's tables cost more than the rest of its setting up.
inline constexpr char kFontFile[] = TYVO_SOURCE_DIR "/fuzz/game_fuzz_font.ttf";

// Moves the game's own folders (HOME and XDG_DATA_HOME: its settings, players and saved games)
// into memory for the life of the process, when the machine has /dev/shm; before the games
// first read them.
void PlaceGameHome();
void WriteGameFiles();
// One player: deleting them leaves the list empty, which the dialog tells the game of.
void WritePlayers();
// The splash's settings; a fade time of 0 is a splash that fades in and out at once.
void WriteSplash(bool noFade);

}  // namespace gamefuzz
