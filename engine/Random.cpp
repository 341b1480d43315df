/*
 * Keeps one process-wide generator that every draw advances, so a result depends on the last seed
 * and on the number and kind of draws made since.
 */
#include "engine/Random.h"

#include "casinomath/Rng.h"

namespace q {
namespace {
// The state before any seed.
cm::Rng MakeUnseeded() {
    cm::Rng r(0);
    r.s[0] = 0x9E3779B97F4A7C15ull, r.s[1] = 0xBF58476D1CE4E5B9ull, r.s[2] = 0x94D049BB133111EBull, r.s[3] = 1;
    return r;
}
cm::Rng g_rng = MakeUnseeded();
}  // namespace

void Random::Seed(uint64_t seed) { g_rng = cm::Rng(seed); }

uint64_t Random::NextU64() { return g_rng.Next(); }

uint32_t Random::Below(uint32_t n) { return g_rng.Below(n); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Subtracted in 64 bits because the span can exceed an int: from -2147483648 to 2147483647 it
    // is 4294967295, which still fits uint32_t.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(Below(span)));
}

float Random::value() { return g_rng.Unit(); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

}  // namespace q
