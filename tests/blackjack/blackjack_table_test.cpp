// The blackjack table on a small scene without pictures: hand totals, settlement, the deal and the stand,
// busts, the advert count, the buttons, the bet bar (and the bet kept between visits) and the menu.
// Sections: the fixture (a small table) - hand totals and settlement - the deal and the buttons - the advert
// count - the bet bar (slider, typed bets, opening, the bet kept) - the free-coin video - the menu popup.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "blackjack/Card.h"
#include "blackjack/CardAtlas.h"
#include "blackjack/CardGame.h"
#include "blackjack/CardStock.h"
#include "blackjack/DeckStandard.h"
#include "blackjack/SliderScriptBJ.h"
#include "blackjack/StakeChips.h"
#include "blackjack/UIAnimation.h"
#include "engine/Prefs.h"
#include "engine/Transform.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/services/HubTestSupport.h"

namespace q {
namespace {

using test::Frames;
using test::Seconds;
using test::SoundsSince;
using State = CardGame::GameState;

Text* MakeText(GameObject* parent, const std::string& name, const std::string& text = "") {
    auto* t = GameObject::Create(name, parent)->AddComponent<Text>();
    t->text = text;
    return t;
}

// Builds the smallest table the game code runs on: a one-shape deck, plain buttons and labels, the
// bet bar and the menu, with 1000 coins in the wallet. Tests drive it by calling the button
// handlers directly and letting simulated time pass, then read the fields, the wallet and the
// recorded sounds and events.
class BlackjackTableTest : public test::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        SetCoins(1000);
        auto* tableObj = GameObject::Create("Table", nullptr, false);
        auto* atlas = tableObj->AddComponent<CardAtlas>();
        CardShape paper;
        paper.Id = "Paper";
        paper.Image = "one.png";
        atlas->ShapeList.push_back(paper);
        auto* stock = tableObj->AddComponent<CardStock>();
        // Names the shape by the Id given to it above; the two strings have to stay equal.
        stock->Paper = "Paper";
        stock->TwoSided = false;
        stock->Size = {2.5f, 3.5f};
        stock->Border = {0.25f, 0.25f};
        stock->CornerSize = 0.25f;
        stock->DefaultMaterial = std::make_shared<Material>();
        auto* deckObj = GameObject::Create("Deck", tableObj, false);
        deck = deckObj->AddComponent<DeckStandard>();
        deck->Atlas = atlas;
        deck->Stock = stock;
        game = tableObj->AddComponent<CardGame>();
        game->Deck = deck;

        auto* ui = GameObject::Create("Canvas");
        auto button = [ui](const std::string& name) {
            auto* b = GameObject::Create(name, ui)->AddComponent<Button>();
            return b;
        };
        game->BetBtn = button("BtnDeal");
        game->StayBtn = button("BtnStand");
        game->_HitBtn = button("BtnHit");
        game->_ResetBtn = button("BtnReset");
        game->finger = GameObject::Create("Finger", ui);
        // Hidden here, as is the money overlay below, so that a test finding them active knows the
        // refused deal showed them.
        game->finger->SetActive(false);
        game->overlayMoney = GameObject::Create("OverlayMoney", ui);
        game->overlayMoney->SetActive(false);
        game->InfoPanelObj = GameObject::Create("InfoPanel", ui);
        game->PlayerWinObj = GameObject::Create("PlayerWin", game->InfoPanelObj);
        game->PlayerLoseObj = GameObject::Create("PlayerLose", game->InfoPanelObj);
        game->NoWinObj = GameObject::Create("NoWin", game->InfoPanelObj);
        game->winTitle = MakeText(game->PlayerWinObj, "Label", "YOU WIN!");
        game->resultText = MakeText(game->InfoPanelObj, "TxtResult");
        game->playerScoreText = MakeText(ui, "TxtPlayerScore");
        game->dealerScoreText = MakeText(ui, "TxtDealerScore");
        game->BetBarBtn = button("BtnChangeBet");

        auto* barObj = GameObject::Create("SliderPanel", ui);
        ClipLibrary::AddOpenClose(barObj);
        bar = barObj->AddComponent<SliderScriptBJ>();
        auto* sliderObj = GameObject::Create("SliderBet", barObj);
        bar->slider = sliderObj->AddComponent<Slider>();
        bar->inputField = GameObject::Create("InputBet", barObj)->AddComponent<InputField>();
        bar->parentSlider = barObj->transform;
        bar->BetTex = MakeText(ui, "TxtBet");
        bar->MoneyTex = MakeText(ui, "TxtMoney");

