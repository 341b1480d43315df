#pragma once
// The simulations' generator: xoshiro256** seeded through splitmix64 - fast, and each thread gets its own
// stream from its own seed.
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
    // Uniform in [0, n) without bias.
    uint32_t Below(uint32_t n) {
        for (;;) {
            const uint64_t m = (Next() >> 32) * n;
            if (static_cast<uint32_t>(m) >= (0u - n) % n) return static_cast<uint32_t>(m >> 32);
        }
    }
};

}  // namespace cm
