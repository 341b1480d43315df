/*
 * Turns counts and sums into test statistics and p-values, keeping no state between calls. The
 * chi-square and Poisson tails go through the incomplete gamma pair, which picks an expansion by
 * where x lies; the z tests use the error function. The chi-square, runs and serial tests give p =
 * 0 when the input holds nothing to judge, so an empty run cannot pass.
 */
#include "casinomath/Statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cm {
namespace {

constexpr double kEpsilon = 1e-15;
constexpr int kMaxTerms = 100000;

// x^a e^-x / Gamma(a), the factor both expansions share.
double Prefactor(double a, double x) { return std::exp(a * std::log(x) - x - std::lgamma(a)); }

// P(a, x) by its power series; converges fast for x < a + 1.
double SeriesP(double a, double x) {
    // Each term is the one before times x / (a + n). For a = 1, x = 0.5 the terms 1, 0.25, 0.0417
    // ... sum to 1.2974, and the prefactor 0.3033 makes that 0.3935, which is 1 - e^-0.5.
    double term = 1 / a, sum = term;
    for (int n = 1; n < kMaxTerms; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * kEpsilon) break;
    }
    return sum * Prefactor(a, x);
}

// Q(a, x) by its continued fraction (modified Lentz); converges fast for x > a + 1.
double FractionQ(double a, double x) {
    // Replaces a c or d that comes out near zero, so the divisions below stay finite; 1 / tiny
    // still fits a double.
    constexpr double tiny = std::numeric_limits<double>::min() / kEpsilon;
    double b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
    for (int i = 1; i < kMaxTerms; ++i) {
        // For a whole a this is 0 at i = a, which ends the fraction: with a = 1, h stays 1 / x and
        // the result is e^-x.
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < tiny) d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1) < kEpsilon) break;
    }
    return h * Prefactor(a, x);
}

}  // namespace

double GammaP(double a, double x) {
    // Written as negations so that NaN arguments are caught too.
    if (!(a > 0) || !(x >= 0) || std::isinf(a)) return std::numeric_limits<double>::quiet_NaN();
    if (x == 0) return 0;
    // The prefactor would compute infinity minus infinity here.
    if (std::isinf(x)) return 1;
    return x < a + 1 ? SeriesP(a, x) : 1 - FractionQ(a, x);
}

double GammaQ(double a, double x) {
    if (!(a > 0) || !(x >= 0) || std::isinf(a)) return std::numeric_limits<double>::quiet_NaN();
    if (x == 0) return 1;
    if (std::isinf(x)) return 0;
    return x < a + 1 ? 1 - SeriesP(a, x) : FractionQ(a, x);
}

double ChiSquareTail(double statistic, double df) { return GammaQ(df / 2, std::max(0.0, statistic) / 2); }

double NormalTwoSided(double z) { return std::erfc(std::fabs(z) / std::sqrt(2.0)); }

double PoissonTwoSided(int64_t k, double mean) {
    // A mean of 0 allows no count but 0, and GammaQ would give 1 for any k.
    if (mean <= 0) return k == 0 ? 1 : 0;
    // Both tails include k itself, so twice the smaller can pass 1 and is capped. For k = 0 and
    // mean 3, atMost is e^-3 = 0.0498 and the result 0.0996.
    const double atMost = GammaQ(static_cast<double>(k) + 1, mean);            // P(X <= k)
    const double atLeast = k == 0 ? 1 : GammaP(static_cast<double>(k), mean);  // P(X >= k)
    return std::min(1.0, 2 * std::min(atMost, atLeast));
}

TestResult ChiSquare(std::string name, const std::vector<double>& observed, const std::vector<double>& chances) {
    TestResult r{std::move(name)};
    double total = 0;
    for (double o : observed) total += o;
    int categories = 0;
    bool impossible = false;
    for (size_t i = 0; i < observed.size(); ++i) {
        const double chance = i < chances.size() ? chances[i] : 0;
        if (chance <= 0) {
            impossible |= observed[i] > 0;
            continue;
        }
        const double expected = total * chance;
        r.statistic += (observed[i] - expected) * (observed[i] - expected) / expected;
        ++categories;
    }
    // The fixed total takes one degree of freedom; the floor of 1 keeps the gamma's shape above 0.
    r.df = std::max(1, categories - 1);
    r.p = impossible || total <= 0 ? 0 : ChiSquareTail(r.statistic, r.df);
    return r;
}

TestResult RunsTest(std::string name, const std::vector<StreamSums>& streams) {
    TestResult r{std::move(name), TestResult::Kind::Z};
    double excess = 0, variance = 0;
    for (const auto& st : streams) {
        const double n1 = static_cast<double>(st.ones), n0 = static_cast<double>(st.zeros), n = n1 + n0;
        // Shorter streams are left out: the variance divides by n and by n - 1.
        if (n < 3) continue;
        // Five ones and five zeros expect 6 runs with variance 2.22. Excesses and variances add up
        // because the streams are independent.
        excess += static_cast<double>(st.runs) - (2 * n1 * n0 / n + 1);
        variance += 2 * n1 * n0 * (2 * n1 * n0 - n) / (n * n * (n - 1));
    }
    if (!(variance > 0)) return r.p = 0, r;
    r.statistic = excess / std::sqrt(variance);
    r.p = NormalTwoSided(r.statistic);
    return r;
}

TestResult SerialCorrelation(std::string name, const std::vector<StreamSums>& streams) {
    TestResult r{std::move(name), TestResult::Kind::Z};
    double weighted = 0, total = 0;
    for (const auto& st : streams) {
        const double n = static_cast<double>(st.n);
        if (st.n < 3) continue;
        const double spread = n * st.squares - st.sum * st.sum;
        // Equal numbers throughout have no spread to divide by, so one such stream fails the whole
        // test.
        if (!(spread > 0)) return r.p = 0, r;
        const double coefficient = (n * st.lagProducts - st.sum * st.sum) / spread;
        weighted += (coefficient + 1 / (n - 1)) * n;  // each stream's z times sqrt(n)
        total += n;
    }
    if (!(total > 0)) return r.p = 0, r;
    r.statistic = weighted / std::sqrt(total);
    r.p = NormalTwoSided(r.statistic);
    return r;
}

TestResult RepeatTest(std::string name, std::vector<uint64_t> keys, double space) {
    TestResult r{std::move(name), TestResult::Kind::RepeatedPairs};
    std::sort(keys.begin(), keys.end());
    int64_t pairs = 0;
    // Sorting has put equal keys side by side; i to j spans one run of them, and three equal keys
    // count as 3 pairs.
    for (size_t i = 0, j = 0; i < keys.size(); i = j) {
        for (j = i + 1; j < keys.size() && keys[j] == keys[i];) ++j;
        const auto run = static_cast<int64_t>(j - i);
        pairs += run * (run - 1) / 2;
    }
    const double n = static_cast<double>(keys.size());
    r.statistic = static_cast<double>(pairs);
    // Each pair matches with chance 1 / space: 1000 keys over a million values expect 0.4995.
    r.expected = n * (n - 1) / 2 / space;
    r.p = PoissonTwoSided(pairs, r.expected);
    return r;
}

}  // namespace cm