        menu = ui->AddComponent<UIAnimation>();
        Frames(2);
    }
    void TearDown() override { HubTest::TearDown(); }
    // Adds the difference, which is negative when the balance has to drop: going from 1100 to 1000
    // adds -100.
    void SetCoins(int coins) { wallet->AddCoins(coins - wallet->Coins()); }
    void SetBet(const std::string& bet) { bar->BetTex->text = bet; }
    // Deals the named cards (dealer, dealer, player, player, then the rest in order) and waits for play.
    void Deal(std::vector<std::string> cards) {
        // The queue must be filled before the press, since the first dealer card is drawn within
        // ResetBtn itself. The wait covers the whole deal: the hand is in play by about 1.06 s and
        // its last card has landed 0.6 s later.
        Queue(std::move(cards));
        game->ResetBtn();
        Seconds(1.7);
    }
    // Splits names such as "10C" into text and symbol and hands them to the deck as the next cards
    // to draw. A name that does not parse fails the test at this point, not later as an odd total.
    static void Queue(std::vector<std::string> cards) {
        std::vector<std::pair<std::string, std::string>> q;
        for (auto& c : cards) {
            std::string t, s;
            EXPECT_TRUE(ParseCardName(c, t, s)) << c;
            q.emplace_back(t, s);
        }
        CardDeck::QueueNext(std::move(q));
    }
    // Counts loss events, which come from hands lost after a stand; a bust charges the stake but
    // sends none.
    int Losses() const {
        int n = 0;
        for (auto& e : AnalyticsSdk::Events()) n += e.name == AnalyticsManager::customEventGameLoss;
        return n;
    }
    // The amounts of the win events in the order sent. Events without a value are left out, so the
    // length equals the number of wins only if each one carried its amount.
    std::vector<double> Wins() const {
        std::vector<double> out;
        for (auto& e : AnalyticsSdk::Events())
            if (e.name == AnalyticsManager::customEventGameWin && e.value) out.push_back(*e.value);
        return out;
    }
    DeckStandard* deck = nullptr;
    CardGame* game = nullptr;
    SliderScriptBJ* bar = nullptr;
    UIAnimation* menu = nullptr;
};

TEST_F(BlackjackTableTest, HandTotalsCountAcesSoftThenHard) {
    struct Case {
        std::vector<std::string> cards;
        int total;
        const char* shown;  // what the badge reads with every card face up
    };
    // An ace counts 1, and one ace is raised to 11 where that keeps the hand at 21 or below. A, A
    // gives 2 or 12, so the badge shows both; A, 9, A gives 11 or 21, and a 21 is shown alone. A,
    // K, A is 12 because raising an ace would make 22.
    const Case cases[] = {{{"AS", "KS"}, 21, "21"},           {{"AS", "AH"}, 12, "2 / 12"},
                          {{"AS", "AH", "KS"}, 12, "12"},     {{"AS", "9S", "AH"}, 21, "21"},
                          {{"AS", "KS", "AH"}, 12, "12"},     {{"AS", "6S"}, 17, "7 / 17"},
                          {{"AS", "6S", "9H"}, 16, "16"},     {{"KS", "QS", "5H"}, 25, "25"},
                          {{"5H", "AS", "AH"}, 17, "7 / 17"}, {{}, 0, ""}};
    deck->Reset();
    std::vector<std::unique_ptr<GameObject>> keep;
    for (const auto& c : cases) {
        std::vector<Card*> hand;
        for (const auto& name : c.cards) {
            std::string t, s;
            ASSERT_TRUE(ParseCardName(name, t, s));
            auto* card = GameObject::Create("Card", nullptr, false)->AddComponent<Card>();
            // Takes the definition from the deck's own list by text and symbol, so the totals are
            // computed from the same data as in play.
            for (auto& item : deck->m_itemList)
                if (item.Card->Text == t && item.Card->Symbol == s) card->Definition = item.Card;
            hand.push_back(card);
        }
        EXPECT_EQ(CardGame::GetScore(hand), c.total) << c.cards.size() << " cards";
        EXPECT_EQ(CardGame::VisibleTotal(hand), c.shown) << c.cards.size() << " cards";
        if (hand.empty()) continue;
        // With the last card marked as flying, the badge must read as if the hand ended one card
        // earlier: A, A, K goes back from "12" to "2 / 12".
        hand.back()->m_flying = true;  // still face down on its way: not counted yet
        std::vector<Card*> landed(hand.begin(), hand.end() - 1);
        EXPECT_EQ(CardGame::VisibleTotal(hand), CardGame::VisibleTotal(landed)) << c.cards.size() << " cards";
    }
    // A null card is worth nothing rather than being an error.
    EXPECT_EQ(CardGame::Value(nullptr), 0);
}

