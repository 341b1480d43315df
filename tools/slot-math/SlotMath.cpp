/*
 * Works out a slot machine's return by walking through every stop combination of its reels, and
 * can check the result by random play. BuildModel turns the loaded data into strips of symbol
 * numbers and pay tables, and the other entry points read that Model. Enumerate averages the base
 * and free-spin screens for each line count and joins them with the bonus game; Simulate plays the
 * same rules with random stops on several threads. Both read screens through Tally, so a hit means
 * the same in each. ReelStopTests checks the stop draw alone.
 */
#include "tools/slot-math/SlotMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <thread>

#include "casinomath/Fairness.h"
#include "casinomath/Rng.h"
#include "slots/SlotLine.h"
#include "slots/SlotPayout.h"
#include "slots/SlotSymbol.h"

namespace q::slotmath {
namespace {

// The symbol's pay rules read exactly as the game reads them.
bool ToPaySymbol(const SlotSymbolData& d, PaySymbol& out, std::string& error) {
    // The data goes through the game's own Symbol, and only one that validates is converted. On
    // failure `out` is left alone and the message names the symbol.
    Symbol s;
    s._pays = d.pays;
    s.payType = d.payType;
    s.matchType = d.matchType;
    if (!s.Validate()) {
        error = "symbol " + d.name + ": pays do not read";
        return false;
    }
    out = PaySymbolOf(s);
    return true;
}

// The machine's strips as the game builds them: padded with the default symbol, then the mode's swaps in
// order (so swaps chain).
bool Strips(const SlotMachineData& d, const std::vector<std::pair<std::string, std::string>>& swaps,
            const std::map<std::string, int32_t>& ids, std::vector<std::vector<int32_t>>& out) {
    out.clear();
    for (const auto& strip : d.strips) {
        std::vector<int32_t> r;
        // A short strip is filled up to symbolsPerReel: 2 symbols with a minimum of 5 gain three
        // default ones. A longer strip keeps its full length.
        for (size_t j = 0; j < std::max(strip.size(), static_cast<size_t>(d.symbolsPerReel)); ++j) {
            std::string name = j < strip.size() ? strip[j] : d.defaultSymbol;
            // With swaps A to B and then B to C, an A ends as C; in the opposite order it ends as
            // B. Padding symbols are swapped as well.
            for (const auto& [from, to] : swaps)
                if (name == from) name = to;
            auto it = ids.find(name);
            if (it == ids.end()) return false;
            r.push_back(it->second);
        }
        out.push_back(std::move(r));
    }
    return true;
}

// Paths keep the order of the data's lines. That order matters, since playing k lines later means
// the first k of this list.
std::vector<std::vector<int32_t>> Lines(const SlotMachineData& d) {
    std::vector<std::vector<int32_t>> out;
    for (const auto& l : d.lines) {
        std::vector<int32_t> steps;
        ParseNumberList(l.path, steps);
        out.push_back(BuildLinePath(l.row, steps, l.loop, d.reels, 0));
    }
    return out;
}

// One screen's outcome: what each line pays (bet units) and starts, plus the scatter results. In the base game
// and free spins a Custom hit starts one bonus game; in the bonus game it pays its amount (times the main
// machine's total bet).
struct Outcome {
    // Kept for each line separately, so that one evaluation can be added up for any number of
    // lines. Scatters count whatever the number of lines and are held apart.
    std::vector<int64_t> linePay;
    std::vector<int32_t> lineFree, lineBonus;
    int64_t scatterPay = 0;
    int32_t scatterFree = 0, scatterBonus = 0;
};

// Sorts the hits of one screen into an Outcome and is reused from screen to screen to save
// allocations. It keeps a reference to the SlotPayout, which must outlive it.
class Tally {
public:
    Tally(const SlotPayout& pay, bool bonusGame) : pay_(pay), bonusGame_(bonusGame) {
        out.linePay.assign(pay.lineCount(), 0);
        out.lineFree.assign(pay.lineCount(), 0);
        out.lineBonus.assign(pay.lineCount(), 0);
    }
    Outcome out;

