/*
 * Reads a column as the type the caller wants, whatever type the connection delivered. The text
 * branches matter because PostgresDb hands over every non-null value as a string. A null reads as
 * 0 or as empty text, and a column index out of range throws.
 */
#include "server/Db.h"

#include <charconv>

namespace qs {

int64_t Row::Int(size_t i) const {
    const Value& v = values.at(i);
    if (auto* n = std::get_if<int64_t>(&v)) return *n;
    if (auto* d = std::get_if<double>(&v)) return static_cast<int64_t>(*d);
    if (auto* s = std::get_if<std::string>(&v)) {
        int64_t n = 0;
        // Parsing stops at the first character that does not fit, so "12.7" gives 12; text without
        // a leading number leaves 0.
        std::from_chars(s->data(), s->data() + s->size(), n);
        return n;
    }
    return 0;
}

double Row::Real(size_t i) const {
    const Value& v = values.at(i);
    if (auto* n = std::get_if<int64_t>(&v)) return static_cast<double>(*n);
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* s = std::get_if<std::string>(&v)) {
        try {
            return std::stod(*s);
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

std::string Row::Text(size_t i) const {
    const Value& v = values.at(i);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* n = std::get_if<int64_t>(&v)) return std::to_string(*n);
    if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
    return {};
}

}  // namespace qs
