/*
 * Turns request bodies into plain structs, and converts transfer codes and times between their
 * text and stored forms. Body parsers go through ParseObject, which checks nesting and syntax, and
 * then read fields with Int and Id. The first broken rule fills the Refusal and ends the parse
 * with false. A caller may use the output only after true, because a refused body can leave it
 * half filled. No state is kept between calls.
 */
#include "server/Requests.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Clock.h"

namespace qs {

namespace {

using nlohmann::json;

// An events body needs four levels: the object, the list, an event and its params. Levels inside
// ignored fields count too.
constexpr int kMaxDepth = 8;

// Bodies nest a few levels at most; deeper ones are refused before the parser sees them.
bool ShallowEnough(std::string_view body) {
    // One pass without recursion counts the brackets open outside strings. Nine nested [ are
    // refused at the ninth, while nine empty lists side by side in one list reach only depth 2.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : body) {
        // Brackets inside text are data and must not count. The escaped flag lasts for one
        // character, so a quote after a backslash does not end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxDepth) return false;
        } else if (c == '}' || c == ']') {
            // Pairing is not checked here: a } that closes a [ is left for the parser to refuse.
            --depth;
        }
    }
    return true;
}

// Returns false so that a check can set the refusal and leave in one statement. The whole Refusal
// is replaced, whatever it held before.
bool Fail(Refusal& why, std::string message) {
    why = Refusal{400, "bad_request", std::move(message)};
    return false;
}

bool ParseObject(std::string_view body, json& out, Refusal& why) {
    if (!ShallowEnough(body)) return Fail(why, "the body nests too deeply");
    // The last argument turns exceptions off, so malformed text gives a discarded value instead of
    // a throw.
    out = json::parse(body.begin(), body.end(), nullptr, false);
    if (out.is_discarded()) return Fail(why, "the body is not valid JSON");
    if (!out.is_object()) return Fail(why, "the body must be a JSON object");
    return true;
}

// The pointer leads into obj and is valid only while that document lives. A field holding null
// counts as present and then fails the caller's type test.
const json* Field(const json& obj, const char* name) {
    auto it = obj.find(name);
    return it == obj.end() ? nullptr : &*it;
}

// Both ends of the range are included, and out is written only on success. The value must be a
// JSON integer: the parser stores 5.0, or an integer too large for 64 bits, as floating point,
// which ends at the last refusal.
bool Int(const json& obj, const std::string& path, const char* name, int64_t lo, int64_t hi, int64_t& out,
         Refusal& why) {
    const json* v = Field(obj, name);
    const std::string rule = "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (!v) return Fail(why, "field " + path + name + ": missing (" + rule + ")");
    // Non-negative integers are parsed as unsigned, and is_number_integer is true for them as
    // well, so this case goes first. Read directly as int64_t, 18446744073709551615 would turn
    // into -1 and could pass a range that allows negatives.
    if (v->is_number_unsigned()) {
        const auto u = v->get<uint64_t>();
        // The comparison with the int64_t maximum comes first because it makes the two casts after
        // it exact.
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) || static_cast<int64_t>(u) > hi ||
            static_cast<int64_t>(u) < lo)
            return Fail(why, "field " + path + name + ": " + rule);
        out = static_cast<int64_t>(u);
        return true;
    }
    if (v->is_number_integer()) {
        const auto n = v->get<int64_t>();
        if (n < lo || n > hi) return Fail(why, "field " + path + name + ": " + rule);
        out = n;
        return true;
    }
    return Fail(why, "field " + path + name + ": " + rule + ", got " + std::string(v->type_name()));
}