    // Evaluates all the lines, whatever number is being played; callers add up the ones they need.
    // The old results are cleared first because a line without a hit would otherwise keep its last
    // values.
    void Evaluate(const std::vector<int32_t>& screen) {
        std::fill(out.linePay.begin(), out.linePay.end(), 0);
        std::fill(out.lineFree.begin(), out.lineFree.end(), 0);
        std::fill(out.lineBonus.begin(), out.lineBonus.end(), 0);
        out.scatterPay = 0;
        out.scatterFree = out.scatterBonus = 0;
        pay_.Evaluate(screen.data(), pay_.lineCount(), hits_);
        for (const PayHit& h : hits_) {
            // A Custom amount counts as pay only in the bonus game. Elsewhere it is ignored and
            // the hit counts as one bonus game started.
            const bool coins = h.payType == PayType::Normal || (bonusGame_ && h.payType == PayType::Custom);
            const int32_t free = h.payType == PayType::FreesSpin ? h.amount : 0;
            const int32_t bonus = !bonusGame_ && h.payType == PayType::Custom ? 1 : 0;
            // A line number below zero marks a scatter hit. Scatter results are added up, while
            // line results are set, which takes one hit per line for granted.
            if (h.line >= 0) {
                const auto l = static_cast<size_t>(h.line);
                if (coins) out.linePay[l] = h.amount;
                out.lineFree[l] = free;
                out.lineBonus[l] = bonus;
            } else {
                if (coins) out.scatterPay += h.amount;
                out.scatterFree += free;
                out.scatterBonus += bonus;
            }
        }
    }

private:
    const SlotPayout& pay_;
    bool bonusGame_;
    std::vector<PayHit> hits_;
};

// Row r of a reel stopped at s shows position s - r (the top row shows the stop itself).
void FillScreen(const std::vector<std::vector<int32_t>>& strips, const std::vector<int32_t>& stops, int32_t rows,
                std::vector<int32_t>& screen) {
    // The screen is stored reel by reel: row r of reel i is at i * rows + r.
    screen.resize(strips.size() * static_cast<size_t>(rows));
    for (size_t i = 0; i < strips.size(); ++i) {
        // C++ gives a negative remainder for a negative number, so n is added and the remainder
        // taken again: stop 1, row 2 on a strip of 10 gives -1, then 9. An empty strip would
        // divide by zero.
        const int32_t n = static_cast<int32_t>(strips[i].size());
        for (int32_t r = 0; r < rows; ++r)
            screen[i * static_cast<size_t>(rows) + static_cast<size_t>(r)] =
                strips[i][static_cast<size_t>(((stops[i] - r) % n + n) % n)];
    }
}

// Calls `fn` for every stop combination of `strips` (an odometer over the reels).
template <typename Fn>
void ForEachStop(const std::vector<std::vector<int32_t>>& strips, int32_t rows, Fn fn) {
    // The last reel turns fastest: strips of 2 and 3 symbols give (0,0), (0,1), (0,2), (1,0),
    // (1,1), (1,2). The same screen vector is refilled each time, so `fn` must not keep a
    // reference to it.
    std::vector<int32_t> stops(strips.size(), 0), screen;
    while (true) {
        FillScreen(strips, stops, rows, screen);
        fn(screen);
        size_t i = strips.size();
        while (i > 0) {
            --i;
            // A reel that can still move ends the carry. One that has run out goes back to 0 and
            // passes the step to the reel on its left.
            if (++stops[i] < static_cast<int32_t>(strips[i].size())) break;
            stops[i] = 0;
            if (i == 0) return;
        }
        // Without reels the inner loop never runs, so this ends the walk after a single empty
        // screen.
        if (strips.empty()) return;
    }
}

// The product is kept as a double because it can outgrow an integer. It is 1 for no strips,
// matching the one call ForEachStop makes then.
double StripCount(const std::vector<std::vector<int32_t>>& strips) {
    double n = 1;
    for (const auto& s : strips) n *= static_cast<double>(s.size());
    return n;
}

// Sums over a mode's screens for every line count: L the line and scatter coins, A free spins added,
// K bonus games started.
struct Moments {
    // L2 is the square of L, KK1 is K(K-1), AA1 is A(A-1), and LK, LA and KA are products taken on
    // the same screen. hit, anyA and anyK count screens. Accumulate turns all of them into
    // averages except maxL, which stays a maximum.
    double L = 0, L2 = 0, K = 0, KK1 = 0, A = 0, AA1 = 0, LK = 0, LA = 0, KA = 0, hit = 0, anyA = 0, anyK = 0, maxL = 0;
};

// One walk over the screens serves every line count, because the running totals after line k are
// exactly the result of playing k + 1 lines.
std::vector<Moments> Accumulate(const Model& m, const std::vector<std::vector<int32_t>>& strips) {
    const size_t n = m.pay.lineCount();
    std::vector<Moments> mo(n);
    Tally ev(m.pay, false);
    ForEachStop(strips, m.pay.rows(), [&](const std::vector<int32_t>& screen) {
        ev.Evaluate(screen);
        // Starts from the scatters, which count at any number of lines. With a scatter pay of 5
        // and lines paying 0, 20 and 10, L is 5, 25 and 35 for one, two and three lines.
        double L = static_cast<double>(ev.out.scatterPay), A = ev.out.scatterFree, K = ev.out.scatterBonus;
        for (size_t k = 0; k < n; ++k) {
            L += static_cast<double>(ev.out.linePay[k]);
            A += ev.out.lineFree[k];
            K += ev.out.lineBonus[k];
            Moments& s = mo[k];
            s.L += L;
            s.L2 += L * L;
            s.K += K;
            // K(K-1) is the number of ordered pairs of different bonus games, 6 for three of them.
            // Enumerate needs it for the variance of a random number of pays.
            s.KK1 += K * (K - 1);
            s.A += A;
            s.AA1 += A * (A - 1);
            s.LK += L * K;
            s.LA += L * A;
            s.KA += K * A;
            if (L > 0 || K > 0 || A > 0) s.hit += 1;
            if (A > 0) s.anyA += 1;
            if (K > 0) s.anyK += 1;
            s.maxL = std::max(s.maxL, L);
        }
    });
    // All stop combinations are equally likely, so dividing by their number turns the sums into
    // expected values and the screen counts into chances.
    const double total = StripCount(strips);
    for (auto& s : mo)
        for (double* v : {&s.L, &s.L2, &s.K, &s.KK1, &s.A, &s.AA1, &s.LK, &s.LA, &s.KA, &s.hit, &s.anyA, &s.anyK})
            *v /= total;
    return mo;
}

// The bonus game's pay in total bets: mean and second moment.
std::pair<double, double> BonusMoments(const Model& m) {
    // Without bonus strips both moments are 0, so a bonus started in the main game is worth
    // nothing in the figures.
    if (m.bonusStrips.empty()) return {0, 0};
    Tally ev(m.bonusPay, true);
    double s1 = 0, s2 = 0;
    ForEachStop(m.bonusStrips, m.bonusPay.rows(), [&](const std::vector<int32_t>& screen) {
        ev.Evaluate(screen);
        // All the bonus game's lines count, however many lines the main game plays.
        double p = static_cast<double>(ev.out.scatterPay);
        for (auto v : ev.out.linePay) p += static_cast<double>(v);
        s1 += p;
        s2 += p * p;
    });
    const double total = StripCount(m.bonusStrips);
    return {s1 / total, s2 / total};
}

}  // namespace

// Everything is built in a local Model and moved out at the end, so an error leaves `out`
// unchanged.
bool BuildModel(const SlotData& data, Model& out, std::string& error) {
    Model m;
    const SlotMachineData& d = data.machine;
    std::map<std::string, int32_t> ids;
    std::vector<PaySymbol> symbols, bonusSymbols;
    for (const auto& s : d.symbols) {
        PaySymbol sym;
        if (!ToPaySymbol(s, sym, error)) return false;
        if (sym.payType == PayType::Bonus) {
            error = "symbol " + s.name + ": bonus rounds (pay type Bonus) are not priced";
            return false;
        }
        // A symbol's number is its position in the pay table, so the strip entries can index it
        // directly. If a name occurs twice, the strips get the later symbol.
        ids[s.name] = static_cast<int32_t>(symbols.size());
        symbols.push_back(std::move(sym));
    }
    m.costPerLine = d.defaultMode.mode.costPerLine;
    // The stake divides every figure later on, so it must be above zero.
    if (m.costPerLine <= 0) {
        error = "machine.modes.default.costPerLine: a paid spin must cost something";
        return false;
    }
    // Both sets start from the same raw strips: the free-spin swaps do not build on the base
    // game's swaps.
    if (!Strips(d, d.defaultMode.swaps, ids, m.baseStrips) || !Strips(d, d.freeSpinMode.swaps, ids, m.freeStrips)) {
        error = "machine.strips: unknown symbol";
        return false;
    }
    // Free spins use this same pay table and differ only in their strips. `symbols` is moved from
    // here and must not be used again.
    m.pay = SlotPayout(std::move(symbols), Lines(d), d.reels, d.rows);
    // The bonus game pays through its own hits only: every symbol there must be a Custom one.
    std::map<std::string, int32_t> bonusIds;
    for (const auto& s : data.bonus.symbols) {
        PaySymbol sym;
        if (!ToPaySymbol(s, sym, error)) return false;
        if (sym.payType != PayType::Custom) {
            error = "bonus symbol " + s.name + ": only Custom pays are priced in the bonus game";
            return false;
        }
        bonusIds[s.name] = static_cast<int32_t>(bonusSymbols.size());
        bonusSymbols.push_back(std::move(sym));
    }
    if (!Strips(data.bonus, data.bonus.defaultMode.swaps, bonusIds, m.bonusStrips)) {
        error = "bonus.strips: unknown symbol";
        return false;
    }
    m.bonusPay = SlotPayout(std::move(bonusSymbols), Lines(data.bonus), data.bonus.reels, data.bonus.rows);
    out = std::move(m);
    return true;
}

// Gives outside callers the same view of the strips that the exact walk and the simulation use.
std::vector<int32_t> ScreenAt(const std::vector<std::vector<int32_t>>& strips, const std::vector<int32_t>& stops,
                              int32_t rows) {
    std::vector<int32_t> screen;
    FillScreen(strips, stops, rows, screen);
    return screen;
}

// For each line count, a spin is treated as its own coins plus a random number of bonus games and
// free spins. Mean and variance follow from the averaged moments, with no further walk over the
// screens.
std::vector<Figures> Enumerate(const Model& m) {
    const auto base = Accumulate(m, m.baseStrips);
    const auto fs = Accumulate(m, m.freeStrips);
    const auto [mb, mb2] = BonusMoments(m);
    std::vector<Figures> out;
    for (size_t k = 0; k < m.pay.lineCount(); ++k) {
        // Line pays are in coins but bonus pays are in total bets, so the latter are multiplied by
        // the stake: 10 lines at 2 coins make 20, and a bonus mean of 3 is then worth 60 coins.
        const double stake = static_cast<double>(k + 1) * m.costPerLine;
        // One free spin and everything it retriggers (a branching process): X = W + the X of each added spin.
        const Moments& f = fs[k];
        // W is what one free spin pays by itself, including the bonus games it starts.
        const double EW = f.L + f.K * stake * mb;
        // The square of L plus K independent bonus pays. Each pay times itself gives K * mb2, each
        // pair of different pays gives mb * mb, and the LK term covers the coins won on the screen
        // that starts the bonus.
        const double EW2 = f.L2 + 2 * stake * mb * f.LK + stake * stake * (f.K * mb2 + f.KK1 * mb * mb);
        // Pay and added spins come from the same screen and are not independent, so their product
        // needs its own average.
        const double EWA = f.LA + stake * mb * f.KA;
        double mx = 0, mx2 = 0;
        // The chain has a finite mean only if a free spin adds fewer than one on average. With EW
        // = 8 and f.A = 0.2 the mean is 8 / 0.8 = 10. Otherwise both values stay 0.
        if (f.A < 1) {
            mx = EW / (1 - f.A);
            // Squaring X = W + the sum of A further X puts f.A * mx2 on the right-hand side too;
            // solving for mx2 gives the division by 1 - f.A.
            mx2 = (EW2 + 2 * EWA * mx + f.AA1 * mx * mx) / (1 - f.A);
        }
        const Moments& b = base[k];
        const double bonus = b.K * stake * mb, free = b.A * mx;
        const double mean = b.L + bonus + free;
        // The same expansion for a paid spin with its three parts: coins, bonus games and free
        // spins. The first row holds each part's square and the second their cross products.
        const double second = b.L2 + stake * stake * (b.K * mb2 + b.KK1 * mb * mb) + (b.A * mx2 + b.AA1 * mx * mx) +
                              2 * stake * mb * b.LK + 2 * mx * b.LA + 2 * stake * mb * mx * b.KA;
        Figures r;
        r.lines = static_cast<int32_t>(k + 1);
        r.rtp = mean / stake;
        r.baseShare = b.L / stake;
        // Bonus games started during free spins are counted here, as part of mx. bonusShare holds
        // only those started by the paid spin.
        r.freeSpinShare = free / stake;
        r.bonusShare = bonus / stake;
        r.hitFrequency = b.hit;
        // The reciprocal of a chance, so 0.01 reads as once in 100 spins. 0 stands for never, here
        // and in bonusEvery.
        r.freeSpinsEvery = b.anyA > 0 ? 1 / b.anyA : 0;
        r.bonusEvery = b.anyK > 0 ? 1 / b.anyK : 0;
        // Rounding can push a variance near zero slightly below it, and the square root would then
        // give NaN.
        r.stdDev = std::sqrt(std::max(0.0, second - mean * mean)) / stake;
        // The best single screen of either mode, in line and scatter coins only, without the bonus
        // games it starts.
        r.largestWin = std::max(b.maxL, f.maxL) / stake;
        // Average spins awarded by a trigger, lengthened by retriggers: 10 spins at f.A = 0.2
        // become 10 / 0.8 = 12.5.
        r.freeSpinsPerSession = b.anyA > 0 && f.A < 1 ? b.A / b.anyA / (1 - f.A) : 0;
        r.bonusMean = mb;
        out.push_back(r);
    }
    return out;
}

namespace {

struct SimTotals {
    double sum = 0, sum2 = 0;
    int64_t freeTriggers = 0, bonusTriggers = 0;
};

// Each call has its own generator, tallies and buffers. Threads share only the Model, which is
// read and never changed, and write to separate totals.
void SimulateRange(const Model& m, int32_t lines, int64_t spins, uint64_t seed, SimTotals& t) {
    cm::Rng rng(seed);
    Tally ev(m.pay, false);
    Tally bev(m.bonusPay, true);
    std::vector<int32_t> stops, screen;
    const double stake = static_cast<double>(lines) * m.costPerLine;
    // Sets its three results rather than adding to them, so the caller must collect each spin's
    // values before the next call.
    auto spin = [&](const std::vector<std::vector<int32_t>>& strips, double& coins, int32_t& added, int32_t& bonus) {
        stops.resize(strips.size());
        for (size_t i = 0; i < strips.size(); ++i)
            stops[i] = static_cast<int32_t>(rng.Below(static_cast<uint32_t>(strips[i].size())));
        FillScreen(strips, stops, m.pay.rows(), screen);
        ev.Evaluate(screen);
        coins = static_cast<double>(ev.out.scatterPay);
        added = ev.out.scatterFree;
        bonus = ev.out.scatterBonus;
        // Takes the first `lines` lines in the same order as Accumulate, so the results can be
        // compared with the Figures for that line count.
        for (int32_t k = 0; k < lines; ++k) {
            coins += static_cast<double>(ev.out.linePay[static_cast<size_t>(k)]);
            added += ev.out.lineFree[static_cast<size_t>(k)];
            bonus += ev.out.lineBonus[static_cast<size_t>(k)];
        }
    };
    // The pay comes out in total bets and is turned into coins by the stake, so it can be added to
    // the line coins.
    auto playBonus = [&]() {
        std::vector<int32_t> bstops(m.bonusStrips.size()), bscreen;
        for (size_t i = 0; i < m.bonusStrips.size(); ++i)
            bstops[i] = static_cast<int32_t>(rng.Below(static_cast<uint32_t>(m.bonusStrips[i].size())));
        FillScreen(m.bonusStrips, bstops, m.bonusPay.rows(), bscreen);
        bev.Evaluate(bscreen);
        double p = static_cast<double>(bev.out.scatterPay);
        for (auto v : bev.out.linePay) p += static_cast<double>(v);
        return p * stake;
    };
    for (int64_t n = 0; n < spins; ++n) {
        double coins = 0, w = 0;
        int32_t freeLeft = 0, bonus = 0;
        spin(m.baseStrips, coins, freeLeft, bonus);
        w += coins;
        if (freeLeft > 0) ++t.freeTriggers;
        if (bonus > 0) ++t.bonusTriggers;
        for (int32_t b = 0; b < bonus; ++b) w += playBonus();
        // A runaway chain of retriggers is capped far beyond anything a player meets.
        for (int64_t guard = 0; freeLeft > 0 && guard < 100000; ++guard) {
            // The spin is used up before its retriggers are added: 10 left and 5 added gives 14.
            --freeLeft;
            int32_t added = 0;
            spin(m.freeStrips, coins, added, bonus);
            w += coins;
            freeLeft += added;
            for (int32_t b = 0; b < bonus; ++b) w += playBonus();
        }
        // Measured in total bets from here on, so the plain average of the sums is the return.
        w /= stake;
        t.sum += w;
        t.sum2 += w * w;
    }
}

}  // namespace

SimResult Simulate(const Model& m, int32_t lines, int64_t spins, int threads, uint64_t seed) {
    // More than 4 threads are cut to 4. Each thread has its own stream, so another thread count
    // gives another sample from the same seed.
    threads = std::clamp(threads, 1, 4);
    // Sized before any thread starts, because the threads hold references to its elements and a
    // reallocation would break them.
    std::vector<SimTotals> totals(static_cast<size_t>(threads));
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) {
        // The remainder goes to the first threads: 10 spins on 4 threads are split 3, 3, 2, 2.
        const int64_t share = spins / threads + (i < spins % threads ? 1 : 0);
        pool.emplace_back(SimulateRange, std::cref(m), lines, share, cm::StreamSeed(seed, i),
                          std::ref(totals[static_cast<size_t>(i)]));
    }
    for (auto& t : pool) t.join();
    SimTotals all;
    for (const auto& t : totals) {
        all.sum += t.sum;
        all.sum2 += t.sum2;
        all.freeTriggers += t.freeTriggers;
        all.bonusTriggers += t.bonusTriggers;
    }
    SimResult r;
    r.spins = spins;
    // Nothing was played, so the divisions below are skipped and the other fields keep their
    // initial values.
    if (spins <= 0) return r;
    const double n = static_cast<double>(spins);
    r.rtp = all.sum / n;
    const double var = std::max(0.0, all.sum2 / n - r.rtp * r.rtp);
    // The standard error of the mean times 1.96. Four times as many spins halve it.
    r.halfWidth95 = 1.96 * std::sqrt(var / n);
    r.freeSpinsEvery = all.freeTriggers > 0 ? n / static_cast<double>(all.freeTriggers) : 0;
    r.bonusEvery = all.bonusTriggers > 0 ? n / static_cast<double>(all.bonusTriggers) : 0;
    return r;
}

