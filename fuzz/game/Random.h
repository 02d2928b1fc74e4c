// The mutator's own random numbers, from the seed libFuzzer gives each call: a call plays
// the same way again from its seed.
#pragma once

#include <cstdint>

namespace gamefuzz {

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

}  // namespace gamefuzz
