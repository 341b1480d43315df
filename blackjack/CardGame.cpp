/*
 * Runs a blackjack hand as a state machine whose slow parts are coroutines. ResetBtn checks the
 * balance and stake and starts OnReset, which deals; OnHitMe then adds player cards, and OnStop
 * draws for the dealer until TryFinalize settles. A bust is settled in OnHitMe itself and never
 * reaches TryFinalize. m_state decides which of these may act, while Update polls it for the
 * buttons and refreshes the totals. Cards join a hand as soon as they leave the deck, so scores
 * can run ahead of what the table shows.
 */
#include "blackjack/CardGame.h"

#include <climits>

#include "audio/SoundController.h"
#include "blackjack/Card.h"
#include "blackjack/CardDeck.h"
#include "blackjack/SliderScriptBJ.h"
#include "casinomath/BlackjackRules.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/tween/Tw.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "services/AdManager.h"
#include "services/AnalyticsManager.h"
#include "stats/SessionStats.h"

namespace q {
namespace {
SoundController* Sound() { return SoundController::Sound; }

// This and the two helpers below accept null, so a table with some objects or buttons unset still
// runs.
void Show(GameObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}

void Interactable(Button* b, bool on) {
    if (b) b->interactable = on;
}

void Dimmed(Button* b, bool on) {
    if (b) b->dimmed = on;
}
}  // namespace

// Reads the bet bar's text anew on each call, so the result can change between calls. Code that
// settles a hand takes one copy and uses it for the statistics, the wallet and the banner.
int32_t CardGame::Stake() {
    auto* bar = SliderScriptBJ::_sliderScipt;
    return bar ? bar->Bet() : 0;
}

void CardGame::Start() {
    Show(InfoPanelObj, false);
    Show(PlayerWinObj, false);
    Show(PlayerLoseObj, false);
    Show(NoWinObj, false);
    m_state = GameState::Invalid;
    // Builds only the composition; the pile stays empty until Clear refills it for the first deal.
    if (Deck) Deck->Initialize();
}

void CardGame::Update() {
    // Both flags hold in Invalid, so bet, hit and stand all respond before the first deal. OnHitMe
    // and OnStop still refuse to act unless the state is Started.
    const bool betting = m_state == GameState::Invalid || m_state == GameState::PlayerBusted ||
                         m_state == GameState::DealerWins || m_state == GameState::PlayerWins ||
                         m_state == GameState::NobodyWins;
    const bool playing =
        m_state == GameState::Invalid || m_state == GameState::Started || m_state == GameState::Resolving;
    Interactable(BetBtn, betting);
    Interactable(BetBarBtn, betting);
    Interactable(StayBtn, playing);
    Interactable(_HitBtn, playing);
    Interactable(_ResetBtn, betting && m_state != GameState::Invalid);
    // Before the first deal and while cards are dealt or the dealer plays, hit and stand only sound.
    const bool idle = m_state == GameState::Invalid || m_state == GameState::Resolving;
    Dimmed(StayBtn, idle);
    Dimmed(_HitBtn, idle);
    UpdateTotals();

    // Debug keys: the first one down ends the frame's work; F1 and F3 start nothing.
    if (Input::GetKeyDown("F1")) return;
    if (Input::GetKeyDown("F2")) {
        OnHitMe();
        return;
    }
    if (Input::GetKeyDown("F3")) return;
}

void CardGame::UpdateTotals() {
    // Runs every frame, so label and badge are written only when they differ from the new total.
    // An empty total hides the badge.
    auto show = [](Text* label, GameObject* badge, const std::vector<Card*>& hand) {
        const std::string t = VisibleTotal(hand);
        if (badge && badge->activeSelf() != !t.empty()) badge->SetActive(!t.empty());
        if (label && label->text != t) label->text = t;
    };
    show(dealerScoreText, dealerScoreBadge, m_dealer);
    show(playerScoreText, playerScoreBadge, m_player);
}

void CardGame::ResetBtn() {
    // Counts presses, not deals: one that ends early below for lack of coins or a held stake
    // counts too. The limit keeps the counter from overflowing.
    if (countClickPlay < INT32_MAX) ++countClickPlay;
    const int32_t balance = DataManager::Instance ? DataManager::Instance->Coins() : 0;
    if (balance <= 0) {
        Show(finger, true);
        Show(overlayMoney, true);
        return;
    }
    auto* bar = SliderScriptBJ::_sliderScipt;
    if (bar && bar->IsOpen()) bar->ClickBet();
    Debug::Log("Bet: " + std::to_string(Stake()));
    if (bar) {
        // The stake is compared with the balance as displayed, or with the wallet's figure when
        // that text is missing or not a whole number.
        int64_t shown = 0;
        if (!bar->MoneyTex || !ReadWholeNumber(bar->MoneyTex->text, shown)) shown = balance;
        if (Stake() > shown) bar->SetBet(balance);
    }
    // Saves the printed rule and its colour once, before the stake line can overwrite them; an
    // empty rule_ means nothing is saved yet.
    if (ruleText && rule_.empty()) {
        rule_ = ruleText->text;
        ruleColor_ = ruleText->color;
    }
    // A held deal ends the press here with the stake line on the felt. When a later press gets
    // through, the saved rule is put back.
    if (stakeCheck_.HoldsDeal(Stake(), balance)) {
        if (ruleText) {
            ruleText->text = stakeCheck_.Line();
            ruleText->color.a = 1;  // the rule is printed faintly on the felt; this line must be read
        }
        return;
    }
    if (ruleText) {
        ruleText->text = rule_;
        ruleText->color = ruleColor_;
    }
    if (Sound()) Sound()->BlackJack_Start();
    StartRoutine(OnReset());
    // Reached only when a deal is started, so if the tenth press was held, the ad waits for the
    // next press that deals.
    if (countClickPlay >= 10) {
        AdManager* ads = World::FindObjectOfType<AdManager>();
        if (!ads) ads = AdManager::ads;
        if (ads) ads->ShowAd("video");
        countClickPlay = 0;
    }
}

void CardGame::HitBtn() {
    if (Sound()) Sound()->VideoPoker_DealOrDrawCard();
    OnHitMe();
}

void CardGame::StopBtn() {
    if (Sound()) Sound()->ClickBtn();
    StartRoutine(OnStop());
}

Routine CardGame::OnReset() {
    if (m_state == GameState::Resolving) co_return;
    m_state = GameState::Resolving;
    // Makes the number held by a waiting ShowBust out of date, so the old banner cannot appear
    // over the new hand.
    ++dealCount_;
    ShowMessage("");
    // Clear also refills the pile, so it must come before the shuffle; the other way round the
    // cards would be dealt in item order.
    Clear();
    if (Deck) Deck->Shuffle();
    HitDealer();
    co_await Wait::Seconds(DealTime);
    HitDealer();
    co_await Wait::Seconds(DealTime);
    HitPlayer();
    co_await Wait::Seconds(DealTime);
    HitPlayer();
    // Set right after the last card leaves the deck. That card flies for 0.5 s, so the player may
    // hit or stand while it is still in the air.
    m_state = GameState::Started;
}

Routine CardGame::OnStop() {
    int32_t p = 0;
    int32_t d = 0;
    if (m_state != GameState::Started) co_return;
    // Set before the wait, so a second stand or a hit in the meantime is refused and the player's
    // score cannot change.
    m_state = GameState::Resolving;
    // A stand right after a hit: the result waits until that card has turned.
    if (!AllLanded()) co_await Wait::Until([this] { return AllLanded(); });
    p = GetPlayerScore();
    for (;;) {
        d = GetDealerScore();
        Debug::Log("Player=" + std::to_string(p) + "  Dealer=" + std::to_string(d));
        if (TryFinalize(p, d)) co_return;
        Debug::Log("HitDealer");
        HitDealer();
        // 0.35 * 1.5 = 0.525 s, slightly longer than the 0.5 s flight, so the drawn card can land
        // before the next pass settles the hand.
        co_await Wait::Seconds(DealTime * 1.5);
    }
}

// Works from whatever point the hand has reached. If the dealer has two cards and the player one,
// only the player's second card is dealt before the dealer plays out. It does nothing once a hand
// is settled, so the stake is not moved twice.
void CardGame::FinishForLeave() {
    if (!RoundUnderWay()) return;
    // Must come first: a deal still waiting would otherwise resume and add its remaining cards to
    // the hands completed here.
    StopAllRoutines();  // the deal or the dealer's play under way: finished here instead
    // Bounded: an empty deck deals nothing.
    for (int i = 0; i < 2 && m_dealer.size() < 2; ++i) HitDealer();
    for (int i = 0; i < 2 && m_player.size() < 2; ++i) HitPlayer();
    const int32_t p = GetPlayerScore();
    for (int draws = 0; draws < 52 && !TryFinalize(p, GetDealerScore()); ++draws) HitDealer();
}

bool CardGame::AllLanded() const {
    for (const auto* hand : {&m_dealer, &m_player})
        for (const Card* c : *hand)
            if (c && c->m_flying) return false;
    return true;
}

void CardGame::OnHitMe() {
    if (m_state != GameState::Started) return;
    HitPlayer();
    // The score includes the card just drawn, although it is still flying. 21 or less leaves the
    // hand open.
    if (GetPlayerScore() <= 21) return;
    // Settled at once, so leaving the table cannot undo it; the banner waits until the card has turned.
    m_state = GameState::PlayerBusted;
    const int32_t stake = Stake();
    SessionStats::Staked(StatsGame::Blackjack, stake);
    SessionStats::Settled(StatsGame::Blackjack, stake, 0);
    if (DataManager::Instance) DataManager::Instance->RemoveCoins(stake, CoinSource::Win);
    // The sound belongs to the bust itself: a new deal or leaving the table must not swallow it.
    if (Sound()) Sound()->VideoPoker_Lose();
    // Betting is open again from here on, so the banner gets this deal's number and the stake
    // actually taken instead of reading them later.
    StartRoutine(ShowBust(dealCount_, stake));
}

Routine CardGame::ShowBust(int32_t deal, int32_t stake) {
    co_await Wait::Seconds(FlyTime);
    if (deal != dealCount_ || m_state != GameState::PlayerBusted) co_return;  // a new deal came first
    Show(InfoPanelObj, true);
    Show(PlayerLoseObj, true);
    Show(PlayerWinObj, false);
    Show(NoWinObj, false);
    ShowResult("BUST -" + std::to_string(stake));
}

// With no deck or an empty pile the hand stays as it was, which is why loops that wait for a hand
// to grow need a limit.
void CardGame::Place(std::vector<Card*>& hand, bool dealer) {
    if (!Deck) return;
    CardDefPtr def = Deck->Pop();
    if (!def) return;
    auto* obj = GameObject::Create("Card", Deck->gameObject, false);
    auto* card = obj->AddComponent<Card>();
    card->Definition = std::move(def);
    card->TryBuild();
    const float i = static_cast<float>(hand.size());
    const Vector3 from = GetDeckPosition();
    // The index is the hand's size before the card is added. Dealer cards land at x = -3, -1, 1;
    // player cards at -3, -1.5, 0, each 0.15 lower than the one before.
    const Vector3 to = dealer ? Vector3{2 * i - 3, 2, -0.1f * i} : Vector3{1.5f * i - 3, -3 - 0.15f * i, -0.1f * i};
    obj->transform->SetPosition(from);
    hand.push_back(card);
    card->m_flying = true;
    card->m_flyTime = Time::time;
    card->m_flyDuration = FlyTime;
    card->m_flySource = from;
    card->m_flyTarget = to;
    // Shows the back at once: the card leaves the deck face down.
    card->AdvanceFlight(Time::time);
}

void CardGame::HitDealer() { Place(m_dealer, true); }

void CardGame::HitPlayer() { Place(m_player, false); }

void CardGame::Clear() {
    for (auto* hand : {&m_dealer, &m_player}) {
        for (Card* c : *hand)
            if (c && c->gameObject) Destroy(c->gameObject);
        // The vectors hold plain pointers to the cards just destroyed, so they are emptied at
        // once.
        hand->clear();
    }
    if (Deck) Deck->Reset();
}

// Any text but the three names hides the panel and empties the amount; OnReset passes "" for that.
// Call it before ShowResult, which animates the panel only if it is already active.
void CardGame::ShowMessage(const std::string& text) {
    const bool dealer = text == "Dealer", player = text == "Player", nobody = text == "Nobody";
    Show(InfoPanelObj, dealer || player || nobody);
    Show(PlayerWinObj, player);
    Show(PlayerLoseObj, dealer);
    Show(NoWinObj, nobody);
    if (!(dealer || player || nobody) && resultText) resultText->text = "";
}

void CardGame::ShowResult(const std::string& text) {
    if (resultText) resultText->text = text;
    // The panel pops in rather than snapping on.
    if (InfoPanelObj && InfoPanelObj->activeSelf()) {
        InfoPanelObj->transform->localScale = {0.6f, 0.6f, 1};
        Tw::Scale(InfoPanelObj, 1.f, 0.3f).SetEase(Ease::OutBack);
    }
}

// False means the dealer must draw, and nothing has changed. True means the hand is settled:
// statistics, wallet, banner and state are done, so a second call would pay again.
bool CardGame::TryFinalize(int32_t playerScore, int32_t dealer) {
    // Only a two-card 21 is a natural; 7 + 7 + 7 is an ordinary 21.
    const bool playerNatural = m_player.size() == 2 && playerScore == 21;
    const bool dealerNatural = m_dealer.size() == 2 && dealer == 21;
    enum class Outcome { None, Player, Dealer, Push } outcome = Outcome::None;
    // The rules the exact analysis plays by.
    switch (cm::bj::Settle(playerScore, playerNatural, dealer, dealerNatural)) {
        case cm::bj::Verdict::DealerDraws:
            return false;
        case cm::bj::Verdict::PlayerWins:
            outcome = Outcome::Player;
            break;
        case cm::bj::Verdict::DealerWins:
            outcome = Outcome::Dealer;
            break;
        case cm::bj::Verdict::Push:
            outcome = Outcome::Push;
            break;
    }

    const int32_t stake = Stake();
    auto* wallet = DataManager::Instance;
    SessionStats::Staked(StatsGame::Blackjack, stake);
    // Statistics take the whole amount returned, the wallet only the difference. With a stake of
    // 50, a win records 100 and adds 50, a push records 50 and adds 0, a loss records 0 and
    // removes 50.
    SessionStats::Settled(StatsGame::Blackjack, stake,
                          outcome == Outcome::Player ? 2 * int64_t{stake}
                          : outcome == Outcome::Push ? stake
                                                     : 0);
    switch (outcome) {
        case Outcome::Player:
            if (winTitle) winTitle->text = playerNatural ? "BLACKJACK!" : "YOU WIN!";
            ShowMessage("Player");
            m_state = GameState::PlayerWins;
            ShowResult("+" + std::to_string(stake));
            if (AnalyticsManager::Instance) AnalyticsManager::Instance->TrackGameWin(stake);
            if (wallet) wallet->AddCoins(stake, CoinSource::Win);
            if (Sound()) Sound()->BlackJack_Win();
            if (winEffect) winEffect->Emit(48);
            break;
        case Outcome::Dealer:
            ShowMessage("Dealer");
            m_state = GameState::DealerWins;
            ShowResult("-" + std::to_string(stake));
            if (AnalyticsManager::Instance) AnalyticsManager::Instance->TrackGameLoss();
            if (wallet) wallet->RemoveCoins(stake, CoinSource::Win);
            if (Sound()) Sound()->VideoPoker_Lose();
            break;
        case Outcome::Push:
            ShowMessage("Nobody");
            ShowResult("");  // the banner reads PUSH: no bet was taken
            if (wallet) wallet->AddCoins(0, CoinSource::Win);
            if (Sound()) Sound()->VideoPoker_Lose();
            m_state = GameState::NobodyWins;
            break;
        case Outcome::None:
            break;
    }
    return true;
}

// An ace is 11 here; Evaluate lowers it when needed. A missing card or definition counts 0.
int32_t CardGame::Value(const Card* card) {
    if (!card || !card->Definition) return 0;
    const int32_t p = card->Definition->Pattern;
    if (p == 0) return 10;
    if (p == 1) return 11;
    return p;
}

int32_t CardGame::GetScore(const std::vector<Card*>& cards) { return Evaluate({cards.begin(), cards.end()}).total; }

std::string CardGame::VisibleTotal(const std::vector<Card*>& cards) {
    std::vector<const Card*> up;
    for (const Card* c : cards)
        if (c && !c->m_flying) up.push_back(c);
    if (up.empty()) return "";
    const Total t = Evaluate(up);
    // A soft 21 is shown as plain "21", since the lower reading no longer matters.
    if (t.soft && t.total < 21) return std::to_string(t.total - 10) + " / " + std::to_string(t.total);
    return std::to_string(t.total);
}

// At most one ace counts 11 at a time. Ace, ace gives 11 + 1 = 12, still soft; ace, 6, king
// reaches 27, and the ace drops to 1 for a hard 17.
CardGame::Total CardGame::Evaluate(const std::vector<const Card*>& cards) {
    int32_t total = 0;
    bool soft = false;
    for (const Card* c : cards) {
        int32_t v = Value(c);
        if (c && c->Definition && c->Definition->Pattern == 1) {
            // A later ace that would pass 21 enters as 1 and leaves the soft flag alone, because
            // an earlier ace may still count 11.
            if (total + 11 > 21)
                v = 1;
            else
                soft = true;
        }
        total += v;
        if (total > 21 && soft) {
            total -= 10;
            soft = false;
        }
    }
    return {total, soft};
}

}  // namespace q
