#pragma once

#include <cstdint>

// The MT19937 Mersenne Twister. The state is kept in explicit 32-bit words: on LP64
// an unsigned long is 64 bits wide, and the generator's arithmetic relies on 32-bit
// wrap-around. The interface keeps unsigned long arguments for its callers, of which
// only the low 32 bits take part.
class TRandomMersenne {
public:
    enum { MT_N = 624, MT_M = 397 };

    TRandomMersenne();
    explicit TRandomMersenne(uint32_t seed);

    void RandomInit(unsigned long seed);
    void RandomInitByArray(unsigned long* seeds, int length);

    uint32_t BRandom();
    double Random();
    uint32_t IRandom(unsigned long min, unsigned long max);

private:
    void Generate();

    uint32_t _mt[MT_N];
    int _mti;
    int _arrangement;
};

