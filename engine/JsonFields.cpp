/*
 * Walks a parsed JSON document and checks one value at a time. Load feeds Parse, Root hands out
 * the first field, and indexing leads to further fields that point into doc_ without copying, so a
 * field is usable only while its JsonFile lives and is not parsed again. A typed read writes its
 * result only after its checks pass, and failures end in JsonFile::Fail, which returns false for
 * the caller to pass on.
 */
#include "engine/JsonFields.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace q {
namespace {
// Bounds as a reader writes them: 60, 0.5, 1e+06.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

// The path grows even when the value is absent, so a chain such as root["stock"]["size"] never
// dereferences null and a later "missing" still names stock.size.
JsonField JsonField::operator[](const std::string& key) const {
    const std::string path = path_.empty() ? key : path_ + "." + key;
    if (!value_ || !value_->is_object()) return JsonField(file_, nullptr, path);
    auto it = value_->find(key);
    return JsonField(file_, it == value_->end() ? nullptr : &*it, path);
}

JsonField JsonField::operator[](size_t index) const {
    const std::string path = path_ + "[" + std::to_string(index) + "]";
    if (!value_ || !value_->is_array() || index >= value_->size()) return JsonField(file_, nullptr, path);
    return JsonField(file_, &(*value_)[index], path);
}

size_t JsonField::size() const { return value_ && value_->is_array() ? value_->size() : 0; }

bool JsonField::Fail(const std::string& what) const {
    return file_->Fail(path_.empty() ? what : "field " + path_ + ": " + what);
}

bool JsonField::Object(Need need) const {
    if (!value_) return Absent(need);
    return Check(value_->is_object(), "expected an object, got " + value_->dump());
}

// Unlike the other reads, a missing required list reports the caller's own message, not "missing".
bool JsonField::List(size_t minItems, size_t maxItems, const std::string& what, Need need) const {
    if (!value_) return need == Optional || Fail(what);
    return Check(value_->is_array() && value_->size() >= minItems && value_->size() <= maxItems, what);
}

// The bounds must lie within int32_t, because the final cast does not check again.
bool JsonField::Int(int32_t& out, int64_t lo, int64_t hi, Need need) const {
    if (!value_) return Absent(need);
    // An unsigned value above INT64_MAX turns negative when read as int64_t: 18446744073709551615
    // becomes -1 and would fit a range starting at -1, so the last test refuses it.
    if (!value_->is_number_integer() || value_->get<int64_t>() < lo || value_->get<int64_t>() > hi ||
        (value_->is_number_unsigned() && value_->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)))
        return Fail("expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " +
                    value_->dump());
    out = static_cast<int32_t>(value_->get<int64_t>());
    return true;
}

bool JsonField::ReadNumber(double& out, double lo, double hi, Need need) const {
    if (!value_) return Absent(need);
    // Infinite bounds mean no limit on that side, and the message drops them accordingly: 0 to
    // infinity reads "0 or more".
    if (!value_->is_number() || !std::isfinite(value_->get<double>()) || value_->get<double>() < lo ||
        value_->get<double>() > hi)
        return Fail((std::isinf(lo) && std::isinf(hi) ? std::string("expected a number")
                     : std::isinf(hi)                 ? "expected a number of " + Num(lo) + " or more"
                                                      : "expected a number from " + Num(lo) + " to " + Num(hi)) +
                    ", got " + value_->dump());
    out = value_->get<double>();
    return true;
}

bool JsonField::Number(double& out, double lo, double hi, Need need) const { return ReadNumber(out, lo, hi, need); }

bool JsonField::Number(float& out, double lo, double hi, Need need) const {
    // Starting from the current value lets an absent optional field write back what was there.
    double v = out;
    if (!ReadNumber(v, lo, hi, need)) return false;
    // A finite double such as 1e300 passes the range check when hi is infinite, yet has no float
    // equivalent.
    if (std::abs(v) > FLT_MAX) return Fail("too large, got " + value_->dump());
    out = static_cast<float>(v);
    return true;
}

bool JsonField::Bool(bool& out, Need need) const {
    if (!value_) return Absent(need);
    if (!value_->is_boolean()) return Fail("expected true or false, got " + value_->dump());
    out = value_->get<bool>();
    return true;
}

bool JsonField::Text(std::string& out, Need need, bool mayBeEmpty) const {
    if (!value_) return Absent(need);
    if (!value_->is_string() || (!mayBeEmpty && value_->get<std::string>().empty()))
        return Fail(std::string(mayBeEmpty ? "expected a text" : "expected a non-empty text") + ", got " +
                    value_->dump());
    out = value_->get<std::string>();
    return true;
}

bool JsonFile::Load() {
    std::ifstream in(name_);
    if (!in) return Fail("cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

bool JsonFile::Parse(const std::string& text) {
    try {
        doc_ = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // A JSON null is not an object, so after a failed parse each member of the root reads as
        // absent.
        doc_ = nullptr;
        return Fail(std::string("not valid JSON (") + e.what() + ")");
    }
    return true;
}

bool JsonFile::Fail(const std::string& what) {
    if (error_.empty()) error_ = name_.empty() ? what : name_ + ": " + what;
    return false;
}

}  // namespace q