TEST_F(BlackjackTableTest, SettlementAfterAStand) {
    struct Case {
        const char* what;
        std::vector<std::string> cards;  // dealer, dealer, player, player, then draws
        int hits;
        State want;
        int coins;  // after a stake of 100 from 1000
        size_t dealerCards;
        const char* title = "";  // the win banner's title, for a win
    };
    // Together the rows pin down the dealer's rule: draw while below 18 and not yet ahead. With 13
    // against 12 the dealer stands, with 17 against 17 he draws the 2 and wins with 19, and with
    // 18 against 18 he stands and the stake stays put. A soft 17 is no exception: A, 6 behind 18
    // draws the 3 for 20. A two-card 21 beats 7, 7, 7, though both total 21.
    const Case cases[] = {
        {"natural against 20", {"KS", "QS", "AH", "KH"}, 0, State::PlayerWins, 1100, 2, "BLACKJACK!"},
        {"natural against natural", {"AS", "KD", "AH", "KH"}, 0, State::NobodyWins, 1000, 2},
        {"three-card 21 against natural", {"AS", "KD", "7H", "7S", "7D"}, 1, State::DealerWins, 900, 2},
        {"12 against 13", {"8C", "5C", "7H", "5S"}, 0, State::DealerWins, 900, 2},
        {"17 against 17 draws", {"10C", "7C", "10H", "7S", "2C"}, 0, State::DealerWins, 900, 3},
        {"20 against 18", {"10C", "8C", "10H", "QS"}, 0, State::PlayerWins, 1100, 2, "YOU WIN!"},
        {"18 against soft 17 draws", {"AC", "6C", "10H", "8S", "3D"}, 0, State::DealerWins, 900, 3},
        {"18 against 18", {"10C", "8C", "10H", "8S"}, 0, State::NobodyWins, 1000, 2},
        {"dealer busts", {"10C", "6C", "10H", "8S", "KD"}, 0, State::PlayerWins, 1100, 3, "YOU WIN!"},
        {"tie below 18 draws", {"10C", "5C", "10H", "5S", "KD"}, 0, State::PlayerWins, 1100, 3, "YOU WIN!"},
    };
    for (const auto& c : cases) {
        // The row before has moved coins, so the balance goes back to 1000 to keep the expected
        // amounts independent of the order of rows.
        SetCoins(1000);
        SetBet("100");
        Deal(c.cards);
        ASSERT_EQ(game->m_state, State::Started) << c.what;
        // The hits need no pause between them and the stand: a card counts in the hand as soon as
        // it is drawn, even while it flies.
        for (int i = 0; i < c.hits; ++i) game->HitBtn();
        game->StopBtn();
        // Long enough for the dealer's draw and its flight, so the banner and the badges below
        // have reached their final state.
        Seconds(3);
        EXPECT_EQ(game->m_state, c.want) << c.what;
        EXPECT_EQ(wallet->Coins(), c.coins) << c.what;
        EXPECT_EQ(game->m_dealer.size(), c.dealerCards) << c.what;
        EXPECT_TRUE(game->InfoPanelObj->activeSelf()) << c.what;
        EXPECT_EQ(game->PlayerWinObj->activeSelf(), c.want == State::PlayerWins) << c.what;
        EXPECT_EQ(game->PlayerLoseObj->activeSelf(), c.want == State::DealerWins) << c.what;
        EXPECT_EQ(game->NoWinObj->activeSelf(), c.want == State::NobodyWins) << c.what;
        if (c.want == State::PlayerWins) {
            EXPECT_EQ(game->winTitle->text, c.title) << c.what;
        }
        // A push moves no coins and says so by its banner alone; wins and losses show the amount.
        EXPECT_EQ(game->resultText->text, c.want == State::NobodyWins   ? ""
                                          : c.want == State::PlayerWins ? "+100"
                                                                        : "-100")
            << c.what;
        // The totals are those of the cards on the table, all face up by now.
        EXPECT_EQ(game->playerScoreText->text, CardGame::VisibleTotal(game->m_player)) << c.what;
        EXPECT_NE(game->dealerScoreText->text, "") << c.what;
    }
}