namespace {

// Counts how often each stop came up. Adding walks the left side's shape, so both sides must list
// the same reels with the same lengths.
struct StopTally {
    std::vector<std::vector<double>> stops;  // [strip set and reel][stop]
    StopTally& operator+=(const StopTally& o) {
        for (size_t i = 0; i < stops.size(); ++i)
            for (size_t j = 0; j < stops[i].size(); ++j) stops[i][j] += o.stops[i][j];
        return *this;
    }
};

}  // namespace

// Draws stops for the reels of all three strip sets in every spin, without building screens, and
// tests each reel separately against equal chances.
std::vector<cm::TestResult> ReelStopTests(const Model& m, int64_t spins, uint64_t seed, int threads) {
    const std::pair<const char*, const std::vector<std::vector<int32_t>>*> sets[] = {
        {"base game", &m.baseStrips}, {"free spins", &m.freeStrips}, {"bonus game", &m.bonusStrips}};
    // Reels of the three sets are laid end to end. names, lengths and the tallies share this
    // index, so they must be filled together.
    std::vector<std::string> names;
    std::vector<size_t> lengths;
    for (const auto& [set, strips] : sets)
        for (size_t r = 0; r < strips->size(); ++r) {
            // An empty strip has no stop to draw, and its length would be a zero divisor below.
            if ((*strips)[r].empty()) continue;
            names.push_back(std::string(set) + ", reel " + std::to_string(r + 1) + ": stop");
            lengths.push_back((*strips)[r].size());
        }
    constexpr uint32_t kSteadyRun = 37;  // places a strip runs between two stops
    const auto all = cm::fair::OverThreads<StopTally>(spins, seed, threads, [&](int64_t share, cm::Rng& rng) {
        StopTally t;
        for (size_t n : lengths) t.stops.emplace_back(n, 0.0);
        std::vector<uint32_t> at(lengths.size(), 0);
        for (int64_t s = 0; s < share; ++s)
            for (size_t i = 0; i < lengths.size(); ++i) {
                const auto n = static_cast<uint32_t>(lengths[i]);
                // The strip moves on from its last stop by the steady run plus a random part. With
                // 20 places, a last stop of 5 and a draw of 4, (42 % 20 + 4) % 20 = 6. The random
                // part is spread evenly over the whole strip, so the stop is too, wherever it
                // began.
                at[i] = ((at[i] + kSteadyRun) % n + rng.Below(n)) % n;
                ++t.stops[i][at[i]];
            }
        return t;
    });
    // Every stop is expected equally often, 0.05 of the spins on a strip of 20. A symbol that
    // fills several places is still counted place by place.
    std::vector<cm::TestResult> out;
    for (size_t i = 0; i < names.size(); ++i)
        out.push_back(cm::ChiSquare(names[i], all.stops[i],
                                    std::vector<double>(lengths[i], 1.0 / static_cast<double>(lengths[i]))));
    return out;
}

}  // namespace q::slotmath
