#include "kit/DataManager.h"

#include <climits>
#include <cstdint>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/SingleInstance.h"
#include "kit/BetMath.h"
#include "kit/SaveBanner.h"

namespace q {

const char* CoinSourceName(CoinSource source) {
    switch (source) {
        case CoinSource::Win:
            return "win";
        case CoinSource::Gift:
            return "gift";
        case CoinSource::Wheel:
            return "wheel";
        case CoinSource::Advert:
            return "advert";
        case CoinSource::Shop:
            return "shop";
        case CoinSource::Transfer:
            return "transfer";
        case CoinSource::Other:
            break;
    }
    return "other";
}

void DataManager::InstallDefaultSubscribers() {
    if (CoinsUpdated.Count() == 0) CoinsUpdated.Add([](int) {});
    if (FreeAdNumberUpdated.Count() == 0) FreeAdNumberUpdated.Add([](int) {});
}

void DataManager::Awake() {
    // A copy in a scene loaded again: it goes before it can load or write anything.
    if (!ClaimInstance(this, Instance)) return;
    DontDestroyOnLoad(gameObject);
    InstallDefaultSubscribers();
    SaveBanner::Install();
    // Loaded now so that everything starting in the first scene already sees the balance.
    Reset();
}

void DataManager::Start() { Reset(); }

void DataManager::OnDestroy() { ReleaseInstance(this, Instance); }

void DataManager::AddCoins(int amount, CoinSource source) {
    SetCoins(SaturatingAdd(_coins, amount), source);
    CoinsUpdated.Invoke(_coins);
}

void DataManager::RemoveCoins(int amount, CoinSource source) {
    SetCoins(SaturatingSub(_coins, amount), source);
    CoinsUpdated.Invoke(_coins);
}

void DataManager::AddFreeAdNumber(int amount) {
    _freeadnum = SaturatingAdd(_freeadnum, amount);
    Prefs::SetInt("FreeAdsNumber", _freeadnum);
    FreeAdNumberUpdated.Invoke(_freeadnum);
}

void DataManager::RemoveFreeAdNumber(int amount) {
    _freeadnum = SaturatingSub(_freeadnum, amount);
    Prefs::SetInt("FreeAdsNumber", _freeadnum);
    FreeAdNumberUpdated.Invoke(_freeadnum);
}

void DataManager::SetCoins(int coins, CoinSource source) {
    // The ledger: every movement is logged before it is stored, so a check (or a crash) can account for it.
    Debug::Log("wallet: coins " + std::to_string(_coins) + " -> " + std::to_string(coins));
    const int moved = SaturatingSub(coins, _coins);
    _coins = coins;
    Prefs::SetInt("coins", _coins);
    if (moved != 0) CoinsMoved.Invoke(moved, source);
}

void DataManager::Reset() {
    // Every caller tests the balance before it charges, so neither number is stored below zero by the game:
    // a negative one was changed outside.
    _coins = Prefs::GetCount("coins", initialCoins);
    ResetFreeAds();
}

void DataManager::ResetFreeAds() { _freeadnum = Prefs::GetCount("FreeAdsNumber", initialFreeAdNumber); }

}  // namespace q