TEST_F(BlackjackTableTest, AWinIsPaidOnceAndReported) {
    SetBet("40");
    Deal({"10C", "8C", "10H", "QS"});
    // Remembers where the sound history stands, so the count below takes in nothing from the deal.
    size_t sounds = SoundHistory::All().size();
    game->StopBtn();
    game->StopBtn();  // refused: the stand is under way
    Seconds(1);
    // By now the hand is settled, 20 against 18. Further presses of either button must neither pay
    // again nor draw, which the single payment of 40, the single event and the single sound below
    // confirm.
    game->StopBtn();
    game->HitBtn();
    Seconds(1);
    EXPECT_EQ(wallet->Coins(), 1040);
    // The event carries the amount won, equal to the stake, not the new balance.
    EXPECT_EQ(Wins(), std::vector<double>{40});
    EXPECT_EQ(Losses(), 0);
    auto s = SoundsSince(sounds);
    EXPECT_EQ(std::count(s.begin(), s.end(), "BlackJack_Win"), 1);
    EXPECT_TRUE(Debug::Contains("Player=20  Dealer=18"));
}

TEST_F(BlackjackTableTest, ABustChargesAtOnceWithoutALossEvent) {
    SetBet("30");
    Deal({"10C", "8C", "10H", "6S", "KD"});
    size_t sounds = SoundHistory::All().size();
    // 10 and 6 with a king make 26. State and wallet change within this call, while the banner and
    // the badge follow when the card lands.
    game->HitBtn();
    EXPECT_EQ(game->m_state, State::PlayerBusted);  // while the card still flies
    EXPECT_EQ(wallet->Coins(), 970);
    Frames(1);
    // The banner and the total wait until the busting card has turned.
    EXPECT_FALSE(game->InfoPanelObj->activeSelf());
    EXPECT_EQ(game->playerScoreText->text, "16");
    // One full flight is the wait the display needs; the badge can then include the king and go
    // from 16 to 26.
    Seconds(CardGame::FlyTime);
    EXPECT_TRUE(game->InfoPanelObj->activeSelf());
    EXPECT_TRUE(game->PlayerLoseObj->activeSelf());
    EXPECT_FALSE(game->PlayerWinObj->activeSelf());
    EXPECT_EQ(game->resultText->text, "BUST -30");
    EXPECT_EQ(game->playerScoreText->text, "26");
    EXPECT_EQ(Losses(), 0);
    // After a bust both buttons are dead: the balance stays at 970, the hand at three cards, and
    // the losing sound is heard once.
    game->HitBtn();
    game->StopBtn();
    Seconds(2);
    EXPECT_EQ(wallet->Coins(), 970);
    EXPECT_EQ(game->m_player.size(), 3u);
    auto s = SoundsSince(sounds);
    // The card's own sound has to come first, ahead of the losing one.
    EXPECT_EQ(s.front(), "VideoPoker_DealOrDrawCard");
    EXPECT_EQ(std::count(s.begin(), s.end(), "VideoPoker_Lose"), 1);
}

TEST_F(BlackjackTableTest, ALossIsReportedAndASoftHandGoesOn) {
    SetBet("25");
    Deal({"10C", "9C", "AH", "KS", "AD", "6C"});
    // The ace that counted 11 in A, K falls back to 1 when the second ace arrives, so 21 turns
    // into 12 and not into a bust. The 6 then makes 18, which loses to the dealer's 19.
    game->HitBtn();  // A+K+A = 12: still playing
    EXPECT_EQ(game->GetPlayerScore(), 12);
    EXPECT_EQ(game->m_state, State::Started);
    game->HitBtn();
    EXPECT_EQ(game->GetPlayerScore(), 18);
    game->StopBtn();
    Seconds(1);
    EXPECT_EQ(game->m_state, State::DealerWins);
    EXPECT_EQ(wallet->Coins(), 975);
    // Losing after a stand sends the event, in contrast to a bust.
    EXPECT_EQ(Losses(), 1);
}

// With a balance and a stake of 2147483642 the sum on winning would pass the 32-bit range, so the
// wallet has to stop at INT32_MAX instead of wrapping to a negative number.
TEST_F(BlackjackTableTest, AWinNearTheTopOfTheRangeSaturates) {
    SetCoins(INT32_MAX - 5);
    Frames(1);
    SetBet(std::to_string(INT32_MAX - 5));
    // The whole balance at stake: the first press shows it on the rule line, the second deals.
    game->ruleText = GameObject::Create("TxtRule")->AddComponent<Text>();
    game->ruleText->text = "THE RULE";
    game->ResetBtn();
    Seconds(0.1);
    EXPECT_EQ(wallet->Coins(), INT32_MAX - 5);
    EXPECT_EQ(game->ruleText->text, "BET 2147483642 OF 2147483642 COINS - TAP DEAL AGAIN!");
    // Its press of the deal button is the second one, the one that confirms the stake and deals.
    Deal({"10C", "8C", "10H", "QS"});
    EXPECT_EQ(game->ruleText->text, "THE RULE");
    game->StopBtn();
    Seconds(1);
    EXPECT_EQ(wallet->Coins(), INT32_MAX);
    // The amount passes through a float on its way into the event. Near 2^31 floats lie 128 apart,
    // so 2147483642 arrives as 2147483648 and the expected value needs the same cast.
    EXPECT_EQ(Wins(), std::vector<double>{static_cast<double>(static_cast<float>(INT32_MAX - 5))});
    // A bet text past the 32-bit range reads as its limit, never as a wrapped number.
    SetBet("99999999999");
    EXPECT_EQ(CardGame::Stake(), INT32_MAX);
    SetBet("12a");
    // Text with a stray letter counts as no stake at all; the leading 12 is not used.
    EXPECT_EQ(CardGame::Stake(), 0);
}

