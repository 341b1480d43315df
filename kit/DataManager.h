#pragma once
// The player's wallet: the one coin balance and the count of free-coin videos left, stored at once on
// every change and announced through events. It checks nothing: callers test the balance before charging.
#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace q {

class DataManager : public Behaviour {
public:
    static inline DataManager* Instance = nullptr;
    static inline Event<int> CoinsUpdated;
    static inline Event<int> FreeAdNumberUpdated;

    int initialCoins = 1000;
    int initialFreeAdNumber = 10;

    int Coins() const { return _coins; }
    int FreeAdNumber() const { return _freeadnum; }

    // The balance saturates at the limits of a 32-bit int instead of wrapping.
    void AddCoins(int amount);
    void RemoveCoins(int amount);
    void AddFreeAdNumber(int amount);
    void RemoveFreeAdNumber(int amount);
    void Reset();
    void ResetFreeAds();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Both events carry one subscriber that does nothing, so raising them never finds them empty.
    static void InstallDefaultSubscribers();

private:
    void SetCoins(int coins);
    int _coins = 0;
    int _freeadnum = 0;
};

}  // namespace q
