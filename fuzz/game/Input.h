// The input, read as the game plays.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gamefuzz {

// Read only on the main thread; once it is spent every read gives 0 ("nothing").
struct Input {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
    bool Spent() const { return at >= size; }
    int Byte() { return Spent() ? 0 : data[at++]; }
    int Pick(int n) { return n <= 1 ? 0 : Byte() % n; }
};
extern Input g_in;

}  // namespace gamefuzz