TEST_F(BlackjackTableTest, TheStakeIsReadAtSettlement) {
    SetBet("10");
    Deal({"10C", "8C", "10H", "QS"});
    // Changes the label directly while the hand is in play. The win pays 70 and not the 10 shown
    // at the deal, so whatever may alter the bet text must be kept shut during a hand.
    SetBet("70");
    game->StopBtn();
    Seconds(1);
    EXPECT_EQ(wallet->Coins(), 1070);
}

TEST_F(BlackjackTableTest, DealingTimesFlightsAndClearsTheTable) {
    SetBet("5");
    Queue({"2C", "3C", "4C", "5C"});
    game->ResetBtn();
    EXPECT_EQ(game->m_state, State::Resolving);
    // The first dealer card is on the table before the press returns; the others follow on a
    // timer.
    EXPECT_EQ(game->m_dealer.size(), 1u);
    EXPECT_EQ(wallet->Coins(), 1000);  // nothing is taken at the deal
    // None of these three presses may disturb the deal: the card counts below would be off if one
    // drew a card or started over.
    game->HitBtn();
    game->StopBtn();
    game->ResetBtn();  // refused while dealing
    Seconds(0.36);
    EXPECT_EQ(game->m_dealer.size(), 2u);
    EXPECT_EQ(game->m_player.size(), 0u);
    Seconds(0.7);
    ASSERT_EQ(game->m_player.size(), 2u);
    // Play opens when the last card leaves the deck, not when it lands, hence the flying check
    // that follows.
    EXPECT_EQ(game->m_state, State::Started);
    Card* second = game->m_player[1];
    EXPECT_TRUE(second->m_flying);
    Seconds(0.6);
    EXPECT_FALSE(second->m_flying);
    // Places follow from the index in the hand. For the player's second card, index 1, x is 1.5 *
    // 1 - 3 = -1.5 and y is -3 - 0.15 = -3.15; the dealer's second card sits at 2 * 1 - 3 = -1.
    Vector3 p = second->transform()->position();
    EXPECT_NEAR(p.x, -1.5f, 1e-4f);
    EXPECT_NEAR(p.y, -3.15f, 1e-4f);
    EXPECT_NEAR(p.z, -0.1f, 1e-4f);
    Vector3 d = game->m_dealer[1]->transform()->position();
    EXPECT_NEAR(d.x, -1, 1e-4f);
    EXPECT_NEAR(d.y, 2, 1e-4f);
    // A new deal abandons the hand on the table: its cards go, nothing is paid or charged.
    GameObject* old = second->gameObject;
    // Watches the object so its removal can be checked after the new deal; the plain pointer could
    // not tell.
    ObjectHandle oldHandle(old);
    game->ResetBtn();
    Frames(1);
    EXPECT_FALSE(oldHandle);
    EXPECT_EQ(game->m_dealer.size(), 1u);
    // The deck is whole again before the new deal: 52 cards less the one already dealt.
    EXPECT_EQ(deck->m_cards.size(), 51u);
    EXPECT_EQ(wallet->Coins(), 1000);
}

