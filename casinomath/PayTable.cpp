/*
 * Turns nine multipliers, given as numbers or comma-separated text, into a table indexed by
 * HandClass. Text is only split and converted here; the count and range checks happen in FromRows,
 * which Parse ends with. Failures return nullopt and fill in the error.
 */
#include "casinomath/PayTable.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace cm {

std::optional<PayTable> PayTable::FromRows(const std::vector<double>& rows, std::string& error) {
    if (rows.size() != 9) {
        error = "a pay table has nine multipliers (royal flush first), got " + std::to_string(rows.size());
        return std::nullopt;
    }
    PayTable t;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!std::isfinite(rows[i]) || rows[i] < 0) {
            error = "multiplier " + std::to_string(i + 1) + " is not a non-negative number";
            return std::nullopt;
        }
        // Reverses the order: row 0 goes to index 9, row 8 to index 1, and index 0 keeps its zero.
        t.pay[static_cast<size_t>(kHandClasses) - 1 - i] = rows[i];
    }
    return t;
}

std::optional<PayTable> PayTable::Parse(std::string_view text, std::string& error) {
    std::vector<double> rows;
    size_t i = 0;
    // With <= a trailing comma still produces one last empty field, which is rejected.
    while (i <= text.size()) {
        size_t j = text.find(',', i);
        if (j == std::string_view::npos) j = text.size();
        std::string_view field = text.substr(i, j - i);
        while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
        while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
        // strtod on a copy: not every standard library reads floating point with from_chars yet.
        const std::string copy(field);
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(copy.c_str(), &end);
        // strtod itself skips leading whitespace such as tabs, hence the isspace test. It also
        // accepts "inf" and "nan", which FromRows turns down.
        if (copy.empty() || errno != 0 || end != copy.c_str() + copy.size() ||
            std::isspace(static_cast<unsigned char>(copy[0]))) {
            error = "pay table entry \"" + std::string(field) + "\" is not a number";
            return std::nullopt;
        }
        rows.push_back(v);
        i = j + 1;
    }
    return FromRows(rows, error);
}

PayTable PayTable::NineSix() {
    std::string ignored;
    return *FromRows({800, 50, 25, 9, 6, 4, 3, 2, 1}, ignored);
}

}  // namespace cm
