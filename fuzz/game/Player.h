// The player's events for the next pass: mouse, keys, focus, the stick, the quit.
#pragma once

namespace gamefuzz {

// An event's kind, by the number its first byte names it with (modulo kEventKinds;
// scripts/game_fuzz_seeds.py writes the same numbers under the same meanings). The mouse's
// events and the keys take two numbers each: the kind's own and the one after it.
enum PlayerEvent : int {
    kMotion = 0,  // the pointer moved to a point, a button held or not
    kDown = 2,    // a mouse button pressed at a point
    kUp = 4,      // a mouse button let go at a point
    kKey = 6,     // a key pressed or let go
    kActive = 8,  // a focus gained or lost
    kStick,       // the stick moved or pressed: the stick cursor goes to a point
    kUser,        // an event of the game's own
    kWindow,      // the quit, the window resized, or uncovered
    kEventKinds
};

void PlayerEvents();

}  // namespace gamefuzz