// Identifiers: 1 to `max` characters of letters, digits and - _ . :
bool Id(const json& obj, const std::string& path, const char* name, size_t max, std::string& out, Refusal& why) {
    const json* v = Field(obj, name);
    const std::string rule = "expected 1 to " + std::to_string(max) + " letters, digits or - _ . :";
    if (!v) return Fail(why, "field " + path + name + ": missing (" + rule + ")");
    if (!v->is_string())
        return Fail(why, "field " + path + name + ": " + rule + ", got " + std::string(v->type_name()));
    const auto& s = v->get_ref<const std::string&>();
    if (s.empty() || s.size() > max) return Fail(why, "field " + path + name + ": " + rule);
    // The loop variable is unsigned because std::isalnum is undefined for the negative values a
    // plain char can hold.
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.' && c != ':')
            return Fail(why, "field " + path + name + ": " + rule);
    out = s;
    return true;
}

// The path prefix lets one check serve both a single achievement and a list entry, where the
// refusal names achievements[3].id, for example.
bool Achievement(const json& obj, const std::string& path, Progress& out, Refusal& why) {
    return Id(obj, path, "id", 64, out.id, why) && Int(obj, path, "progress", 0, 100, out.progress, why);
}

// The length is tested before either index is used, and out stays unchanged on failure.
bool TwoDigits(std::string_view s, size_t at, int& out) {
    if (at + 2 > s.size() || !std::isdigit(static_cast<unsigned char>(s[at])) ||
        !std::isdigit(static_cast<unsigned char>(s[at + 1])))
        return false;
    out = (s[at] - '0') * 10 + (s[at + 1] - '0');
    return true;
}

}  // namespace

bool ParseEmptyObject(std::string_view body, Refusal& why) {
    // No body at all passes, but a body of blanks goes to the parser and is refused.
    if (body.empty()) return true;
    json doc;
    return ParseObject(body, doc, why);
}

bool ParseName(std::string_view body, std::string& name, Refusal& why) {
    json doc;
    if (!ParseObject(body, doc, why)) return false;
    const std::string rule =
        "field name: a name is 1 to 16 letters, digits, spaces, _ - or . and does not start or end with a space";
    const json* v = Field(doc, "name");
    if (!v || !v->is_string()) return Fail(why, rule);
    const auto& s = v->get_ref<const std::string&>();
    // The empty test has to come first, since front() and back() need a character. The length is
    // counted in bytes.
    if (s.empty() || s.size() > 16 || s.front() == ' ' || s.back() == ' ') return Fail(why, rule);
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != ' ' && c != '_' && c != '-' && c != '.') return Fail(why, rule);
    name = s;
    return true;
}

bool ParseScore(std::string_view body, ScoreRequest& out, Refusal& why) {
    json doc;
    // The chain stops at the first failure, so the refusal names the first bad field in the order
    // board, score, submitId.
    return ParseObject(body, doc, why) && Id(doc, "", "board", 64, out.board, why) &&
           Int(doc, "", "score", 0, std::numeric_limits<int64_t>::max(), out.score, why) &&
           Id(doc, "", "submitId", 64, out.submitId, why);
}

bool ParseAchievement(std::string_view body, AchievementRequest& out, Refusal& why) {
    json doc;
    return ParseObject(body, doc, why) && Achievement(doc, "", out.achievement, why) &&
           Id(doc, "", "submitId", 64, out.submitId, why);
}

