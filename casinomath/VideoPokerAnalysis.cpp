#include "casinomath/VideoPokerAnalysis.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "casinomath/Cards.h"
#include "casinomath/Combinatorics.h"

namespace cm {
namespace {

// Counts of final hands by class for every set of up to four cards: counts[k][colex index][class].
struct DrawTables {
    std::array<std::vector<std::array<int32_t, kHandClasses>>, 5> counts;
    std::vector<uint8_t> rank5;  // class of every five-card hand, by colex index
};

std::unique_ptr<DrawTables> BuildDrawTables() {
    auto t = std::make_unique<DrawTables>();
    t->rank5.resize(static_cast<size_t>(Choose(kDeckSize, 5)));
    size_t i = 0;
    for (int e = 4; e < kDeckSize; ++e)
        for (int d = 3; d < e; ++d)
            for (int c = 2; c < d; ++c)
                for (int b = 1; b < c; ++b)
                    for (int a = 0; a < b; ++a) t->rank5[i++] = static_cast<uint8_t>(RankHand(a, b, c, d, e));

    // Four cards: look at each of the 48 completions.
    auto& c4 = t->counts[4];
    c4.assign(static_cast<size_t>(Choose(kDeckSize, 4)), {});
    i = 0;
    for (int d = 3; d < kDeckSize; ++d)
        for (int c = 2; c < d; ++c)
            for (int b = 1; b < c; ++b)
                for (int a = 0; a < b; ++a, ++i) {
                    const int set[4] = {a, b, c, d};
                    for (int x = 0; x < kDeckSize; ++x) {
                        if (x == a || x == b || x == c || x == d) continue;
                        ++c4[i][t->rank5[static_cast<size_t>(ColexInsert(set, 4, x))]];
                    }
                }
    // Smaller sets from the next size up: each final hand containing k cards is reached from 5 - k of the
    // (k + 1)-card sets that contain them.
    for (int k = 3; k >= 0; --k) {
        auto& dst = t->counts[static_cast<size_t>(k)];
        const auto& src = t->counts[static_cast<size_t>(k) + 1];
        dst.assign(static_cast<size_t>(Choose(kDeckSize, k)), {});
        ForEachSubset(k, [&](const int* set, int64_t index) {
            auto& out = dst[static_cast<size_t>(index)];
            int j = 0;
            for (int x = 0; x < kDeckSize; ++x) {
                if (j < k && set[j] == x) {
                    ++j;
                    continue;
                }
                const auto& in = src[static_cast<size_t>(ColexInsert(set, k, x))];
                for (int h = 0; h < kHandClasses; ++h) out[static_cast<size_t>(h)] += in[static_cast<size_t>(h)];
            }
            for (auto& n : out) n /= 5 - k;
        });
    }
    return t;
}

// Calls f(cards, weight) once per deal up to suit symmetry. A deal is four rank masks, one per suit; the
// sorted quadruple names its class and the number of distinct orders of the quadruple is its weight.
template <class F>
void ForEachDealClass(F&& f) {
    std::array<std::vector<unsigned>, 6> bySize;
    for (unsigned m = 0; m < (1u << kRanks); ++m) {
        const int n = __builtin_popcount(m);
        if (n <= 5) bySize[static_cast<size_t>(n)].push_back(m);
    }
    unsigned masks[4];
    auto emit = [&] {
        int cards[5];
        int n = 0;
        for (int s = 0; s < kSuits; ++s)
            for (int r = 0; r < kRanks; ++r)
                if (masks[s] >> r & 1) cards[n++] = MakeCard(r, s);
        int ways = 24;
        for (int s = 0; s < 4;) {
            int run = 1;
            while (s + run < 4 && masks[s + run] == masks[s]) ++run;
            for (int k = 2; k <= run; ++k) ways /= k;
            s += run;
        }
        f(cards, ways);
    };
    // Suits in falling mask order; the last takes whatever cards are left.
    auto place = [&](auto&& self, int suit, int left, unsigned below) -> void {
        if (suit == 3) {
            for (unsigned m : bySize[static_cast<size_t>(left)]) {
                if (m > below) break;
                masks[3] = m;
                emit();
            }
            return;
        }
        for (int n = 0; n <= left; ++n)
            for (unsigned m : bySize[static_cast<size_t>(n)]) {
                if (m > below) break;
                masks[suit] = m;
                self(self, suit + 1, left - n, m);
            }
    };
    place(place, 0, 5, (1u << kRanks) - 1);
}

}  // namespace

VideoPokerReport AnalyseVideoPoker(const PayTable& pays) {
    const auto tables = BuildDrawTables();
    VideoPokerReport report;
    double sumEv = 0, sumSquare = 0;
    double draws[6];
    for (int n = 0; n <= 5; ++n) draws[n] = static_cast<double>(Choose(kDeckSize - 5, n));

    ForEachDealClass([&](const int* cards, int weight) {
        // f[s] counts the final hands holding the cards of subset s; after the transform, f[h] counts those
        // holding h and none of the other dealt cards: the outcomes of holding h.
        int32_t f[32][kHandClasses];
        for (unsigned s = 0; s < 32; ++s) {
            int set[5];
            int k = 0;
            for (int j = 0; j < 5; ++j)
                if (s >> j & 1) set[k++] = cards[j];
            if (k == 5) {
                std::fill(std::begin(f[s]), std::end(f[s]), 0);
                f[s][tables->rank5[static_cast<size_t>(ColexIndex(set, 5))]] = 1;
            } else {
                const auto& c = tables->counts[static_cast<size_t>(k)][static_cast<size_t>(ColexIndex(set, k))];
                std::copy(c.begin(), c.end(), f[s]);
            }
        }
        for (unsigned bit = 1; bit < 32; bit <<= 1)
            for (unsigned s = 0; s < 32; ++s)
                if (!(s & bit))
                    for (int h = 0; h < kHandClasses; ++h) f[s][h] -= f[s | bit][h];

        double bestEv = -1;
        unsigned best = 0;
        for (unsigned s = 0; s < 32; ++s) {
            double win = 0;
            for (int h = 1; h < kHandClasses; ++h) win += f[s][h] * pays.pay[static_cast<size_t>(h)];
            const double ev = win / draws[5 - __builtin_popcount(s)];
            if (ev > bestEv) bestEv = ev, best = s;
        }
        const double share = weight / draws[5 - __builtin_popcount(best)];
        double square = 0;
        for (int h = 0; h < kHandClasses; ++h) {
            const double p = pays.pay[static_cast<size_t>(h)];
            square += f[best][h] * p * p;
            report.finalHand[static_cast<size_t>(h)] += f[best][h] * share;
        }
        sumEv += bestEv * weight;
        sumSquare += square * share;
        report.heldCards[static_cast<size_t>(__builtin_popcount(best))] += weight;
        report.deals += weight;
        ++report.dealClasses;
    });
    const double total = static_cast<double>(report.deals);
    report.returnRate = sumEv / total;
    report.variance = sumSquare / total - report.returnRate * report.returnRate;
    for (auto& p : report.finalHand) p /= total;
    for (auto& p : report.heldCards) p /= total;
    return report;
}

}  // namespace cm
