/*
 * Produces repeatable pseudo-random numbers from one shared 256-bit state. NextU64 advances that
 * state and the other draws are built on it, so after a Seed the order of calls decides the
 * results.
 */
#include "engine/Random.h"

namespace q {
namespace {
// xoshiro256** seeded through splitmix64.
uint64_t g_state[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
    for (auto& s : g_state) {
        seed += 0x9E3779B97F4A7C15ull;
        uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        s = z ^ (z >> 31);
    }
}

uint64_t Random::NextU64() {
    uint64_t* s = g_state;
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits first, since the distance between two ints can exceed an int. Range(-2,
    // 3) has a span of 5, so r % span is 0 to 4 and the result -2 to 2.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = NextU64();
    while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

// The top 24 bits fit a float exactly, and dividing by 2^24 - 1 makes 1 reachable.
float Random::value() { return static_cast<float>(NextU64() >> 40) / static_cast<float>((1ull << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

}  // namespace q
