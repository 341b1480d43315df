#pragma once
// The blackjack table: one player hand against the dealer. Deals from the standard deck, flies each card to
// its place, runs the dealer's drawing after a stand and settles even money with the wallet: the stake (the
// bet bar's text, read at settlement) is taken on a loss and paid once more on a win; a push moves nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "kit/BetMath.h"

namespace q {

class Button;
class Card;
class ParticleSystem;
class CardDeck;
class Text;

class CardGame : public Behaviour {
public:
    enum class GameState : int32_t {
        Invalid = 0,
        Started = 1,
        PlayerBusted = 2,
        Resolving = 3,  // dealing a hand, or the dealer's play after a stand
        DealerWins = 4,
        PlayerWins = 5,
        NobodyWins = 6,
    };

    static constexpr float FlyTime = 0.5f;
    static constexpr float DealTime = 0.35f;

    GameObject* finger = nullptr;
    GameObject* overlayMoney = nullptr;
    CardDeck* Deck = nullptr;
    std::vector<Card*> m_dealer;
    std::vector<Card*> m_player;
    GameObject* InfoPanelObj = nullptr;
    GameObject* PlayerWinObj = nullptr;
    GameObject* PlayerLoseObj = nullptr;
    GameObject* NoWinObj = nullptr;
    Button* BetBtn = nullptr;
    Button* StayBtn = nullptr;
    Button* _HitBtn = nullptr;
    Button* _ResetBtn = nullptr;
    GameState m_state = GameState::Invalid;
    int32_t countClickPlay = 0;

    // Table labels (optional): the two totals, each in a badge shown once its hand has a card face up, the
    // amount of the result and the title of the win banner ("BLACKJACK!" for a natural).
    Text* dealerScoreText = nullptr;
    Text* playerScoreText = nullptr;
    GameObject* dealerScoreBadge = nullptr;
    GameObject* playerScoreBadge = nullptr;
    ParticleSystem* winEffect = nullptr;  // a burst of sparkles over the result panel on a win
    Text* resultText = nullptr;
    Text* winTitle = nullptr;
    Text* ruleText = nullptr;     // the rule on the felt; it shows a large stake before the deal that takes it
    Button* BetBarBtn = nullptr;  // opens the bet bar; usable exactly when a deal can start, like BetBtn

    void Start() override;
    void Update() override;

    void ResetBtn();
    void HitBtn();
    void StopBtn();

    void OnHitMe();
    void HitDealer();
    void HitPlayer();
    void Clear();
    void ShowMessage(const std::string& text);
    bool TryFinalize(int32_t playerScore, int32_t dealer);
    static int32_t GetScore(const std::vector<Card*>& cards);
    // The total the player can see: only cards that have landed face up count; "7 / 17" while an ace
    // still counts 11, "" before the first card lands.
    static std::string VisibleTotal(const std::vector<Card*>& cards);
    int32_t GetDealerScore() const { return GetScore(m_dealer); }
    int32_t GetPlayerScore() const { return GetScore(m_player); }
    static int32_t Value(const Card* card);
    static Vector3 GetDeckPosition() { return {-7, 0, 0}; }

    // Leaving mid-hand: the deal completes at once and the hand stands; the dealer plays out and it is settled.
    bool RoundUnderWay() const { return m_state == GameState::Started || m_state == GameState::Resolving; }
    void FinishForLeave();
    // No card of either hand is still flying to its place.
    bool AllLanded() const;
    // The stake shown by the bet bar; 0 when there is none.
    static int32_t Stake();

private:
    StakeCheck stakeCheck_;
    std::string rule_;  // the rule line and its colour while it shows a stake
    Color ruleColor_;
    struct Total {
        int32_t total = 0;
        bool soft = false;  // an ace still counts 11
    };
    static Total Evaluate(const std::vector<const Card*>& cards);
    Routine OnReset();
    Routine OnStop();
    Routine ShowBust(int32_t deal, int32_t stake);
    void Place(std::vector<Card*>& hand, bool dealer);
    void ShowResult(const std::string& text);
    void UpdateTotals();
    int32_t dealCount_ = 0;  // tells a later deal from the one a delayed banner belongs to
};

}  // namespace q
