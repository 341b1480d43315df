/*
 * Settles a hand and looks after the bet. Result reads the faces, CheckReward ranks them and
 * CalculateMoney either pays through OpenNotifyDouble or ends the round with RotateCard::Reset. A
 * win leaves the round open while OffWin folds the banner and brings up the double-up offer. The
 * bet is stored as the text of its label, and the balance stays with DataManager.
 */
#include "poker/Reward.h"

#include "audio/SoundController.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/BetMath.h"
#include "kit/DataManager.h"
#include "poker/Common.h"
#include "poker/ControlBet.h"
#include "poker/DoubleUp.h"
#include "poker/PokerMotion.h"
#include "poker/RotateCard.h"
#include "services/CoinToast.h"

namespace q {
namespace {
SoundController* Sfx() { return SoundController::Sound; }

// The one banner text moves into whichever banner is shown.
void MoveTextInto(Text* text, Animator* anim);
}  // namespace

int32_t Reward::Balance() { return DataManager::Instance ? DataManager::Instance->Coins() : 0; }

bool Reward::InDealStage() const {
    return RotateCard::rotateCard && RotateCard::rotateCard->st == StageDealAndDraw::deal;
}

// The label is the bet's store, so whatever writes it changes the next stake. Without a label the
// bet counts as 1.
int32_t Reward::Bet() const { return txtShowBet ? ReadBet(txtShowBet->text) : 1; }

// Writes the number as given; bringing it within the balance is left to the callers.
void Reward::SetBet(int32_t bet) {
    if (txtShowBet) txtShowBet->text = std::to_string(bet);
    InputBet::FollowBet(bet);
}

void Reward::SetBetFromLevel(int64_t level) {
    // The stake is fixed once the deal starts, so a level typed during a hand is dropped.
    if (!InDealStage() || level == Bet()) return;
    SetBet(ClampBet(level, Balance()));
}

void Reward::Start() {
    reward = this;
    SetBet(1);
}

void Reward::Update() {
    // Refreshed every frame, so code that adds or removes coins need not touch the label.
    if (txtMoney) txtMoney->text = std::to_string(Balance());
}

void Reward::OnDestroy() {
    if (reward == this) reward = nullptr;
}

// The hand is taken from the pictures in the slots, so every final face must be in place before
// this call. RotateCard sees to that by its timing, or by filling the slots itself when the player
// leaves.
void Reward::Result() {
    std::vector<int> listNumber;
    std::vector<std::string> kind;
    if (parentCards) {
        for (auto& slot : parentCards->gameObject->children()) {
            auto* img = slot->GetComponent<Image>();
            CardId card;
            if (!img || !ParseCardName(img->spriteName(), card)) {
                Debug::LogError("poker: slot " + slot->name + " shows no card face");
                // A skipped slot leaves fewer than five cards. CheckReward then refuses the hand
                // and the rule stays at NONE.
                continue;
            }
            listNumber.push_back(card.rank);
            kind.push_back(std::string(1, card.suit));
        }
    }
    // Every round settles from nothing; a stale rule must never pay again.
    rewardRule = RewardRule::NONE;
    CheckReward(listNumber, kind);
    CalculateMoney();
}

void Reward::CheckReward(const std::vector<int>& listNumber, const std::vector<std::string>& kind) {
    if (listNumber.size() != 5 || kind.size() != 5) {
        Debug::LogError("poker: a hand needs five cards, got " + std::to_string(listNumber.size()));
        return;
    }
    std::array<int, 5> ranks{};
    std::array<char, 5> suits{};
    std::string shown;
    for (size_t i = 0; i < 5; ++i) {
        ranks[i] = listNumber[i];
        suits[i] = kind[i].empty() ? '?' : kind[i][0];
        shown += std::to_string(ranks[i]) + suits[i] + " ";
    }
    RewardRule found = RankHand(ranks, suits);
    // The rule is left alone when nothing is found, which relies on Result having set it to NONE
    // beforehand.
    if (found != RewardRule::NONE) rewardRule = found;
    Debug::Log("hand " + shown + "-> " + (found == RewardRule::NONE ? "nothing" : kPayLabels[PayRow(found)]));
}

void Reward::CalculateMoney() {
    int32_t bet = Bet();
    int row = PayRow(rewardRule);
    if (row >= 0) {
        OpenNotifyDouble(kPayLabels[row], bet, row);
        return;
    }
    // No banner over the final hand: the instruction line says it.
    if (auto* rc = RotateCard::rotateCard; rc && rc->TutText) rc->TutText->text = RotateCard::kNoWin;
    if (Sfx()) Sfx()->VideoPoker_Lose();
    // Ends the round and puts the table back in the deal stage. A win does not do this here, since
    // the double-up offer still has to be answered.
    if (RotateCard::rotateCard) RotateCard::rotateCard->Reset();
    if (Balance() <= 0) {
        if (auto* rc = RotateCard::rotateCard) rc->StartRoutine(rc->FingerActive());
        // An empty balance still shows a bet of 1, not 0, ready for the next coins.
        SetBet(1);
    }
    // The lost stake may leave less than the bet: 15 coins at bet 10 leave 5, so the bet drops to
    // 5.
    if (Bet() > Balance() && Balance() >= 1) SetBet(Balance());
}

// The value is the bet and the index is the pay row, top hand first. Bet 5 on a row with
// multiplier 3 wins 15. A row outside valueOri, or a scene without Common, gives multiplier 0.
void Reward::OpenNotifyDouble(const std::string& strNameReward, int32_t value, int index) {
    int32_t multiplier = 0;
    if (Common::common && index >= 0 && index < static_cast<int>(Common::common->valueOri.size()))
        multiplier = Common::common->valueOri[static_cast<size_t>(index)];
    int32_t win = SaturatingMul(value, multiplier);
    moneyShow = SaturatingAdd(moneyShow, win);
    if (index >= 0 && index < kPayRows) {
        Animator* row = animatorKindReward[static_cast<size_t>(index)];
        if (GameObject* lit = AnimatorObject(row)) lit->SetActive(true);
        PlayState(row, "blink");
    }
    if (DoubleUp::doubleUp && DoubleUp::doubleUp->txtTake) DoubleUp::doubleUp->txtTake->text = std::to_string(win);
    valueRewardOri = win;
    // RotateCard clears this at the deal and reports it against the stake in Reset, so each
    // payment of the round has to be added.
    roundPaid += win;
    if (Common::common && Common::common->overlay) Common::common->overlay->SetActive(true);
    // Marks the coming banner as one that leads to the offer; OffWin clears the mark when it makes
    // the offer.
    offerDue_ = true;
    ShowWin(strNameReward + "\n+" + std::to_string(win), winAnimator);
    if (auto* rc = RotateCard::rotateCard; rc && rc->TutText)
        rc->TutText->text = RotateCard::WinLine(strNameReward, win);
    if (Sfx()) Sfx()->VideoPoker_Win();
    if (winEffect) winEffect->Emit(index <= 3 ? 64 : 28);
    // The coins are credited at once, before the player answers the double-up offer.
    if (DataManager::Instance) DataManager::Instance->AddCoins(win, CoinSource::Win);
}

void Reward::StopRowBlink() {
    for (Animator* row : animatorKindReward) {
        GameObject* lit = AnimatorObject(row);
        if (!lit || !lit->activeSelf()) continue;
        PlayState(row, "idle");
        lit->SetActive(false);
    }
}

void Reward::ShowWin(const std::string& str, Animator* anim) {
    if (txtWin) {
        txtWin->text = str;
        MoveTextInto(txtWin, anim);
    }
    PlayState(anim, "zoom out");
    // Each banner takes the next number, and its routine acts just as long as that number is still
    // the latest.
    StartRoutine(OffWin(anim, ++bannersShown_));
}

void Reward::HideBanners() {
    // Makes the waiting OffWin out of date. If banner 7 is up, the count becomes 8, and routine 7
    // wakes, sees the difference and leaves without folding the banner a second time.
    ++bannersShown_;
    for (Animator* banner : {winAnimator, loseAnimator})
        if (GameObject* obj = AnimatorObject(banner); obj && obj->transform->localScale.x > 0.5f)
            PlayState(banner, "zoom in");
}

// The banner stays for a second, then gets 0.3 seconds to fold away before the offer appears. The
// number is compared after the first wait alone.
Routine Reward::OffWin(Animator* anim, int32_t shown) {
    co_await Wait::Seconds(1.0);
    if (shown != bannersShown_) co_return;
    PlayState(anim, "zoom in");
    co_await Wait::Seconds(0.3);
    bool lose = AnimatorObject(anim) && AnimatorObject(anim)->name == "lose bg";
    bool panelOpen = DoubleUp::doubleUp && DoubleUp::doubleUp->doubleUpPanel &&
                     DoubleUp::doubleUp->doubleUpPanel->activeInHierarchy();
    // No offer follows a lose banner, which is known by its object's name, or comes up while the
    // double-up panel is open.
    if (!lose && !panelOpen && offerDue_) {
        offerDue_ = false;
        offerOpen = true;
        PlayState(doubleUpAnimator, "zoom out");
    }
}

void Reward::ShowScore() {
    if (txtMoney) txtMoney->text = std::to_string(Balance());
    rewardRule = RewardRule::NONE;
    if (moneyShow == 0)
        if (auto* rc = RotateCard::rotateCard) rc->StartRoutine(rc->FingerActive());
    if (Balance() < Bet()) SetBet(Balance());
}

void Reward::UpBet() {
    if (!InDealStage()) return;
    // Widened to 64 bits before adding, so a bet at the top of int32_t does not overflow on its
    // way to the clamp.
    SetBet(ClampBet(static_cast<int64_t>(Bet()) + 1, Balance()));
}

void Reward::DownBet() {
    if (!InDealStage()) return;
    SetBet(ClampBet(static_cast<int64_t>(Bet()) - 1, Balance()));
}

void Reward::MaxBet() {
    if (!InDealStage()) return;
    // With no coins the maximum is still 1, as elsewhere in this class.
    SetBet(Balance() <= 0 ? 1 : Balance());
}

void Reward::ValueChangeCheck() { SetBet(ClampBet(Bet(), Balance())); }

void Reward::GetMoreCoin() {
    if (!InDealStage()) return;
    // Coins are given when the balance cannot cover the bet: 3 coins at bet 5 get a gift, 5 coins
    // at bet 5 do not.
    if (Balance() != 0 && Balance() >= Bet()) return;
    if (DataManager::Instance) {
        const int coins = Random::Range(50, 100);
        DataManager::Instance->AddCoins(coins, CoinSource::Gift);
        ShowCoinGrant(coins);  // the amount is seen, not only the balance jumping
    }
    if (auto* rc = RotateCard::rotateCard; rc && rc->finger) rc->finger->SetActive(false);
    if (Common::common && Common::common->overlayMoney) Common::common->overlayMoney->SetActive(false);
    if (Sfx()) Sfx()->VideoPoker_MoreCoin();
    if (moneyEffect) moneyEffect->Emit(40);
}

namespace {
// As a child of the banner the text grows and folds with it. Its offset is set to zero after the
// move, since the old one was measured from the other parent.
void MoveTextInto(Text* text, Animator* anim) {
    GameObject* banner = AnimatorObject(anim);
    if (!banner) return;
    // Banners keep their pictures in a "Body" child when they have one.
    if (GameObject* body = banner->Find("Body")) banner = body;
    if (text->gameObject->parent() == banner) return;
    text->gameObject->SetParent(banner);
    text->transform()->anchoredPosition = {0, 0};
}
}  // namespace

}  // namespace q
