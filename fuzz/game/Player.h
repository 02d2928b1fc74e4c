// The player's events for the next pass: mouse, keys, focus, the stick, the quit.
#pragma once

namespace gamefuzz {

void PlayerEvents();

}  // namespace gamefuzz
