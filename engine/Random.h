#pragma once
// The one random generator of the game: seeded from the clock in play and from --seed in tests and scripts,
// so a scripted run repeats exactly. Distributions are our own so results do not depend on the library. It is
// casinomath's generator (casinomath/Rng.h), the one the simulations and the fairness suite run, so what they
// measure is what the game draws.
#include <cstdint>

namespace q {

class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t NextU64();
    // Whole number in [0, n), every value equally likely (no modulo bias); 0 when n is 0.
    static uint32_t Below(uint32_t n);
    // Whole number in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [min, max] (both ends included).
    static float Range(float min, float max);
    // Float in [0, 1].
    static float value();
};

}  // namespace q
