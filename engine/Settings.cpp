/*
 * Keeps settings as text in one table and converts them to a type at each read. The JSON file, the
 * environment and key=value overrides all write to that same table, so the later call wins and the
 * order of loading sets their priority. The environment step also looks at the keys already
 * present to choose which spelling to update, so it depends on what was loaded before it. A typed
 * read falls back to the caller's default when the key is absent or its text does not convert.
 */
#include "engine/Settings.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Log.h"

// Declared outside the namespace so that it names the C library's global: an array of "NAME=value"
// strings ended by a null pointer.
extern char** environ;

namespace q {
namespace {
std::map<std::string, std::string>& Values() {
    static std::map<std::string, std::string> v;
    return v;
}
}  // namespace

bool Settings::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Debug::LogError("settings file not found: " + path);
        return false;
    }
    // The last argument turns exceptions off: malformed text comes back as a discarded value, and
    // the table is left as it was.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Debug::LogError("settings file " + path + " is not a JSON object; built-in defaults are used");
        return false;
    }
    // Keys in the file replace those already held and other keys stay. Nested objects, arrays and
    // nulls are skipped with a warning.
    for (auto& [k, v] : j.items()) {
        if (v.is_string())
            Values()[k] = v.get<std::string>();
        else if (v.is_boolean())
            Values()[k] = v.get<bool>() ? "true" : "false";
        else if (v.is_number_integer())
            Values()[k] = std::to_string(v.get<long long>());
        else if (v.is_number())
            Values()[k] = v.dump();
        else
            Debug::LogWarning("settings " + path + ": " + Debug::Clip(k) +
                              " is not a string, number or boolean; ignored");
    }
    return true;
}

void Settings::ApplyEnvironment() {
    // Every QUINTARO_SET_X_Y=v sets the key of the same name in lower case with dots ("x.y"), unless a key
    // that matches with underscores kept exists already.
    const std::string prefix = "QUINTARO_SET_";
    for (char** e = environ; e && *e; ++e) {
        std::string entry(*e);
        if (entry.rfind(prefix, 0) != 0) continue;
        auto eq = entry.find('=');
        if (eq == std::string::npos) continue;
        std::string name = entry.substr(prefix.size(), eq - prefix.size());
        std::string value = entry.substr(eq + 1);
        std::string lowered;
        for (char c : name) lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string dotted = lowered;
        for (auto& c : dotted)
            if (c == '_') c = '.';
        // Prefer an existing key that matches either spelling (keys may contain underscores themselves).
        bool done = false;
        // Compares both names in lower case with dots turned into underscores. GAME_MAX_BET after
        // the prefix becomes "game_max_bet" and so updates an existing "game.max_bet"; with no
        // such key it would create "game.max.bet".
        for (auto& [k, v] : Values()) {
            std::string kk = k;
            for (auto& c : kk)
                if (c == '.') c = '_';
            std::string kl;
            for (char c : kk) kl += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (kl == lowered) {
                v = value;
                done = true;
                // Only the first match in key order is changed: with both "a.b" and "a_b" present,
                // "a.b" gets the value.
                break;
            }
        }
        if (!done) Values()[dotted] = value;
    }
}

// Splits at the first equals sign, so "a=b=c" stores "b=c" under "a", and "a=" stores an empty
// text. The key is taken exactly as written, without the spelling match the environment gets.
bool Settings::ApplyOverride(const std::string& assignment) {
    auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
        Debug::LogError("--set expects key=value, got: " + Debug::Clip(assignment));
        return false;
    }
    Values()[assignment.substr(0, eq)] = assignment.substr(eq + 1);
    return true;
}

void Settings::Set(const std::string& key, const std::string& value) { Values()[key] = value; }
void Settings::Clear() { Values().clear(); }
bool Settings::Has(const std::string& key) { return Values().count(key) > 0; }

std::string Settings::Get(const std::string& key, const std::string& defaultValue) {
    auto it = Values().find(key);
    return it == Values().end() ? defaultValue : it->second;
}

int Settings::GetInt(const std::string& key, int defaultValue) {
    auto it = Values().find(key);
    if (it == Values().end()) return defaultValue;
    int v = 0;
    auto& s = it->second;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up: "12px" and "1.5" stop early, and "3000000000" is out of
    // range for an int, so each gives the default.
    if (ec != std::errc() || p != s.data() + s.size()) {
        Debug::LogWarning("setting " + Debug::Clip(key) + " is not a whole number: " + Debug::Clip(s));
        return defaultValue;
    }
    return v;
}

double Settings::GetDouble(const std::string& key, double defaultValue) {
    auto it = Values().find(key);
    if (it == Values().end()) return defaultValue;
    char* end = nullptr;
    double v = std::strtod(it->second.c_str(), &end);
    // Empty text needs its own test, because strtod stops at its terminator at once and would
    // otherwise pass it as 0.
    if (it->second.empty() || (end && *end)) {
        Debug::LogWarning("setting " + Debug::Clip(key) + " is not a number: " + Debug::Clip(it->second));
        return defaultValue;
    }
    return v;
}

// The words are matched in lower case only: "True" logs a warning and gives the default.
bool Settings::GetBool(const std::string& key, bool defaultValue) {
    auto it = Values().find(key);
    if (it == Values().end()) return defaultValue;
    const auto& s = it->second;
    if (s == "true" || s == "1" || s == "on" || s == "yes") return true;
    if (s == "false" || s == "0" || s == "off" || s == "no") return false;
    Debug::LogWarning("setting " + Debug::Clip(key) + " is not a boolean: " + Debug::Clip(s));
    return defaultValue;
}

// A reference to the live table, so later changes show through it.
const std::map<std::string, std::string>& Settings::All() { return Values(); }

}  // namespace q
