#pragma once
// The one generator, the game's (engine/Random.h holds one) and the simulations': xoshiro256** seeded through
// splitmix64, with its bounded and float draws. Fast, and each thread of a simulation gets its own stream
// from its own seed (StreamSeed).
#include <cstdint>

namespace cm {

struct Rng {
    uint64_t s[4];
    explicit Rng(uint64_t seed) {
        for (auto& x : s) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            x = z ^ (z >> 31);
        }
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        const uint64_t r = Rotl(s[1] * 5, 7) * 9, t = s[1] << 17;
        s[2] ^= s[0], s[3] ^= s[1], s[1] ^= s[2], s[0] ^= s[3], s[2] ^= t, s[3] = Rotl(s[3], 45);
        return r;
    }
    // Uniform in [0, n) without bias: the outputs past the last whole multiple of n are drawn again. 0 when n
    // is 0.
    uint32_t Below(uint32_t n) {
        if (n == 0) return 0;
        const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
        uint64_t r;
        do r = Next();
        while (r >= limit);
        return static_cast<uint32_t>(r % n);
    }
    // Float in [0, 1], both ends included, from the top 24 bits.
    float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>((1ull << 24) - 1); }
};

// The seed of thread `stream`'s generator in a run seeded with `seed`.
constexpr uint64_t StreamSeed(uint64_t seed, int stream) { return seed + 0x1000193ull * static_cast<uint64_t>(stream); }

}  // namespace cm
