#include "game/Counters.h"

#include "game/Process.h"

namespace gamefuzz {

__attribute__((used, section("__libfuzzer_extra_counters"))) uint8_t g_rowActs[kRowSlots][kActs];

void Acted(size_t slot, int act) {
    if (OnMain()) g_rowActs[slot][act] = 1;
}

}  // namespace gamefuzz
