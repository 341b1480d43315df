/*
 * Turns each analytics call into one event and sends it three ways: to OnlineService, to a list of
 * recent events in memory, and as a JSON line to a local file. The public methods only shape the
 * fields, and Emit does the delivery. Timers, file path and event list share one static state,
 * which Reset clears.
 */
#include "sdk/AnalyticsSdk.h"

#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/RecentList.h"
#include "engine/Time.h"
#include "sdk/OnlineService.h"

namespace q {
namespace {
struct State {
    std::string path;
    bool initialised = false;
    std::map<std::string, double> timers;
    RecentList<AnalyticsEvent, 20000> events;  // the file keeps them all
};
State& S() {
    static State s;
    return s;
}

// The service's copy is taken before "time" is added and without "name", which travels as its own
// argument. The line is dumped before type and name are moved into the list. With an empty path
// the event still reaches the service and memory.
void Emit(std::string type, std::string name, std::optional<double> value, nlohmann::json j) {
    j["type"] = type;
    nlohmann::json params = j;
    params.erase("name");
    OnlineService::AddEvent(name, std::move(params));
    j["time"] =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count() /
        1000.0;
    std::string line = j.dump();
    S().events.Add({std::move(type), std::move(name), value, line});
    if (S().path.empty()) return;
    std::ofstream out(S().path, std::ios::app);
    if (!out) {
        Debug::LogWarning("analytics: cannot write " + S().path);
        return;
    }
    out << line << '\n';
}
}  // namespace

void AnalyticsSdk::Init(const std::string& filePath) {
    S().path = filePath;
    S().initialised = true;
}

bool AnalyticsSdk::Initialised() { return S().initialised; }

// Starting a name that is already running restarts it from now.
void AnalyticsSdk::StartTimer(const std::string& name) {
    S().timers[name] = Time::realtimeSinceStartup;
    Emit("timerStart", name, std::nullopt, {{"name", name}});
}

// The entry is erased, so a second stop returns 0, yet it still emits a timerStop event.
double AnalyticsSdk::StopTimer(const std::string& name) {
    auto it = S().timers.find(name);
    double elapsed = it == S().timers.end() ? 0 : Time::realtimeSinceStartup - it->second;
    if (it != S().timers.end()) S().timers.erase(it);
    Emit("timerStop", name, elapsed, {{"name", name}, {"seconds", elapsed}});
    return elapsed;
}

void AnalyticsSdk::CustomEvent(const std::string& name, std::optional<float> value) {
    nlohmann::json j = {{"name", name}};
    // Without a value the key is left out instead of being written as null.
    if (value) j["value"] = *value;
    Emit("custom", name, value ? std::optional<double>(*value) : std::nullopt, j);
}

void AnalyticsSdk::Purchase(const std::string& currency, double amount, const std::string& itemType,
                            const std::string& itemId, const std::string& cartType) {
    Emit("purchase", "purchase", amount,
         {{"currency", currency},
          {"amount", amount},
          {"itemType", itemType},
          {"itemId", itemId},
          {"cartType", cartType}});
}

void AnalyticsSdk::AdEvent(const std::string& action, const std::string& adType, const std::string& network,
                           const std::string& placement) {
    Emit("ad", "ad", std::nullopt,
         {{"action", action}, {"adType", adType}, {"network", network}, {"placement", placement}});
}

void AnalyticsSdk::Event(const std::string& name, nlohmann::json params) {
    // String keys need an object, since indexing an array or a number by name would throw. A
    // "name" or "type" supplied by the caller is overwritten.
    if (!params.is_object()) params = nlohmann::json::object();
    params["name"] = name;
    Emit("event", name, std::nullopt, std::move(params));
}

const std::vector<AnalyticsEvent>& AnalyticsSdk::Events() { return S().events.Items(); }
uint64_t AnalyticsSdk::TotalEvents() { return S().events.Total(); }
size_t AnalyticsSdk::EventIndexOf(uint64_t position) { return S().events.IndexOf(position); }

// Also forgets the path, so later events skip the file until Init runs again.
void AnalyticsSdk::Reset() { S() = State{}; }

}  // namespace q