TEST_F(BlackjackTableTest, ButtonsFollowTheState) {
    // For each state, which controls take presses: bet covers the deal and change-bet buttons,
    // play covers hit and stand, deal covers the reset button.
    struct Row {
        State state;
        bool bet, play, deal, dimmed;  // dimmed: hit and stand take presses that only sound
    };
    // Dimmed and interactable go together in Invalid and Resolving: hit and stand look inactive
    // there but still receive the press, so that it can be answered with a sound.
    const Row rows[] = {{State::Invalid, true, true, false, true},       {State::Started, false, true, false, false},
                        {State::PlayerBusted, true, false, true, false}, {State::Resolving, false, true, false, true},
                        {State::DealerWins, true, false, true, false},   {State::PlayerWins, true, false, true, false},
                        {State::NobodyWins, true, false, true, false}};
    for (const auto& r : rows) {
        // Sets the state by hand and lets one frame pass, as the buttons are brought into line by
        // the frame update and not by the change itself.
        game->m_state = r.state;
        Frames(1);
        EXPECT_EQ(game->BetBtn->interactable, r.bet) << static_cast<int>(r.state);
        EXPECT_EQ(game->BetBarBtn->interactable, r.bet) << static_cast<int>(r.state);
        EXPECT_EQ(game->StayBtn->dimmed, r.dimmed) << static_cast<int>(r.state);
        EXPECT_EQ(game->_HitBtn->dimmed, r.dimmed) << static_cast<int>(r.state);
        EXPECT_EQ(game->StayBtn->interactable, r.play) << static_cast<int>(r.state);
        EXPECT_EQ(game->_HitBtn->interactable, r.play) << static_cast<int>(r.state);
        EXPECT_EQ(game->_ResetBtn->interactable, r.deal) << static_cast<int>(r.state);
    }
    // In Invalid hit and stand only make their sounds.
    game->m_state = State::Invalid;
    game->HitBtn();
    game->StopBtn();
    EXPECT_EQ(game->m_state, State::Invalid);
    EXPECT_TRUE(game->m_player.empty());
}

TEST_F(BlackjackTableTest, EmptyWalletAndOversizedStakeAtTheDeal) {
    // With no coins the press deals nothing and points to the money instead, but it still adds to
    // the press count.
    wallet->RemoveCoins(1000);
    game->ResetBtn();
    EXPECT_TRUE(game->finger->activeSelf());
    EXPECT_TRUE(game->overlayMoney->activeSelf());
    EXPECT_EQ(game->m_state, State::Invalid);
    EXPECT_EQ(game->countClickPlay, 1);

    wallet->AddCoins(60);
    Frames(1);
    SetBet("500");
    // The stake is cut from 500 to the 60 coins there are, and the label shows it; the log keeps
    // the amount first asked for.
    game->ResetBtn();
    EXPECT_EQ(bar->BetTex->text, "60");
    EXPECT_TRUE(Debug::Contains("Bet: 500"));
}

TEST_F(BlackjackTableTest, TheTenthDealPressShowsTheAdvert) {
    SetBet("1");
    wallet->RemoveCoins(1000);
    // Three refused presses and the six deals below make nine, one short of the advert.
    for (int i = 0; i < 3; ++i) game->ResetBtn();  // refused presses count too
    wallet->AddCoins(1000);
    Frames(1);
    for (int i = 0; i < 6; ++i) {
        game->ResetBtn();
        // Leaves time for the hand to come into play at about 1.06 s; a press during the deal
        // would be refused.
        Seconds(1.2);
    }
    EXPECT_TRUE(AdvertSdk::Shown().empty());
    game->ResetBtn();
    ASSERT_EQ(AdvertSdk::Shown(), std::vector<std::string>{"video"});
    // The count starts again from zero once the advert has been shown.
    EXPECT_EQ(game->countClickPlay, 0);
}

TEST_F(BlackjackTableTest, SliderStopsAreSteppedInMagnitude) {
    struct Case {
        int balance;
        float value;
        const char* bet;
    };
    // The slider picks among the stops up to the balance, with the balance itself as the last one.
    // For 7 coins the stops are 1, 2, 5, 7, and half way is 0.5 * 3 = 1.5, which rounds up to
    // index 2, a bet of 5. For 1000 coins 0.5 * 11 = 5.5 goes to index 6, a bet of 50.
    const Case cases[] = {{1000, 0.5f, "50"}, {5, 0.5f, "2"}, {7, 0.5f, "5"}, {1000, 0, "1"}, {1000, 1, "1000"}};
    for (const auto& c : cases) {
        SetCoins(1000);
        wallet->RemoveCoins(1000 - c.balance);
        // Moves the slider elsewhere first, so the next line is a real change of value even when
        // the row before ended on the same position.
        bar->slider->SetValue(c.value == 0 ? 0.3f : 0);
        bar->slider->SetValue(c.value);
        EXPECT_EQ(bar->BetTex->text, c.bet) << c.balance << " x " << c.value;
        EXPECT_EQ(bar->inputField->text(), c.bet);
    }
}

