/*
 * Spreads the keys over shards with a lock each, so only keys of the same shard wait for one
 * another.
 */
#include "server/RateLimit.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qs {

int64_t RateLimiter::Take(const std::string& key, std::chrono::steady_clock::time_point now) {
    if (rate_ <= 0) return 0;
    Shard& shard = shards_[std::hash<std::string>{}(key) % kShards];
    std::lock_guard lock(shard.mutex);
    // The time from empty to full: a burst of 10 at rate 2 takes 5 seconds.
    const auto refill = std::chrono::duration<double>(burst_ / rate_);
    if (now - shard.swept > refill) {
        std::erase_if(shard.buckets, [&](const auto& kv) { return now - kv.second.at > refill; });
        shard.swept = now;
    }
    auto [it, fresh] = shard.buckets.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        b.tokens = std::min(burst_, b.tokens + std::chrono::duration<double>(now - b.at).count() * rate_);
        b.at = now;
    }
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return 0;
    }
    // With 0.2 tokens left at rate 0.5, the missing 0.8 takes 1.6 seconds, rounded up to 2.
    return std::max<int64_t>(1, static_cast<int64_t>(std::ceil((1 - b.tokens) / rate_)));
}

}  // namespace qs
