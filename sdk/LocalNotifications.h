#pragma once
// Local-notification stand-in: notifications are scheduled with a delay, kept in a file of the data folder
// (so a schedule survives a restart), cleared, listed, and shown as a banner when one falls due while the
// game runs.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace q {

struct LocalNotification {
    int id = 0;
    int64_t delayMs = 0;
    std::string title;
    std::string text;
    int colorR = 255, colorG = 255, colorB = 255, colorA = 255;  // accent colour
    bool sound = true;
    bool vibrate = true;
    bool lights = true;
    std::string largeIcon;
    std::string customSound;  // empty: the default sound
    std::string channel = "default";
    std::vector<std::string> actions;
    double dueUnixSeconds = 0;  // set when scheduled, on the device clock
};

class LocalNotifications {
public:
    // The schedule's file; what it holds is read at once (a bad file is logged and starts an empty schedule).
    static void SetFile(const std::string& path);
    static const std::string& File();

    static void ClearAll();
    static void Schedule(LocalNotification notification);
    static const std::vector<LocalNotification>& Pending();
    // Takes the notifications due at the device clock's `unixSeconds` out of the schedule.
    static std::vector<LocalNotification> TakeDue(double unixSeconds);
    static void Reset();
};

// The banner that shows a notification falling due while the game runs (installed by the game's wiring).
void InstallNotificationBanner();

}  // namespace q