TEST_F(BlackjackTableTest, TypedBetsAreHeldToTheBalance) {
    struct Case {
        const char* typed;
        const char* bet;
        float slider;
    };
    // Stops of 1000: 1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000.
    const Case cases[] = {{"0", "1", 0}, {"250", "250", 9 / 11.f}, {"5000", "1000", 1}, {"99999999999", "1000", 1}};
    // A typed bet is held between 1 and the balance, and the slider follows to the matching stop:
    // 250 is index 9 of 0 to 11, hence 9 / 11. A number too long for 32 bits ends at the balance
    // like any other large one.
    for (const auto& c : cases) {
        bar->inputField->SetTextAndEndEdit(c.typed);
        EXPECT_EQ(bar->BetTex->text, c.bet) << c.typed;
        EXPECT_NEAR(bar->slider->value(), c.slider, 1e-4f) << c.typed;
    }
    // Puts the text in silently and calls the handler by hand. Input that is not a number leaves
    // the bet as the last row set it, at 1000.
    bar->inputField->SetTextWithoutNotify("12x");
    bar->OnValueChangeInputField();
    EXPECT_EQ(bar->BetTex->text, "1000");
    Frames(1);
    EXPECT_EQ(bar->MoneyTex->text, "1000");
}

TEST_F(BlackjackTableTest, TheBarOpensAndShutsOnlyWithCoinsAndABet) {
    // A bet of zero keeps the bar shut; a vertical scale of 0 is its closed state.
    SetBet("0");
    bar->ClickBet();
    Seconds(0.4);
    EXPECT_EQ(bar->parentSlider->localScale.y, 0.f);
    SetBet("5000");
    // A leftover entry that differs from the bet: opening must overwrite it with the corrected
    // 1000, not take it as the new bet.
    bar->inputField->SetTextWithoutNotify("3");
    bar->ClickBet();
    Seconds(0.4);
    EXPECT_TRUE(bar->IsOpen());
    EXPECT_EQ(bar->BetTex->text, "1000");  // cut to the balance, slider at the full share
    EXPECT_NEAR(bar->slider->value(), 1, 1e-5f);
    EXPECT_EQ(bar->inputField->text(), "1000");
    // Dealing closes it.
    game->ResetBtn();
    Seconds(0.4);
    EXPECT_EQ(bar->parentSlider->localScale.y, 0.f);
    // Without coins the bar does not move.
    wallet->RemoveCoins(1000);
    SetBet("5");
    bar->ClickBet();
    Seconds(0.4);
    EXPECT_EQ(bar->parentSlider->localScale.y, 0.f);
}

TEST_F(BlackjackTableTest, FreeCoinVideoOnlyForAnEmptyWallet) {
    size_t sounds = SoundHistory::All().size();
    // One coin is left, which is enough to be turned down: the press gives the refusal sound, no
    // video starts and the flag stays at 0.
    wallet->RemoveCoins(999);
    menu->ShowRewardedVideo();
    EXPECT_EQ(SoundsSince(sounds), std::vector<std::string>{"DisactiveButtonSound"});
    EXPECT_EQ(FreeCoinRewardUI::isFreeAd, 0);
    EXPECT_TRUE(AdvertSdk::Shown().empty());
    wallet->RemoveCoins(1);
    menu->ShowRewardedVideo();
    // The flag is set along with the request for the video, before any reward has come.
    EXPECT_EQ(FreeCoinRewardUI::isFreeAd, 2);
    EXPECT_EQ(AdvertSdk::Shown(), std::vector<std::string>{"rewardedVideo"});
}

TEST_F(BlackjackTableTest, StartAnimationDealsThenClosesAnOpenBar) {
    auto* startObj = GameObject::Create("StartButton");
    // Stands in for the scene's start button with the states and triggers the menu uses. The
    // trigger names have to be the ones read back at the end of the test.
    menu->StartAnimator = ClipLibrary::AddShowHide(startObj, true);
    menu->StartAnimator->SetDefaultState("zoom out");
    menu->StartAnimator->AddTransition("", "zoom in").OnTrigger("On");
    menu->StartAnimator->AddTransition("", "zoom out").OnTrigger("Off");
    Seconds(0.5);
    menu->Show_Bar();
    Seconds(0.4);
    ASSERT_TRUE(bar->IsOpen());
    // One call does three things: it starts the deal at once, shuts the bet bar and shrinks the
    // button to nothing. HideAnimation brings the button back to full size.
    menu->StartAnimation();
    EXPECT_EQ(game->m_state, State::Resolving);
    Seconds(0.5);
    EXPECT_EQ(bar->parentSlider->localScale.y, 0.f);
    EXPECT_EQ(startObj->transform->localScale.x, 0.f);
    menu->HideAnimation();
    Seconds(0.5);
    EXPECT_NEAR(startObj->transform->localScale.x, 1, 1e-4f);
    menu->ResetAnimationParameters();
    EXPECT_FALSE(menu->StartAnimator->GetBool("On"));
    EXPECT_FALSE(menu->StartAnimator->GetBool("Off"));
}

