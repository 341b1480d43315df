#pragma once
// The one evaluation of a screen of symbols against a machine's pay rules: the chain each line makes from
// the left (wilds take the identity of the first normal symbol after them), the scatters counted anywhere in
// view, and what each hit pays by its symbol's table. The round, leaving mid-round, the bonus game's draw and
// the slot-math tool all ask this; only who gets paid differs.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "slots/SlotSymbol.h"

namespace q {

// What the pay rules need of a symbol.
struct PaySymbol {
    std::vector<int32_t> pays;  // pay of a chain of 1, 2, ... (longer chains pay the last)
    PayType payType = PayType::Normal;
    MatchType matchType = MatchType::Normal;
    int32_t minChains = -1;  // the shortest chain that pays; -1 when the symbol never pays
};
PaySymbol PaySymbolOf(const Symbol& s);

// One paying hit. `amount` is in the unit of its pay type: bet units (Normal), free spins (FreesSpin),
// bonus rounds (Bonus) or the Custom amount.
struct PayHit {
    int32_t line = -1;  // the line's index, -1 for a scatter
    int32_t symbol = -1;
    int32_t chains = 0;
    int32_t amount = 0;
    PayType payType = PayType::Normal;
};

class SlotPayout {
public:
    SlotPayout() = default;
    // `lines[l][reel]` is the visible row the line crosses on that reel; a line with a row outside the window
    // never hits.
    SlotPayout(std::vector<PaySymbol> symbols, std::vector<std::vector<int32_t>> lines, int32_t reels, int32_t rows);

    struct Chain {
        int32_t symbol = -1;
        int32_t chains = 0;
    };
    // `screen[reel * rows + row]` holds the ids (indices into the symbols) in view; -1 is an empty place.
    Chain LineChain(const int32_t* screen, size_t line) const;
    int32_t ScatterCount(const int32_t* screen, int32_t symbol) const;
    // Whether `chains` of `symbol` pay at all.
    bool Pays(int32_t symbol, int32_t chains) const;
    int32_t Amount(int32_t symbol, int32_t chains) const;

    // Every paying line among the first `activeLines`, then every paying scatter, in symbol order.
    void Evaluate(const int32_t* screen, size_t activeLines, std::vector<PayHit>& hits) const;

    const std::vector<PaySymbol>& symbols() const { return symbols_; }
    size_t lineCount() const { return lines_.size(); }
    int32_t reels() const { return reels_; }
    int32_t rows() const { return rows_; }

private:
    bool CanMatch(int32_t s, int32_t hit) const;
    std::vector<PaySymbol> symbols_;
    std::vector<std::vector<int32_t>> lines_;
    std::vector<int32_t> scatters_;
    int32_t reels_ = 0, rows_ = 0;
};

}  // namespace q
