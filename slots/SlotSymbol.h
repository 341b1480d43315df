#pragma once
// One reel symbol: its picture, its pay table and how it matches others on a line.
#include <cstdint>
#include <string>
#include <vector>

namespace q {

enum class PayType { Normal = 0, FreesSpin = 1, Bonus = 2, Custom = 3 };
enum class MatchType { Normal = 0, Wild = 1, Scatter = 2, Custom = 3 };

// "a,b,c" (trailing commas ignored) as whole numbers. False on a part that is not one.
bool ParseNumberList(const std::string& text, std::vector<int32_t>& out);
// The pay of a chain of `chains` from a pay table (chains longer than the table pay its last entry).
int32_t ChainPay(const std::vector<int32_t>& pays, int chains);

class Symbol {
public:
    std::string name;
    std::string sprite;
    std::string _pays = "0,0,0,0,0";
    PayType payType = PayType::Normal;
    MatchType matchType = MatchType::Normal;
    float frequency = 50;
    std::vector<int32_t> pays;
    int32_t minChains = -1;
    std::string talk;  // what the symbol says in its speech balloon

    // Parses the pay table; false when it does not read.
    bool Validate();
    int32_t GetPayAmount(int chains) const;
    int32_t GetMaxPay() const { return pays.empty() ? 0 : pays.back(); }
};

struct SymbolSwapper {
    const Symbol* from = nullptr;
    const Symbol* to = nullptr;
};

// Reel strips, one list per reel.
struct SymbolMap {
    std::vector<std::vector<const Symbol*>> symbols;
};

// Rebuilds strips from `map` with `swaps` applied in order (so swaps chain); empty places get `fallback`.
SymbolMap ApplySwaps(const SymbolMap& map, const std::vector<SymbolSwapper>& swaps, const Symbol* fallback,
                     size_t stripLength);

}  // namespace q