// The bet is kept between visits and held to the balance on the way back; a damaged stored value is no bet.
TEST_F(BlackjackTableTest, TheBetIsRememberedBetweenVisits) {
    struct Case {
        int stored;
        int coins;
        const char* shown;
    };
    // The stored bet is cut to what the wallet holds, so 250 with 100 coins comes back as 100,
    // while zero and negative values come back as the smallest bet, 1.
    const Case cases[] = {{250, 1000, "250"}, {250, 100, "100"}, {0, 1000, "1"}, {-7, 1000, "1"}};
    for (const auto& c : cases) {
        Prefs::SetInt(SliderScriptBJ::kBetKey, c.stored);
        SetCoins(c.coins);
        // A second bar plays the next visit. It reads the stored bet when it starts in the coming
        // frame, so the preference, the coins and its label must be in place by then.
        auto* again = GameObject::Create("SliderPanel2")->AddComponent<SliderScriptBJ>();
        again->BetTex = MakeText(again->gameObject, "TxtBet");
        Frames(1);
        EXPECT_EQ(again->BetTex->text, c.shown) << c.stored << " stored, " << c.coins << " coins";
        // Gone before the next row, so that just one new bar at a time reads the preference.
        Destroy(again->gameObject);
        Frames(1);
    }
    SetCoins(1000);
    bar->inputField->contentType = InputField::ContentType::Digits;  // the sign never reaches the field
    bar->inputField->SetTextAndEndEdit("-40");
    EXPECT_EQ(bar->inputField->text(), "40");
    EXPECT_EQ(Prefs::GetInt(SliderScriptBJ::kBetKey), 40);
    // The bar opens with the slider where the bet is.
    bar->slider->SetValueWithoutNotify(0.9f);
    bar->inputField->SetTextWithoutNotify("");
    bar->ClickBet();
    // Bets between two stops get a position in proportion: 40 is 15 of the 25 coins from stop 5
    // (25) to stop 6 (50), so 5.6 / 11, about 0.509.
    EXPECT_NEAR(bar->slider->value(), (5 + 15 / 25.f) / 11, 1e-5f);  // 40: between the stops 25 and 50
}

TEST_F(BlackjackTableTest, MenuPopupFliesOutAndBack) {
    auto* popup = GameObject::Create("MenuPopup");
    popup->transform->SetPosition({960, 1600, 0});
    auto* target = GameObject::Create("MenuTarget");
    target->transform->SetPosition({960, 540, 0});
    menu->target = target->transform;
    menu->overlay = GameObject::Create("Overlay");
    menu->overlay->SetActive(false);
    size_t sounds = SoundHistory::All().size();
    // The same call serves both ways: the first press sends the popup to the target, the next one
    // returns it to where it started, at y = 1600.
    menu->Move(popup->transform);
    EXPECT_TRUE(menu->isOpen);
    EXPECT_TRUE(menu->overlay->activeSelf());
    Seconds(0.8);
    EXPECT_NEAR(popup->transform->position().y, 540, 1e-3f);
    menu->Move(popup->transform);
    EXPECT_TRUE(menu->isOpen);  // until the way back completes
    // The overlay goes as soon as the way back begins, while isOpen holds until the popup has
    // arrived; code that waits for the menu to be shut has to look at isOpen.
    EXPECT_FALSE(menu->overlay->activeSelf());
    Seconds(0.8);
    EXPECT_FALSE(menu->isOpen);
    EXPECT_NEAR(popup->transform->position().y, 1600, 1e-3f);
    EXPECT_EQ(SoundsSince(sounds), (std::vector<std::string>{"ClickBtn", "ClickBtn"}));
}

}  // namespace
}  // namespace q

namespace q {
namespace {

// The chips on the felt add up to the stake, largest first, and never more than the stack holds.
TEST(StakeChipsTest, ChipsAddUpToTheStakeLargestFirst) {
    struct Case {
        int32_t stake;
        std::vector<std::string> chips;
    };
    // Takes the largest chip that still fits, over and over: 40 is 25 and three fives, 1631 is one
    // of each kind. The stack ends at six chips, so 99999 shows six thousands and the rest goes
    // unshown. A stake of zero or less has no chips.
    const Case cases[] = {
        {0, {}},
        {-5, {}},
        {1, {"chip_1"}},
        {40, {"chip_25", "chip_5", "chip_5", "chip_5"}},
        {1631, {"chip_1000", "chip_500", "chip_100", "chip_25", "chip_5", "chip_1"}},
        {99999, {"chip_1000", "chip_1000", "chip_1000", "chip_1000", "chip_1000", "chip_1000"}},
    };
    for (const auto& c : cases) EXPECT_EQ(StakeChips::ChipsFor(c.stake), c.chips) << c.stake;
}

}  // namespace
}  // namespace q
