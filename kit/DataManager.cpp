#include "kit/DataManager.h"

#include <climits>
#include <cstdint>

#include "engine/Prefs.h"

namespace q {

int SaturatingAdd(int a, int b) {
    int64_t r = static_cast<int64_t>(a) + b;
    return r > INT_MAX ? INT_MAX : r < INT_MIN ? INT_MIN : static_cast<int>(r);
}

int SaturatingSub(int a, int b) {
    int64_t r = static_cast<int64_t>(a) - b;
    return r > INT_MAX ? INT_MAX : r < INT_MIN ? INT_MIN : static_cast<int>(r);
}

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
    // Loaded now so that everything starting in the first scene already sees the balance.
    Reset();
}

void DataManager::Start() { Reset(); }

void DataManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void DataManager::AddCoins(int amount) {
    _coins = SaturatingAdd(_coins, amount);
    Prefs::SetInt("coins", _coins);
    CoinsUpdated.Invoke(_coins);
}

void DataManager::RemoveCoins(int amount) {
    _coins = SaturatingSub(_coins, amount);
    Prefs::SetInt("coins", _coins);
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

void DataManager::Reset() {
    _coins = Prefs::GetInt("coins", initialCoins);
    ResetFreeAds();
}

void DataManager::ResetFreeAds() { _freeadnum = Prefs::GetInt("FreeAdsNumber", initialFreeAdNumber); }

}  // namespace q
