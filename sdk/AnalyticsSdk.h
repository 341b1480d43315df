#pragma once
// Analytics: every event goes to the game's own service in batches (OnlineService keeps them in the store
// until the service confirms them), is appended as one JSON line to a file in the data folder (the record
// on the device), and kept in memory for scripted checks (the recent ones).
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace q {

struct AnalyticsEvent {
    std::string type;  // "timerStart", "timerStop", "custom", "purchase", "ad", "event"
    std::string name;  // timer or event name; "purchase" / "ad" for those
    std::optional<double> value;
    std::string json;  // the line as written
};

class AnalyticsSdk {
public:
    static void Init(const std::string& filePath);
    static bool Initialised();
    static void StartTimer(const std::string& name);
    // Returns the seconds since the timer started (0 when it was not running).
    static double StopTimer(const std::string& name);
    static void CustomEvent(const std::string& name, std::optional<float> value);
    static void Purchase(const std::string& currency, double amount, const std::string& itemType,
                         const std::string& itemId, const std::string& cartType);
    static void AdEvent(const std::string& action, const std::string& adType, const std::string& network,
                        const std::string& placement);
    // A named event with its own fields (string and number values), e.g. "round" {game, stake, paid}.
    static void Event(const std::string& name, nlohmann::json params);
    // The recent events (for checks); TotalEvents() were sent since start, and EventIndexOf gives the index in
    // Events() of the one at such a count (0 when it is gone).
    static const std::vector<AnalyticsEvent>& Events();
    static uint64_t TotalEvents();
    static size_t EventIndexOf(uint64_t position);
    static void Reset();
};

}  // namespace q
