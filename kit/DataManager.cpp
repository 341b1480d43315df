#include "kit/DataManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "kit/BetMath.h"
#include "kit/SaveBanner.h"

namespace q {

void DataManager::InstallDefaultSubscribers() {
    if (CoinsUpdated.Count() == 0) CoinsUpdated.Add([](int) {});
    if (FreeAdNumberUpdated.Count() == 0) FreeAdNumberUpdated.Add([](int) {});
}

void DataManager::Awake() {
    if (Instance && Instance != this) {
        // A copy in a scene loaded again: it goes before it can load or write anything.
        Destroy(gameObject);
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject);
    InstallDefaultSubscribers();
    SaveBanner::Install();
    // Loaded now so that everything starting in the first scene already sees the balance.
    Reset();
}

void DataManager::Start() { Reset(); }

void DataManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void DataManager::AddCoins(int amount) {
    SetCoins(SaturatingAdd(_coins, amount));
    CoinsUpdated.Invoke(_coins);
}

void DataManager::RemoveCoins(int amount) {
    SetCoins(SaturatingSub(_coins, amount));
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

void DataManager::SetCoins(int coins) {
    // The ledger: every movement is logged before it is stored, so a check (or a crash) can account for it.
    Debug::Log("wallet: coins " + std::to_string(_coins) + " -> " + std::to_string(coins));
    _coins = coins;
    Prefs::SetInt("coins", _coins);
}

void DataManager::Reset() {
    _coins = Prefs::GetInt("coins", initialCoins);
    ResetFreeAds();
}

void DataManager::ResetFreeAds() {
    // A count of videos left is never below zero, whatever the store says.
    _freeadnum = std::max(0, Prefs::GetInt("FreeAdsNumber", initialFreeAdNumber));
}

}  // namespace q
