// The server's own rules, without a server: request targets, times, codes, the score bound, rate limits.
#include <gtest/gtest.h>

#include "server/Crypto.h"
#include "server/Plausibility.h"
#include "server/RateLimit.h"
#include "server/Requests.h"
#include "server/Site.h"

namespace qs {
namespace {

// Checks the server's rule functions by calling them directly with fixed inputs, with no process
// or socket. Time is passed in as a value where a rule depends on it, so refills and growth are
// tested without waiting. Only the growth limits read from disk, taking their numbers from the
// game's assets.
TEST(ServerRules, SitePathsStayInsideTheSite) {
    const struct {
        const char* target;
        const char* path;  // nullptr: refused
    } cases[] = {
        {"/", "index.html"},
        {"/quintaro.wasm", "quintaro.wasm"},
        {"/icons/", "icons/index.html"},
        {"//[::1/", nullptr},
        {"http://a:99999/", nullptr},
        {"", nullptr},
        {"/../etc/passwd", nullptr},
        {"/a/../../b", nullptr},
        {"/./index.html", nullptr},
        {"/.git/config", nullptr},
        {"/a//b", nullptr},
        {"/a\\..\\b", nullptr},
        {"/a\nb", nullptr},
        {"/C:/x", nullptr},
    };
    for (const auto& c : cases) {
        const auto got = SitePath(c.target);
        // A wrongly refused target shows up as "(refused)" in the failure message instead of
        // reading an empty optional.
        if (c.path)
            EXPECT_EQ(got.value_or("(refused)"), c.path) << c.target;
        else
            EXPECT_FALSE(got) << c.target;
    }
    EXPECT_FALSE(SitePath("/" + std::string(2000, 'a')));
}

TEST(ServerRules, TimesReadAndWrite) {
    EXPECT_EQ(ParseIsoTime("1970-01-01T00:00:00Z"), 0);
    // Parsing gives milliseconds and cuts the finer digits: .123456 becomes 123.
    EXPECT_EQ(ParseIsoTime("2027-01-02T01:23:45.123456+00:00"), 1798853025123);
    // 02:23:45 at +01:00 is 01:23:45 UTC, hence the same number as above.
    EXPECT_EQ(ParseIsoTime("2027-01-02T02:23:45.123+01:00"), 1798853025123);
    // Writing takes microseconds, a thousand times finer than what ParseIsoTime returns, so the
    // two cannot be chained without scaling.
    EXPECT_EQ(IsoTime(1798853025123456), "2027-01-02T01:23:45.123456+00:00");
    // In turn: no time of day, month 13, no zone, text after the zone, a point without digits, and
    // no date at all.
    for (const char* bad : {"2027-01-02", "2027-13-02T00:00:00Z", "2027-01-02T00:00:00", "2027-01-02T00:00:00Zjunk",
                            "2027-01-02T00:00:00.Z", "yesterday at noon..."})
        EXPECT_FALSE(ParseIsoTime(bad)) << bad;
}

TEST(ServerRules, TransferCodesAreTypedAnyWay) {
    EXPECT_EQ(NormalizeTransferCode("abcd-efgh").value_or(""), "ABCD-EFGH");
    EXPECT_EQ(NormalizeTransferCode("ABCD EFGH").value_or(""), "ABCD-EFGH");
    EXPECT_FALSE(NormalizeTransferCode("ABCD-EFG"));
    EXPECT_FALSE(NormalizeTransferCode("ABCD-EFG0"));  // no look-alikes in a code
    // The generator is random, so many draws are needed to show that it uses only characters the
    // normalizer accepts.
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(NormalizeTransferCode(RandomTransferCode()));
}

TEST(ServerRules, TokensAndHashes) {
    // 16 bytes are 128 bits; at 6 bits a character that takes 22 characters without padding.
    EXPECT_EQ(RandomToken(16).size(), 22u);
    EXPECT_NE(RandomToken(16), RandomToken(16));
    EXPECT_EQ(SaltedHash("", "abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(ConstantTimeEquals("same", "same"));
    EXPECT_FALSE(ConstantTimeEquals("same", "samE"));
    EXPECT_FALSE(ConstantTimeEquals("same", "sam"));
}

TEST(ServerRules, TheScoreBoundGrowsWithTheGamesPays) {
    GrowthLimits g;
    std::string error;
    ASSERT_TRUE(ReadGrowthLimits(QUINTARO_ASSET_DIR, g, error)) << error;
    EXPECT_EQ(g.topMultiplier, 800);  // the royal flush
    EXPECT_EQ(g.largestPack, 500000);
    // At once: only what rewards and received coins add.
    EXPECT_EQ(ScoreBound(g, 1000, 0, 0), 1000);
    // With no time elapsed nothing can have been won, so the bound is the plain sum 1000 + 250000.
    EXPECT_EQ(ScoreBound(g, 1000, 0, 250000), 251000);
    // A round later, the whole balance may have been staked on a royal flush.
    EXPECT_GE(ScoreBound(g, 1000, 1000, 0), 801 * 1000);
    // After an hour the growth is far past what a signed 32-bit number holds, so the bound stops
    // at its maximum.
    EXPECT_EQ(ScoreBound(g, 1000, 3600 * 1000, 0), 2147483647);
    GrowthLimits broken;
    EXPECT_FALSE(ReadGrowthLimits("/nonexistent", broken, error));
    EXPECT_NE(error.find("videopoker.json"), std::string::npos);
}

TEST(ServerRules, TokenBucketsRefillAndForget) {
    // The first number is the refill per second, the second the burst. Four takes empty the bucket
    // and the fifth is told to wait; 600 ms later 2 * 0.6 = 1.2 tokens are back, enough for one
    // more. Each key has its own bucket.
    RateLimiter r(2, 4);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.Take("k", t0), 0);
    EXPECT_EQ(r.Take("k", t0), 1);
    EXPECT_EQ(r.Take("other", t0), 0);
    EXPECT_EQ(r.Take("k", t0 + std::chrono::milliseconds(600)), 0);
    // A rate of 0 switches limiting off rather than refusing everything.
    RateLimiter off(0, 0);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(off.Take("k", t0), 0);
}

TEST(ServerRules, SecurityHeadersFitAWebAssemblyPage) {
    std::string csp;
    for (const auto& [k, v] : SecurityHeaders(""))
        if (k == "Content-Security-Policy") csp = v;
    for (const char* part : {"'wasm-unsafe-eval'", "frame-ancestors 'none'", "object-src 'none'", "connect-src 'self'"})
        EXPECT_NE(csp.find(part), std::string::npos) << part;
    // The opening quote matters: 'wasm-unsafe-eval' contains unsafe-eval too, but not directly
    // after a quote.
    EXPECT_EQ(csp.find("'unsafe-eval'"), std::string::npos);
}

}  // namespace
}  // namespace qs
