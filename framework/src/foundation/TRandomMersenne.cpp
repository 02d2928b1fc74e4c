/*
 * Produces pseudo-random numbers with the Mersenne Twister (MT19937). Seeding fills the state
 * words and marks them used up, so the first draw regenerates the whole block. Integer and
 * floating-point draws both go through BRandom, so they advance one shared sequence, and equal
 * seeds with equal calls repeat it.
 */
#include "foundation/TRandomMersenne.h"

TRandomMersenne::TRandomMersenne() {
    RandomInit(5489u);
}

TRandomMersenne::TRandomMersenne(uint32_t seed) {
    RandomInit(seed);
}

void TRandomMersenne::RandomInit(unsigned long seed) {
    _mt[0] = static_cast<uint32_t>(seed);
    for (int i = 1; i < MT_N; ++i) {
        uint32_t prev = _mt[i - 1];
        _mt[i] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<uint32_t>(i);
    }
    _mti = MT_N;
    _arrangement = 0;
}

void TRandomMersenne::RandomInitByArray(unsigned long* seeds, int length) {
    RandomInit(19650218u);
    // Without seeds the state stays as the fixed seed above left it, still usable.
    if (length < 1 || seeds == nullptr)
        return;

    int i = 1;
    int j = 0;
    // The longer of the two lengths is walked, so every state word is mixed and every seed is
    // used.
    for (int k = (MT_N > length ? MT_N : length); k > 0; --k) {
        uint32_t prev = _mt[i - 1];
        _mt[i] = (_mt[i] ^ ((prev ^ (prev >> 30)) * 1664525u))
                 + static_cast<uint32_t>(seeds[j]) + static_cast<uint32_t>(j);
        ++i;
        ++j;
        if (i >= MT_N) {
            // The next step reads word i - 1, so the last word is carried to slot 0 before
            // wrapping.
            _mt[0] = _mt[MT_N - 1];
            i = 1;
        }
        if (j >= length)
            j = 0;
    }
    for (int k = MT_N - 1; k > 0; --k) {
        uint32_t prev = _mt[i - 1];
        _mt[i] = (_mt[i] ^ ((prev ^ (prev >> 30)) * 1566083941u)) - static_cast<uint32_t>(i);
        ++i;
        if (i >= MT_N) {
            _mt[0] = _mt[MT_N - 1];
            i = 1;
        }
    }
    // A set top bit keeps the state from being all zero, which would yield zeros forever.
    _mt[0] = 0x80000000u;
    _mti = MT_N;
    _arrangement = 0;
}

void TRandomMersenne::Generate() {
    static const uint32_t mag01[2] = {0u, 0x9908B0DFu};
    const uint32_t upper = 0x80000000u;
    const uint32_t lower = 0x7FFFFFFFu;

    int kk = 0;
    for (; kk < MT_N - MT_M; ++kk) {
        uint32_t y = (_mt[kk] & upper) | (_mt[kk + 1] & lower);
        _mt[kk] = _mt[kk + MT_M] ^ (y >> 1) ^ mag01[y & 1u];
    }
    // Here kk + MT_M would pass the end, so the index wraps to words already renewed in this pass.
    for (; kk < MT_N - 1; ++kk) {
        uint32_t y = (_mt[kk] & upper) | (_mt[kk + 1] & lower);
        _mt[kk] = _mt[kk + (MT_M - MT_N)] ^ (y >> 1) ^ mag01[y & 1u];
    }
    uint32_t y = (_mt[MT_N - 1] & upper) | (_mt[0] & lower);
    _mt[MT_N - 1] = _mt[MT_M - 1] ^ (y >> 1) ^ mag01[y & 1u];
    _mti = 0;
}

uint32_t TRandomMersenne::BRandom() {
    if (_mti >= MT_N)
        Generate();
    uint32_t y = _mt[_mti++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

double TRandomMersenne::Random() {
    // Exactly 2^-32: the result stays below 1 for every 32-bit output.
    return static_cast<double>(BRandom()) * (1.0 / 4294967296.0);
}

uint32_t TRandomMersenne::IRandom(unsigned long min, unsigned long max) {
    const uint32_t lo = static_cast<uint32_t>(min);
    const uint32_t hi = static_cast<uint32_t>(max);
    if (hi < lo)
        return 0x80000000u;
    // The count is taken in 32 bits as callers expect; the full range wraps it to 0
    // and then yields lo.
    const uint32_t count = hi - lo + 1u;
    // For 5 to 9 the count is 5: a draw of 0.5 gives 5 + 2 = 7.
    uint32_t r = lo + static_cast<uint32_t>(Random() * static_cast<double>(count));
    return r > hi ? hi : r;
}
