/*
 * Runs a small stored state machine that moves a wallet between devices through the online
 * service. A player's action sets the phase and saves it; Update then calls Step, which sends the
 * request belonging to that phase and lets the answer end it or leave it for another try. Asking
 * is the exception: AskForCode sends its own request and Step skips that phase. Requests go out
 * one at a time, guarded by inFlight_, and generation_ marks which answer still counts. Finish is
 * the common way back to None, and Retire and Arrived wrap it together with the wallet change.
 */
#include "services/CoinTransfer.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/SingleInstance.h"
#include "engine/Time.h"
#include "kit/DataManager.h"
#include "sdk/GamesServices.h"
#include "sdk/OnlineService.h"
#include "services/LeaderboardController.h"
#include "services/TimeManager.h"

namespace q {
namespace {

const char* PhaseName(CoinTransfer::Phase p) {
    switch (p) {
        case CoinTransfer::Phase::Asking:
            return "asking";
        case CoinTransfer::Phase::Open:
            return "open";
        case CoinTransfer::Phase::Cancelling:
            return "cancelling";
        case CoinTransfer::Phase::Redeeming:
            return "redeeming";
        case CoinTransfer::Phase::None:
            break;
    }
    return "none";
}

// A field that is missing, not a string or longer than maxLength gives an empty string. Text that
// is too long is rejected whole, since a shortened code or date would be a different value.
std::string Text(const nlohmann::json& j, const char* field, size_t maxLength) {
    auto it = j.is_object() ? j.find(field) : j.end();
    if (!j.is_object() || it == j.end() || !it->is_string()) return {};
    std::string s = it->get<std::string>();
    return s.size() <= maxLength ? s : std::string{};
}

// A whole number of an answer, held to [0, max]; 0 when it is none.
int Count(const nlohmann::json& j, const char* field, int max) {
    auto it = j.is_object() ? j.find(field) : j.end();
    if (!j.is_object() || it == j.end() || !it->is_number()) return 0;
    double v = it->get<double>();
    if (!std::isfinite(v) || v <= 0) return 0;
    // The limit is applied while the value is still a double, so a huge number cannot overflow the
    // cast. With max 1000, 12.7 gives 12 and 5000 gives 1000.
    return static_cast<int>(std::min<double>(std::floor(v), max));
}

// The service's error word is tried before the status, because it tells the cases apart more
// finely. Its own message is used only when neither is recognised.
std::string Refusal(const OnlineAnswer& a) {
    if (a.error == "used") return "THIS CODE WAS ALREADY USED";
    if (a.error == "cancelled") return "THIS CODE WAS CANCELLED ON THE DEVICE THAT MADE IT";
    if (a.error == "expired" || a.status == 410) return "THIS CODE HAS EXPIRED";
    if (a.status == 404) return "NO SUCH CODE: CHECK IT AND TRY AGAIN";
    if (!a.message.empty()) return a.message;
    return "THE CODE WAS REFUSED";
}

// These answers say nothing final about the code, so a redeem that gets one stays pending and is
// sent again.
bool Transient(const OnlineAnswer& a) { return !a.reached || a.status == 401 || a.status == 429 || a.status >= 500; }

}  // namespace

// "abcd efgh" becomes "ABCD-EFGH", while seven characters or any other sign give an empty string.
// A normalised code comes out unchanged, so Load can pass the stored one through here again.
std::string CoinTransfer::NormaliseCode(const std::string& typed) {
    std::string chars;
    for (char c : typed) {
        if (c == '-' || c == ' ') continue;
        if (!std::isalnum(static_cast<unsigned char>(c))) return {};
        chars += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (chars.size() != 8) return {};
    return chars.substr(0, 4) + "-" + chars.substr(4);
}

void CoinTransfer::Awake() {
    if (!ClaimInstance(this, Instance)) return;
    DontDestroyOnLoad(gameObject);
    Load();
}

void CoinTransfer::OnDestroy() { ReleaseInstance(this, Instance); }

void CoinTransfer::Load() {
    auto j = nlohmann::json::parse(Prefs::GetString(kStateKey, ""), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return;
    std::string p = Text(j, "phase", 16);
    code_ = NormaliseCode(Text(j, "code", 16));
    expiresAt_ = Text(j, "expiresAt", 64);
    notice_ = Text(j, "notice", 200);
    sent_ = j.value("sent", false) == true;
    phase_ = Phase::None;
    // A phase is taken up again only with a valid code, because Step builds the request path from
    // it.
    if (p == "open" && !code_.empty())
        phase_ = Phase::Open;
    else if (p == "cancelling" && !code_.empty())
        phase_ = Phase::Cancelling;
    else if (p == "redeeming" && !code_.empty())
        phase_ = Phase::Redeeming;
    // "asking" left by a crash: no code ever reached this device, so nobody can have seen one to type it,
    // and the next code cancels it at the service. The wallet is free again.
    else if (p == "asking")
        Debug::Log("transfer: a code was asked for when the game stopped; asked again when wanted");
    // At start an open code is checked at once: it may have been used while this device was off.
    nextAt_ = 0;
}

// The phase is stored by name, and Load compares against the same words, so the two must change
// together. Timing, inFlight_ and generation_ are not stored: a request does not outlive the
// process.
void CoinTransfer::Save() {
    nlohmann::json j = {
        {"phase", PhaseName(phase_)}, {"code", code_}, {"expiresAt", expiresAt_}, {"notice", notice_}, {"sent", sent_}};
    Prefs::SetString(kStateKey, j.dump());
}

void CoinTransfer::Finish(const std::string& notice) {
    phase_ = Phase::None;
    sent_ = false;
    code_.clear();
    expiresAt_.clear();
    notice_ = notice;
    Save();
}

void CoinTransfer::ClearNotice() {
    if (notice_.empty()) return;
    notice_.clear();
    Save();
}

// Rounded up, so 0.2 seconds left still shows as 1; an expiry that cannot be parsed gives 0.
// Reaching 0 does not change the phase, as only the service's answer does that.
int CoinTransfer::SecondsLeft() const {
    auto at = TimeManager::ParseDateTime(expiresAt_);
    if (!at) return 0;
    double left = (*at - Clock::Now()).TotalSeconds();
    return left > 0 ? static_cast<int>(std::ceil(left)) : 0;
}

// False during the pause between two tries, even though the phase is still pending. Asking counts
// only through inFlight_, because Step never sends anything for it.
bool CoinTransfer::Busy() const { return inFlight_ || (phase_ != Phase::None && phase_ != Phase::Asking && Due()); }

bool CoinTransfer::Due() const { return !inFlight_ && Time::realtimeSinceStartup >= nextAt_; }

void CoinTransfer::AskForCode() {
    if (phase_ != Phase::None || inFlight_ || !DataManager::Instance) return;
    auto* wallet = DataManager::Instance;
    nlohmann::json medals = nlohmann::json::array();
    for (int tier = 1; tier <= 5; ++tier) {
        std::string id = LeaderboardController::AchievementId(tier);
        if (GamesServices::Unlocked(id)) medals.push_back({{"id", id}, {"progress", 100}});
    }
    nlohmann::json body = {{"coins", std::max(0, wallet->Coins())},
                           {"freeVideos", std::max(0, wallet->FreeAdNumber())},
                           {"achievements", medals}};
    // Held from here on: what the service may hand over must be what stays here until it says otherwise.
    phase_ = Phase::Asking;
    notice_.clear();
    Save();
    inFlight_ = true;
    int gen = ++generation_;
    OnlineService::Call("POST", "/api/v1/transfers", body, [this, gen](const OnlineAnswer& a) {
        // Instance is compared first, so the members are read only while this object is still the
        // current one. An outdated generation means that a later step has replaced this request.
        if (Instance != this || gen != generation_) return;
        inFlight_ = false;
        std::string code = NormaliseCode(Text(a.body, "code", 16));
        if (a.ok && !code.empty()) {
            phase_ = Phase::Open;
            code_ = code;
            expiresAt_ = Text(a.body, "expiresAt", 64);
            Save();
            nextAt_ = Time::realtimeSinceStartup + kRetrySeconds;
            return;
        }
        if (a.ok) Debug::Log("transfer: the service's answer holds no code");
        // Both outcomes end the hold on the wallet; a refusal is worded from the answer only when
        // one really came.
        Finish(a.reached && !a.ok ? Refusal(a) : "NO CONNECTION: TRY AGAIN LATER");
    });
}

// The wallet stays held and the code is kept until the DELETE is answered, since the other device
// may have redeemed it first.
void CoinTransfer::Cancel() {
    if (phase_ != Phase::Open) return;
    phase_ = Phase::Cancelling;
    Save();
    ++generation_;  // a check still out is answered for a code being cancelled
    // The outdated answer returns before it clears this flag, so without the reset here Due would
    // stay false and the cancel would never be sent.
    inFlight_ = false;
    nextAt_ = 0;
}

// Only records the wish; the request leaves from Step on a later Update. While another transfer is
// under way it returns false and leaves the notice as it was.
bool CoinTransfer::Redeem(const std::string& typed) {
    if (phase_ != Phase::None || inFlight_) return false;
    std::string code = NormaliseCode(typed);
    if (code.empty()) {
        notice_ = "A CODE IS 8 LETTERS AND DIGITS";
        return false;
    }
    phase_ = Phase::Redeeming;
    code_ = code;
    notice_.clear();
    Save();
    nextAt_ = 0;
    return true;
}

void CoinTransfer::Retire() {
    auto* wallet = DataManager::Instance;
    {
        // Setting the wallet to nothing and recording it happen together; doing it again changes nothing.
        Prefs::Batch together;
        if (wallet) {
            // Adds the negative of the balance: with 730 coins it adds -730 and leaves 0. A repeat
            // would add 0.
            wallet->AddCoins(-wallet->Coins(), CoinSource::Transfer);
            wallet->RemoveFreeAdNumber(wallet->FreeAdNumber());
        }
        Finish(kMovedNotice);
    }
    Debug::Log("transfer: the code was used on another device; the wallet here is retired");
}

void CoinTransfer::Arrived(const OnlineAnswer& a) {
    const int coins = Count(a.body, "coins", INT_MAX);
    const int videos = Count(a.body, "freeVideos", 1000);
    auto* wallet = DataManager::Instance;
    {
        // What arrived is added in the same transaction that forgets the code: never twice, never lost.
        Prefs::Batch together;
        if (wallet) {
            wallet->AddCoins(coins, CoinSource::Transfer);
            if (videos > 0) wallet->AddFreeAdNumber(videos);
        }
        Finish(std::to_string(coins) + " COINS ARRIVED FROM YOUR OTHER DEVICE");
    }
    Debug::Log("transfer: " + std::to_string(coins) + " coins and " + std::to_string(videos) + " free videos arrived");
    // Medals are handled after the coins are booked, so a missing or malformed list cannot hold up
    // the wallet.
    auto medals = a.body.is_object() ? a.body.value("achievements", nlohmann::json::array()) : nlohmann::json::array();
    if (!medals.is_array()) return;
    for (const auto& m : medals) {
        std::string id = Text(m, "id", 64);
        if (id.empty() || !m.contains("progress") || !m["progress"].is_number()) continue;
        double progress = m["progress"].get<double>();
        if (std::isfinite(progress) && progress > 0)
            GamesServices::ReportProgress(id, std::min(progress, 100.0), nullptr);
    }
}

void CoinTransfer::Step() {
    if (!Due()) return;
    if (phase_ == Phase::None || phase_ == Phase::Asking) return;
    const std::string path = "/api/v1/transfers/" + code_;
    inFlight_ = true;
    const int gen = ++generation_;
    const Phase asked = phase_;
    auto done = [this, gen, asked](const OnlineAnswer& a) {
        if (Instance != this || gen != generation_) return;
        inFlight_ = false;
        // Set before the answer is judged, so whatever leaves the phase unchanged is tried again
        // after kRetrySeconds. A DELETE answered with 503, for example, stays in Cancelling and
        // goes out again three seconds later.
        nextAt_ = Time::realtimeSinceStartup + kRetrySeconds;
        if (asked == Phase::Open && a.ok) {
            std::string state = Text(a.body, "state", 16);
            if (state == "redeemed")
                Retire();
            else if (state == "expired")
                Finish("THE CODE EXPIRED: YOUR COINS STAY HERE");
            else if (state == "cancelled")
                Finish("THE CODE WAS CANCELLED: YOUR COINS STAY HERE");
        } else if (asked == Phase::Open) {
            // The service no longer knows the code: nobody can use it.
            if (a.status == 404) Finish("THE CODE WAS CANCELLED: YOUR COINS STAY HERE");
        } else if (asked == Phase::Cancelling) {
            // Success, unknown and expired all mean that nobody can use the code any more, so the
            // coins may be freed here.
            if (a.ok || a.status == 404 || a.status == 410)
                Finish("CODE CANCELLED: YOUR COINS STAY HERE");
            else if (a.status == 409)
                Retire();  // used before the cancel arrived
        } else if (asked == Phase::Redeeming) {
            // A transient failure keeps the code, with one exception: if no redeem ever went out
            // and no service address is set, nothing can have been taken, so the code may be
            // dropped.
            if (a.ok)
                Arrived(a);
            else if (!Transient(a))
                Finish(Refusal(a));
            else if (!sent_ && OnlineService::BaseUrl().empty())
                Finish("NO CONNECTION: TRY AGAIN LATER");
        }
    };
    if (asked == Phase::Open) {
        OnlineService::Call("GET", path, nullptr, done);
    } else if (asked == Phase::Cancelling) {
        OnlineService::Call("DELETE", path, nullptr, done);
    } else {
        // Once a redeem may have reached the service, only its answer may forget the code.
        if (!sent_ && !OnlineService::BaseUrl().empty()) {
            // Saved before the call, so a stop right after sending still leaves a record that the
            // service may have handed the coins over.
            sent_ = true;
            Save();
        }
        OnlineService::Call("POST", path + "/redeem", nlohmann::json::object(), done);
    }
}

void CoinTransfer::Update() {
    if (Instance == this) Step();
}

}  // namespace q
