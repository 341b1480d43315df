#pragma once
// The one place through which the game reports to analytics.
#include <functional>
#include <string>

#include "engine/Behaviour.h"

namespace q {

class AnalyticsManager : public Behaviour {
public:
    static inline AnalyticsManager* Instance = nullptr;
    static constexpr const char* customEventGameWin = "customEventGameWin";
    static constexpr const char* customEventGameLoss = "customEventGameLoss";
    static constexpr const char* customEventMenuTimer = "customEventMenuTimer";
    static constexpr const char* customEventFreeCoinTimer = "customEventFreeCoinTimer";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void StartMenuTimer();
    void EndMenuTimer();
    void StartGameTimer();
    void EndGameTimer();
    void TrackGameWin(int amount);
    void TrackGameLoss();
    void TrackIAP(int amount, const std::string& itemType);
    void TrackRewardVideo();
    void TrackFreeCoin(int amount);

    // For the whole run, once: a session start, then every wallet movement ("coins": source, amount) and every
    // settled round ("round": game, stake, paid) as they are reported.
    static void ReportSessionMovesAndRounds();

    static bool inGame() { return _inGame; }
    static bool inMenu() { return _inMenu; }

private:
    // Process-wide: a game timer started from the home scene must still be ended by the facade of the home
    // scene the player comes back to (each scene carries its own facade).
    static inline bool _inGame = false;
    static inline bool _inMenu = false;
};

// The hook the analytics service calls to subscribe to ad-impression reports; the game has no such source.
class AdImpressionForwarder {
public:
    static void ListenForImpressions(std::function<void(const std::string&)> callback);
};

}  // namespace q