bool ParseEvents(std::string_view body, EventBatch& out, Refusal& why) {
    json doc;
    if (!ParseObject(body, doc, why) || !Id(doc, "", "batchId", 64, out.batchId, why)) return false;
    const json* list = Field(doc, "events");
    if (!list || !list->is_array() || list->size() > kMaxEventsPerBatch)
        return Fail(why, "field events: expected a list of up to " + std::to_string(kMaxEventsPerBatch) + " events");
    // Lets a reused batch start empty. If event 3 is refused later, events 0 to 2 are already in
    // the list, and false tells the caller to drop them.
    out.events.clear();
    for (size_t i = 0; i < list->size(); ++i) {
        const json& e = (*list)[i];
        const std::string path = "events[" + std::to_string(i) + "].";
        if (!e.is_object()) return Fail(why, "field events[" + std::to_string(i) + "]: expected an object");
        Event ev;
        if (!Id(e, path, "name", 64, ev.name, why) || !Id(e, path, "session", 64, ev.session, why)) return false;
        const json* t = Field(e, "time");
        // Stays empty when the time is missing, is not text or cannot be read, so one refusal
        // covers all three cases.
        std::optional<int64_t> ms;
        if (t && t->is_string()) ms = ParseIsoTime(t->get_ref<const std::string&>());
        if (!ms) return Fail(why, "field " + path + "time: expected an ISO 8601 time such as 2027-01-02T01:23:45Z");
        ev.timeMs = *ms;
        // Missing params become an empty object, so a round event without them is refused for its
        // missing game field.
        json params = json::object();
        if (const json* p = Field(e, "params")) {
            if (!p->is_object() || p->size() > 32)
                return Fail(why, "field " + path + "params: expected an object of up to 32 values");
            for (auto it = p->begin(); it != p->end(); ++it) {
                // Only flat values pass: true, null, lists and objects are refused. The type is
                // tested before get_ref, which throws on a mismatch.
                const bool text = it->is_string() && it->get_ref<const std::string&>().size() <= 256;
                if ((!text && !it->is_number()) || it.key().size() > 64)
                    return Fail(why, "field " + path + "params." + it.key() +
                                         ": expected a number or a text of up to 256 characters");
            }
            params = *p;
        }
        // These two names need certain params, which are also copied into typed fields. For other
        // names the optional fields stay empty.
        if (ev.name == "round") {
            int64_t stake = 0, paid = 0;
            std::string game;
            // The cap on paid is a quarter of the int64_t maximum, so a sum of up to four such
            // values cannot overflow.
            if (!Id(params, path + "params.", "game", 16, game, why) ||
                !Int(params, path + "params.", "stake", 0, std::numeric_limits<int32_t>::max(), stake, why) ||
                !Int(params, path + "params.", "paid", 0, std::numeric_limits<int64_t>::max() / 4, paid, why))
                return false;
            ev.game = game, ev.stake = stake, ev.paid = paid;
        } else if (ev.name == "coins") {
            // Unlike stake and paid, the amount may be negative.
            int64_t amount = 0;
            std::string source;
            if (!Id(params, path + "params.", "source", 16, source, why) ||
                !Int(params, path + "params.", "amount", std::numeric_limits<int32_t>::min(),
                     std::numeric_limits<int32_t>::max(), amount, why))
                return false;
            ev.source = source, ev.amount = amount;
        }
        // The whole object is kept, including params without a typed field. The replace handler
        // stops dump from throwing on text that is not valid UTF-8.
        ev.params = params.dump(-1, ' ', false, json::error_handler_t::replace);
        out.events.push_back(std::move(ev));
    }
    return true;
}

bool ParseTransfer(std::string_view body, TransferRequest& out, Refusal& why) {
    json doc;
    if (!ParseObject(body, doc, why) ||
        !Int(doc, "", "coins", 0, std::numeric_limits<int32_t>::max(), out.coins, why) ||
        !Int(doc, "", "freeVideos", 0, std::numeric_limits<int32_t>::max(), out.freeVideos, why))
        return false;
    out.achievements.clear();
    // The list is optional, and a transfer without it has no achievements.
    if (const json* list = Field(doc, "achievements")) {
        if (!list->is_array() || list->size() > 64)
            return Fail(why, "field achievements: expected a list of up to 64 achievements");
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string path = "achievements[" + std::to_string(i) + "].";
            if (!(*list)[i].is_object())
                return Fail(why, "field achievements[" + std::to_string(i) + "]: expected an object");
            Progress p;
            if (!Achievement((*list)[i], path, p, why)) return false;
            out.achievements.push_back(std::move(p));
        }
    }
    return true;
}

