#pragma once
// Token buckets, one per key (a player or an address): `rate` requests a second on average, `burst` at once.
// A refused request learns how many seconds to wait. Buckets left idle long enough to be full again are
// forgotten, so memory stays level however many keys pass.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qs {

class RateLimiter {
public:
    RateLimiter(double rate, double burst) : rate_(rate), burst_(burst) {}
    // 0 when the request may go ahead, else the whole seconds to wait (at least 1). A rate of 0 lets all pass.
    int64_t Take(const std::string& key, std::chrono::steady_clock::time_point now);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point at;
    };
    static constexpr size_t kShards = 16;
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
        std::chrono::steady_clock::time_point swept;
    };
    double rate_, burst_;
    Shard shards_[kShards];
};

}  // namespace qs
