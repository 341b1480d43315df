/*
 * Keeps the list of scheduled notifications in memory and mirrors it to a JSON file. SetFile names
 * the file and loads what it holds, so it comes before scheduling; until then changes stay in
 * memory. Schedule and ClearAll write the whole list again through Save, and TakeDue does so when
 * it removed something. ToJson and FromJson define the file format between them.
 */
#include "sdk/LocalNotifications.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Clock.h"
#include "engine/FileReplace.h"
#include "engine/Log.h"

namespace q {
namespace {
struct NotificationState {
    std::string file;
    std::vector<LocalNotification> pending;
};
NotificationState& S() {
    static NotificationState s;
    return s;
}

// The keys and the order of the four colour values must match FromJson, which reads the colours by
// index.
nlohmann::json ToJson(const LocalNotification& n) {
    return {{"id", n.id},
            {"delayMs", n.delayMs},
            {"title", n.title},
            {"text", n.text},
            {"color", {n.colorR, n.colorG, n.colorB, n.colorA}},
            {"sound", n.sound},
            {"vibrate", n.vibrate},
            {"lights", n.lights},
            {"largeIcon", n.largeIcon},
            {"customSound", n.customSound},
            {"channel", n.channel},
            {"actions", n.actions},
            {"due", n.dueUnixSeconds}};
}

// at() and get() throw on a missing key or a wrong type, and SetFile then discards the whole list.
// A new field read with at() would therefore make files written without it unreadable.
LocalNotification FromJson(const nlohmann::json& j) {
    LocalNotification n;
    n.id = j.at("id").get<int>();
    n.delayMs = j.at("delayMs").get<int64_t>();
    n.title = j.at("title").get<std::string>();
    n.text = j.at("text").get<std::string>();
    const auto& c = j.at("color");
    n.colorR = c.at(0).get<int>();
    n.colorG = c.at(1).get<int>();
    n.colorB = c.at(2).get<int>();
    n.colorA = c.at(3).get<int>();
    n.sound = j.at("sound").get<bool>();
    n.vibrate = j.at("vibrate").get<bool>();
    n.lights = j.at("lights").get<bool>();
    n.largeIcon = j.at("largeIcon").get<std::string>();
    n.customSound = j.at("customSound").get<std::string>();
    n.channel = j.at("channel").get<std::string>();
    n.actions = j.at("actions").get<std::vector<std::string>>();
    n.dueUnixSeconds = j.at("due").get<double>();
    return n;
}

void Save() {
    // No file is set before SetFile and after Reset; the schedule then lives in memory alone.
    if (S().file.empty()) return;
    nlohmann::json all = nlohmann::json::array();
    for (const auto& n : S().pending) all.push_back(ToJson(n));
    // A write that fails (a full disk) leaves the schedule that was there.
    std::string error;
    if (!ReplaceFile(S().file, all.dump(2), error)) Debug::LogError("notifications: " + error);
}
}  // namespace

void LocalNotifications::SetFile(const std::string& path) {
    auto& s = S();
    s.file = path;
    s.pending.clear();
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened, as on a first run, means an empty schedule and is not logged.
    if (!in) return;
    try {
        auto j = nlohmann::json::parse(in);
        if (!j.is_array()) throw std::runtime_error("not a list");
        for (const auto& item : j) s.pending.push_back(FromJson(item));
    } catch (const std::exception& e) {
        // Items read before the bad one are dropped too. The file itself stays as it is until the
        // next Save replaces it.
        s.pending.clear();
        Debug::LogError("notifications: " + path + " is not a schedule (" + e.what() + "); starting empty");
    }
}

const std::string& LocalNotifications::File() { return S().file; }

void LocalNotifications::ClearAll() {
    S().pending.clear();
    Save();
}

void LocalNotifications::Schedule(LocalNotification n) {
    // A delay of 1500 ms scheduled at second 1000 falls due at 1001.5. A negative delay counts as
    // 0 and is due at once.
    n.dueUnixSeconds = Clock::UnixSeconds() + static_cast<double>(std::max<int64_t>(0, n.delayMs)) / 1000.0;
    // One notification per id: a new one replaces the old.
    std::erase_if(S().pending, [&](const LocalNotification& p) { return p.id == n.id; });
    S().pending.push_back(std::move(n));
    Save();
}

const std::vector<LocalNotification>& LocalNotifications::Pending() { return S().pending; }

// Returns the notifications in the order they were scheduled, not by due time; one due exactly at
// the given moment is included.
std::vector<LocalNotification> LocalNotifications::TakeDue(double unixSeconds) {
    std::vector<LocalNotification> due;
    auto& p = S().pending;
    for (auto it = p.begin(); it != p.end();) {
        if (it->dueUnixSeconds <= unixSeconds) {
            due.push_back(std::move(*it));
            it = p.erase(it);
        } else {
            ++it;
        }
    }
    // Calls that find nothing due do not write the file, so frequent polling costs no disk access.
    if (!due.empty()) Save();
    return due;
}

// Does not call Save, so the file on disk keeps its schedule and SetFile can load it again.
void LocalNotifications::Reset() {
    S().file.clear();
    S().pending.clear();
}

}  // namespace q
