#pragma once
// The player's wallet: the one coin balance and the count of free-coin videos left, stored at once on
// every change and announced through events. It checks nothing: callers test the balance before charging.
#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace q {

// Why coins moved, as the studio's reports group them (a game's stakes and pays are both "win").
enum class CoinSource { Win, Gift, Wheel, Advert, Shop, Transfer, Other };
const char* CoinSourceName(CoinSource source);  // "win", "gift" ...

class DataManager : public Behaviour {
public:
    static inline DataManager* Instance = nullptr;
    static inline Event<int> CoinsUpdated;
    static inline Event<int> FreeAdNumberUpdated;
    // After every change of the balance: the coins moved (negative for a sink) and why.
    static inline Event<int, CoinSource> CoinsMoved;

    int initialCoins = 1000;
    int initialFreeAdNumber = 10;

    int Coins() const { return _coins; }
    int FreeAdNumber() const { return _freeadnum; }

    // The balance saturates at the limits of a 32-bit int instead of wrapping.
    void AddCoins(int amount, CoinSource source = CoinSource::Other);
    void RemoveCoins(int amount, CoinSource source = CoinSource::Other);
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
    void SetCoins(int coins, CoinSource source);
    int _coins = 0;
    int _freeadnum = 0;
};

}  // namespace q
