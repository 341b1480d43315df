/*
 * Parses pay tables, looks up what a chain pays and rebuilds reel strips with symbols exchanged.
 * Symbol::Validate fills pays and minChains from the text, and GetPayAmount reads only that parsed
 * table, so it gives 0 before Validate has run.
 */
#include "slots/SlotSymbol.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace q {

bool ParseNumberList(const std::string& text, std::vector<int32_t>& out) {
    std::string s = text;
    while (!s.empty() && (s.back() == ',' || s.back() == ' ')) s.pop_back();
    out.clear();
    // Empty text, or nothing but commas and spaces, is a valid empty list.
    if (s.empty()) return true;
    size_t start = 0;
    while (true) {
        size_t comma = s.find(',', start);
        std::string part = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        while (!part.empty() && part.front() == ' ') part.erase(part.begin());
        while (!part.empty() && part.back() == ' ') part.pop_back();
        if (part.empty()) return false;
        char* end = nullptr;
        // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would
        // reject a good number.
        errno = 0;
        long long v = std::strtoll(part.c_str(), &end, 10);
        // On failure, out keeps the parts read so far.
        if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
        out.push_back(static_cast<int32_t>(v));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

bool Symbol::Validate() {
    if (!ParseNumberList(_pays, pays)) return false;
    // Stays -1 when no entry pays. "0,0,5,20,100" gives 3, the shortest chain with a nonzero pay.
    minChains = -1;
    for (size_t i = 0; i < pays.size(); ++i)
        if (pays[i] != 0) {
            minChains = static_cast<int32_t>(i) + 1;
            break;
        }
    return true;
}

int32_t ChainPay(const std::vector<int32_t>& pays, int chains) {
    if (pays.empty() || chains <= 0) return 0;
    return pays[std::min(static_cast<size_t>(chains), pays.size()) - 1];
}

int32_t Symbol::GetPayAmount(int chains) const { return ChainPay(pays, chains); }

SymbolMap ApplySwaps(const SymbolMap& map, const std::vector<SymbolSwapper>& swaps, const Symbol* fallback,
                     size_t stripLength) {
    SymbolMap out;
    out.symbols.resize(map.symbols.size());
    for (size_t i = 0; i < map.symbols.size(); ++i) {
        auto& strip = out.symbols[i];
        // Strips can grow but not shrink: 10 symbols with a stripLength of 12 gain two fallback
        // places.
        strip.resize(std::max(stripLength, map.symbols[i].size()));
        for (size_t j = 0; j < strip.size(); ++j) {
            const Symbol* s = j < map.symbols[i].size() ? map.symbols[i][j] : nullptr;
            // Symbols match by address, not by name. With A to B followed by B to C, an A ends as
            // C.
            for (const auto& sw : swaps)
                if (s && s == sw.from) s = sw.to;
            strip[j] = s ? s : fallback;
        }
    }
    return out;
}

}  // namespace q
