#pragma once
// Moving the wallet (coins, free videos, medals) to another device through a one-time code from the game's
// service. Coins are moved, never copied:
// - the device that shows a code holds its wallet (the transfer panel stays over the home screen, and no
//   other control can be reached) until the service says the code expired, was cancelled or was redeemed;
//   a redeemed code retires the wallet here (balance 0, with a notice);
// - a cancel or a check that cannot reach the service waits and is tried again (at start too), so a code
//   redeemed while this device was offline is still found;
// - the receiving device keeps the code it is redeeming in the store until the service answered, and adds
//   what arrived in one store transaction with forgetting it.
// The state lives in the preferences store ("online.transfer") and survives a restart at every step.
#include <string>

#include "engine/Behaviour.h"

namespace q {

class CoinTransfer : public Behaviour {
public:
    enum class Phase { None, Asking, Open, Cancelling, Redeeming };
    static inline CoinTransfer* Instance = nullptr;
    static constexpr const char* kStateKey = "online.transfer";
    static constexpr double kRetrySeconds = 3;  // between checks of an open code and retries of a step
    static constexpr const char* kMovedNotice = "YOUR COINS MOVED TO ANOTHER DEVICE";

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // This device gives its wallet away: asks for a code.
    void AskForCode();
    // Gives up the open code (waits for the service to confirm).
    void Cancel();
    // This device receives: `typed` is a code as the player typed it (letters and digits, a dash optional).
    // False (with the notice saying why) when it is no code at all.
    bool Redeem(const std::string& typed);
    // "ABCD-EFGH" from 8 letters and digits with or without a dash, upper-cased; empty for anything else.
    static std::string NormaliseCode(const std::string& typed);

    Phase phase() const { return phase_; }
    // While a code may still be used, nothing may change the wallet here.
    bool WalletHeld() const { return phase_ == Phase::Asking || phase_ == Phase::Open || phase_ == Phase::Cancelling; }
    const std::string& code() const { return code_; }
    // Seconds until the open code expires (by this device's clock); 0 once due.
    int SecondsLeft() const;
    // What the player should read about the last step; kMovedNotice once the wallet went away.
    const std::string& notice() const { return notice_; }
    void ClearNotice();

    // A step is out or due now (a scripted run waits for it).
    bool Busy() const;

private:
    void Load();
    void Save();
    void Finish(const std::string& notice);  // back to None
    void Retire();
    void Arrived(const struct OnlineAnswer& a);
    void Step();
    bool Due() const;

    Phase phase_ = Phase::None;
    std::string code_, expiresAt_, notice_;
    bool sent_ = false;  // a redeem went out: only the service's answer ends it
    bool inFlight_ = false;
    double nextAt_ = 0;
    int generation_ = 0;
};

}  // namespace q
