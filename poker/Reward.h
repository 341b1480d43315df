#pragma once
// Settlement of the video poker table: reads the five cards, ranks the hand, pays bet x multiplier and
// presents the result (win banner and the double-up offer, or the lose banner and the reset). It also owns
// the bet and balance labels and the operations that change the bet.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "poker/HandEvaluator.h"

namespace q {

class Animator;
class ParticleSystem;
class Text;
class Transform;

class Reward : public Behaviour {
public:
    ParticleSystem* moneyEffect = nullptr;
    Transform* parentCards = nullptr;
    static inline Reward* reward = nullptr;
    Text* txtShowBet = nullptr;
    Text* txtMoney = nullptr;
    Text* txtWin = nullptr;
    std::array<Animator*, kPayRows> animatorKindReward{};
    Animator* doubleUpAnimator = nullptr;
    Animator* winAnimator = nullptr;
    Animator* loseAnimator = nullptr;
    RewardRule rewardRule = RewardRule::NONE;
    int32_t moneyShow = 0;
    int32_t valueRewardOri = 0;
    int64_t roundPaid = 0;  // coins paid back in the round on the table, the double-up game included
    // Sparkles over the banner of a paying hand; more for the top four hands.
    ParticleSystem* winEffect = nullptr;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Settlement
    void Result();
    void CheckReward(const std::vector<int>& listNumber, const std::vector<std::string>& kind);
    void CalculateMoney();
    void OpenNotifyDouble(const std::string& strNameReward, int32_t value, int index);
    void ShowWin(const std::string& str, Animator* anim);
    void ShowScore();
    // The win and lose banners go as the next deal starts.
    void HideBanners();
    // The paying row stops pulsing when the round ends.
    void StopRowBlink();

    // Bet controls
    void UpBet();
    void DownBet();
    void MaxBet();
    void GetMoreCoin();
    void ValueChangeCheck();

    // The bet label read back and written as plain digits.
    int32_t Bet() const;
    void SetBet(int32_t bet);
    // A coin level typed into the pay table's field: the bet between rounds, within the balance.
    void SetBetFromLevel(int64_t level);
    // Whether the offer of the double-up game is waiting for its answer (accept or decline act once).
    bool offerOpen = false;

private:
    Routine OffWin(Animator* anim, int32_t shown);
    int32_t bannersShown_ = 0;  // the banner shown last decides when the banners go
    bool InDealStage() const;
    static int32_t Balance();
    // A paying hand's banner leads to the offer; the double-up game's own banners do not.
    bool offerDue_ = false;
};

}  // namespace q
