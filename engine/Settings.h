#pragma once
// Service identifiers, hosts, links and tunables: assets/data/settings.json, overridden by the environment
// (QUINTARO_SET_<KEY>, dots as underscores, e.g. QUINTARO_SET_TIME_HOST) and then by --set key=value.
#include <map>
#include <string>

namespace q {

class Settings {
public:
    // Reads a flat JSON object of strings, numbers and booleans; a bad file is logged and ignored.
    static bool LoadFile(const std::string& path);
    static void ApplyEnvironment();
    // "key=value"; false (and logged) when there is no '='.
    static bool ApplyOverride(const std::string& assignment);
    static void Set(const std::string& key, const std::string& value);
    static void Clear();

    static bool Has(const std::string& key);
    static std::string Get(const std::string& key, const std::string& defaultValue = "");
    // Numbers that do not parse read as the default (logged once).
    static int GetInt(const std::string& key, int defaultValue);
    static double GetDouble(const std::string& key, double defaultValue);
    static bool GetBool(const std::string& key, bool defaultValue);
    static const std::map<std::string, std::string>& All();
};

}  // namespace q
