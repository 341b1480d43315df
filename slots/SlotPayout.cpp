/*
 * Turns a screen of symbol ids into a list of paying hits. The constructor settles which lines are
 * usable and which symbols are scatters, so Evaluate only has to follow lines through LineChain,
 * count scatters, filter both with Pays and price them with Amount. The query methods change no
 * member, and the caller keeps the screen and the hit list.
 */
#include "slots/SlotPayout.h"

#include <algorithm>

namespace q {

PaySymbol PaySymbolOf(const Symbol& s) { return {s.pays, s.payType, s.matchType, s.minChains}; }

SlotPayout::SlotPayout(std::vector<PaySymbol> symbols, std::vector<std::vector<int32_t>> lines, int32_t reels,
                       int32_t rows)
    : symbols_(std::move(symbols)), lines_(std::move(lines)), reels_(reels), rows_(rows) {
    for (auto& path : lines_) {
        const bool inView =
            static_cast<int32_t>(path.size()) >= reels_ &&
            std::all_of(path.begin(), path.begin() + reels_, [&](int32_t r) { return r >= 0 && r < rows_; });
        // Emptied, not erased, so that later lines keep their index; LineChain reads an empty path
        // as no chain.
        if (!inView) path.clear();
    }
    for (size_t s = 0; s < symbols_.size(); ++s)
        if (symbols_[s].matchType == MatchType::Scatter) scatters_.push_back(static_cast<int32_t>(s));
}

// `s` joins a chain whose symbol so far is `hit`.
bool SlotPayout::CanMatch(int32_t s, int32_t hit) const {
    if (s < 0) return false;
    // `hit` indexes unchecked, which is why LineChain returns early when the first place is empty.
    const MatchType a = symbols_[static_cast<size_t>(s)].matchType, b = symbols_[static_cast<size_t>(hit)].matchType;
    if (a == MatchType::Scatter || b == MatchType::Scatter) return false;
    return s == hit || b == MatchType::Wild || a == MatchType::Wild;
}

SlotPayout::Chain SlotPayout::LineChain(const int32_t* screen, size_t line) const {
    Chain c;
    const auto& path = lines_[line];
    if (path.empty()) return c;
    c.symbol = screen[path[0]];
    if (c.symbol < 0) return c;
    for (int32_t i = 0; i < reels_; ++i) {
        const int32_t s = screen[i * rows_ + path[static_cast<size_t>(i)]];
        if (!CanMatch(s, c.symbol)) break;
        // Wild, Wild, A, A, B ends as symbol A with 4 chains; a line of wilds alone keeps the
        // wild's id and table.
        if (symbols_[static_cast<size_t>(c.symbol)].matchType == MatchType::Wild &&
            symbols_[static_cast<size_t>(s)].matchType != MatchType::Wild)
            c.symbol = s;
        ++c.chains;
    }
    return c;
}

int32_t SlotPayout::ScatterCount(const int32_t* screen, int32_t symbol) const {
    return static_cast<int32_t>(std::count(screen, screen + static_cast<ptrdiff_t>(reels_) * rows_, symbol));
}

bool SlotPayout::Pays(int32_t symbol, int32_t chains) const {
    if (symbol < 0 || static_cast<size_t>(symbol) >= symbols_.size()) return false;
    const auto& s = symbols_[static_cast<size_t>(symbol)];
    return s.minChains != -1 && chains >= s.minChains;
}

int32_t SlotPayout::Amount(int32_t symbol, int32_t chains) const {
    // Indexes without a range check, so Evaluate calls it only after Pays has accepted the symbol.
    return ChainPay(symbols_[static_cast<size_t>(symbol)].pays, chains);
}

void SlotPayout::Evaluate(const int32_t* screen, size_t activeLines, std::vector<PayHit>& hits) const {
    hits.clear();
    activeLines = std::min(activeLines, lines_.size());
    for (size_t l = 0; l < activeLines; ++l) {
        const Chain c = LineChain(screen, l);
        if (!Pays(c.symbol, c.chains)) continue;
        hits.push_back({static_cast<int32_t>(l), c.symbol, c.chains, Amount(c.symbol, c.chains),
                        symbols_[static_cast<size_t>(c.symbol)].payType});
    }
    for (int32_t s : scatters_) {
        const int32_t n = ScatterCount(screen, s);
        if (!Pays(s, n)) continue;
        hits.push_back({-1, s, n, Amount(s, n), symbols_[static_cast<size_t>(s)].payType});
    }
}

}  // namespace q