std::optional<std::string> NormalizeTransferCode(std::string_view typed) {
    // I, L, O, 0 and 1 are not in the alphabet. A typed 0 is refused and not read as some other
    // character.
    static const std::string_view kAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
    if (typed.size() > 32) return std::nullopt;
    std::string letters;
    for (unsigned char c : typed) {
        // Separators may stand anywhere, since the dash is put back at the end: "ab-cdef gh"
        // becomes "ABCD-EFGH".
        if (c == '-' || c == ' ') continue;
        const char up = static_cast<char>(std::toupper(c));
        if (kAlphabet.find(up) == std::string_view::npos) return std::nullopt;
        letters += up;
    }
    if (letters.size() != 8) return std::nullopt;
    return letters.substr(0, 4) + "-" + letters.substr(4);
}

std::optional<int64_t> ParseIsoTime(std::string_view s) {
    // YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)
    if (s.size() < 20 || s.size() > 40) return std::nullopt;
    // The length test above guarantees 20 characters, so the fixed positions up to 18 can be read
    // without further checks.
    int c1 = 0, c2 = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    if (!TwoDigits(s, 0, c1) || !TwoDigits(s, 2, c2) || s[4] != '-' || !TwoDigits(s, 5, mo) || s[7] != '-' ||
        !TwoDigits(s, 8, d) || (s[10] != 'T' && s[10] != ' ') || !TwoDigits(s, 11, h) || s[13] != ':' ||
        !TwoDigits(s, 14, mi) || s[16] != ':' || !TwoDigits(s, 17, se))
        return std::nullopt;
    // Second 60 is accepted as a leap second and rolls over: 23:59:60 gives the same value as
    // 00:00:00 on the next day.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 60) return std::nullopt;
    size_t at = 19;
    int64_t millis = 0;
    if (at < s.size() && s[at] == '.') {
        ++at;
        int digits = 0;
        while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) {
            // Digits after the third are read but dropped, so .123987 gives 123. Short fractions
            // are padded below: .5 goes from 5 to 50 to 500.
            if (digits < 3) millis = millis * 10 + (s[at] - '0');
            ++digits, ++at;
        }
        if (digits == 0) return std::nullopt;
        for (int k = digits; k < 3; ++k) millis *= 10;
    }
    int64_t offset = 0;
    if (at < s.size() && (s[at] == 'Z' || s[at] == 'z')) {
        ++at;
    } else if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
        int oh = 0, om = 0;
        if (!TwoDigits(s, at + 1, oh) || at + 3 >= s.size() || s[at + 3] != ':' || !TwoDigits(s, at + 4, om) ||
            oh > 23 || om > 59)
            return std::nullopt;
        // A zone ahead of UTC shows a later clock, so the offset is subtracted at the end:
        // 02:23:45+01:00 has an offset of 3600000 and means 01:23:45Z.
        offset = (s[at] == '+' ? 1 : -1) * (oh * 60 + om) * 60000LL;
        at += 6;
    } else {
        return std::nullopt;
    }
    // Text left over after the zone makes the whole time malformed.
    if (at != s.size()) return std::nullopt;
    const int64_t days = q::DaysFromCivil(c1 * 100 + c2, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    return ((days * 24 + h) * 60 + mi) * 60000LL + se * 1000LL + millis - offset;
}

std::string IsoTime(int64_t micros) {
    const auto tp = std::chrono::sys_time<std::chrono::microseconds>(std::chrono::microseconds(micros));
    // Rounding down, not towards zero, keeps the time of day non-negative before 1970: -1 gives
    // 1969-12-31T23:59:59.999999+00:00.
    const auto day = std::chrono::floor<std::chrono::days>(tp);
    const std::chrono::year_month_day ymd(day);
    const std::chrono::hh_mm_ss hms(tp - day);
    char out[48];
    std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02d:%02d:%02d.%06lld+00:00", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()), static_cast<long long>(hms.subseconds().count()));
    return out;
}

}  // namespace qs
