// The video poker table's behaviours on a small table without pictures: settlement, the round, the bet
// controls, the pay-table columns and the double-up game.
// Sections: the fixture (a small table) - settlement and the round - the bet buttons and free coins - the bet
// slider and typed bets - the pay-table columns - the double-up game - the free video and the menu popup - the
// scene data file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "audio/SoundController.h"
#include "casinomath/Deal.h"
#include "casinomath/Rng.h"
#include "engine/AudioSource.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "poker/CardDraw.h"
#include "poker/Common.h"
#include "poker/ControlBet.h"
#include "poker/DoubleUp.h"
#include "poker/HandEvaluator.h"
#include "poker/PokerData.h"
#include "poker/Reward.h"
#include "poker/RotateCard.h"
#include "poker/SliderScript.h"
#include "tests/support/TestFrame.h"

namespace fs = std::filesystem;

namespace q {
namespace {

void Frame() { test::StepFrame(); }

// Turns seconds into frames at 60 a second. The added half rounds to the nearest frame, so a
// product that floating point leaves just under a whole number does not lose one: 1.4 s is 84
// frames.
void RunFor(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) Frame();
}

// Creates a named child carrying a Text and returns the Text, so that a test can read the label
// straight from the script's field.
Text* MakeText(GameObject* parent, const std::string& name, const std::string& text = "") {
    auto* t = GameObject::Create(name, parent)->AddComponent<Text>();
    t->text = text;
    return t;
}

// Builds a table by hand for each test: a wallet, the four table scripts on one object, and plain
// objects for the parts they point to. Tests press buttons by calling the scripts' methods, let
// time pass with RunFor, and read the outcome from labels, sprites and the wallet.
class PokerTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        // The world, tweens, clock, random generator and sound history are shared by the whole
        // process, so each test starts by clearing what an earlier one may have left there.
        World::Clear();
        Tweens::KillAll();
        Time::Reset();
        // A fixed seed makes the deals of tests that queue no cards the same on every run.
        Random::Seed(7);
        SceneManager::Clear();
        SoundHistory::Clear();
        // The process id keeps test programs that run side by side from opening the same database.
        path =
            (fs::temp_directory_path() / ("quintaro-poker-test-" + std::to_string(::getpid()) + ".sqlite3")).string();
        // A file left by an aborted run with the same process id would bring its saved values into
        // this test.
        fs::remove(path);
        Prefs::Open(path);
        wallet = GameObject::Create("Wallet")->AddComponent<DataManager>();

        auto* table = GameObject::Create("Table");
        common = table->AddComponent<Common>();
        reward = table->AddComponent<Reward>();
        round = table->AddComponent<RotateCard>();
        doubleUp = table->AddComponent<DoubleUp>();
        // One multiplier per pay row, in the order of PayRow: index 0 is the royal flush at 800
        // and index 8 jacks or better at 1.
        common->valueOri = {800, 50, 25, 9, 6, 4, 3, 2, 1};
        for (auto& f : AllCardNames()) common->CARDS.push_back(f);
        common->overlay = GameObject::Create("Overlay", table);
        common->overlay->SetActive(false);
        common->overlayMoney = GameObject::Create("OverlayMoney", table);
        common->overlayMoney->SetActive(false);

        auto* cards = GameObject::Create("Cards", table);
        reward->parentCards = cards->transform;
        for (int n = 1; n <= 5; ++n) {
            GameObject::Create(std::to_string(n), cards)->AddComponent<Image>()->SetSprite("back");
            auto* tag = GameObject::Create("Hold" + std::to_string(n), table);
            // A tag of zero size stands for a card that is not held. The tags have no animation
            // here, so tests that hold a card set the full size themselves.
            tag->transform->localScale = {0, 0, 1};
            round->holds[static_cast<size_t>(n - 1)] = tag;
            // The buttons bear the same names 1 to 5 as the card slots and are stored in that
            // order, so holdButtons[n - 1] belongs to slot n.
            holdButtons.push_back(GameObject::Create(std::to_string(n), table));
        }
        reward->txtShowBet = MakeText(table, "TxtBet");
        reward->txtMoney = MakeText(table, "TxtMoney");
        reward->txtWin = MakeText(table, "TxtWin");
        round->TutText = MakeText(table, "TxtTut");
        round->DealBtn = GameObject::Create("BtnDeal", table);
        round->DrawBtn = GameObject::Create("BtnDraw", table);
        round->finger = GameObject::Create("Finger", table);
        // Hidden at the start, so that finding it active later proves that the table showed the
        // hint.
        round->finger->SetActive(false);
        round->txtTabDraw = GameObject::Create("TxtTabDraw", table);
        round->overlayBet = GameObject::Create("OverlayBet", table);

        doubleUp->doubleUpPanel = GameObject::Create("DoubleUpPanel", table);
        doubleUp->doubleUpPanel->SetActive(false);
        doubleUp->effectCard = GameObject::Create("CardGlow", table);
        doubleUp->txtTake = MakeText(table, "TxtTake");
        doubleUp->txtX2 = MakeText(table, "TxtX2");
        doubleUp->txtX4 = MakeText(table, "TxtX4");
        doubleUp->imgOpenDoubleUp = GameObject::Create("BtnOpenCard", table)->AddComponent<Image>();
        doubleUp->imgOpenDoubleUp->SetSprite("back");
        for (int i = 0; i < 5; ++i)
            doubleUp->cardDoubleUp[static_cast<size_t>(i)] =
                GameObject::Create("History" + std::to_string(i), table)->AddComponent<Image>();
        Frame();  // everything starts
    }
    void TearDown() override {
        World::Clear();
        Tweens::KillAll();
        Prefs::Close();
        fs::remove(path);
        // SQLite may keep these two side files next to a database in write-ahead mode. They go
        // after the close, together with the database itself.
        fs::remove(path + "-wal");
        fs::remove(path + "-shm");
    }

    // The wallet is changed by a difference, not set: going from 1000 to 30 adds -970.
    void SetCoins(int coins) { wallet->AddCoins(coins - wallet->Coins()); }
    std::string Bet() const { return reward->txtShowBet->text; }
    // Puts faces straight onto the slots without dealing, so no stake is taken and no card leaves
    // the deck. Result() then ranks what the slots show. The list must hold five names, since it
    // is indexed without a check.
    void ShowHand(const std::vector<std::string>& faces) {
        for (int n = 1; n <= 5; ++n)
            round->Slot(n)->GetComponent<Image>()->SetSprite(faces[static_cast<size_t>(n - 1)]);
    }
    // Reads the hand as the player sees it, in slot order; a card lying face down reads as "back".
    std::vector<std::string> Table() const {
        std::vector<std::string> out;
        for (int n = 1; n <= 5; ++n) out.push_back(round->Slot(n)->GetComponent<Image>()->spriteName());
        return out;
    }
    // A paying hand settled and its offer waiting.
    void WinStake(int stake) {
        // The bet is written straight into its label and nothing is taken for it. A stake of 10
        // therefore lifts a balance of 1000 to 1010, where a dealt round would only bring it back
        // to 1000.
        reward->txtShowBet->text = std::to_string(stake);
        ShowHand({"11_s", "11_h", "2_d", "5_c", "8_h"});  // jacks pay 1 per coin
        reward->Result();
        RunFor(1.4);
        // A failed ASSERT leaves this helper only. The calling test runs on, so its later failures
        // may stem from here.
        ASSERT_TRUE(reward->offerOpen);
    }

    std::string path;
    DataManager* wallet = nullptr;
    Common* common = nullptr;
    Reward* reward = nullptr;
    RotateCard* round = nullptr;
    DoubleUp* doubleUp = nullptr;
    std::vector<GameObject*> holdButtons;
};

TEST_F(PokerTableTest, SceneStartSetsTheSharedStateAndTheLabels) {
    // These static pointers are how the scripts find one another. They must point at the table
    // just built, not at one from an earlier test.
    EXPECT_EQ(Common::common, common);
    EXPECT_EQ(Reward::reward, reward);
    EXPECT_EQ(RotateCard::rotateCard, round);
    EXPECT_EQ(DoubleUp::doubleUp, doubleUp);
    EXPECT_EQ(Bet(), "1");
    EXPECT_EQ(reward->txtMoney->text, "1000");
    EXPECT_EQ(round->TutText->text, "WELCOME -TAP DEAL TO START!");
    EXPECT_EQ(round->st, StageDealAndDraw::deal);
}

TEST_F(PokerTableTest, SettlementPaysBetTimesTheRowMultiplier) {
    struct Case {
        std::vector<std::string> hand;
        int bet;
        const char* label;
        int win;
    };
    // The win is the bet times the row's multiplier: 2 x 800 = 1600 for the royal flush, 10 x 9 =
    // 90 for the full house. Both ace-low straights are here too, one suited and one mixed.
    const Case cases[] = {
        {{"10_h", "11_h", "12_h", "13_h", "14_h"}, 2, "ROYAL FLUSH", 1600},
        {{"9_c", "10_c", "11_c", "12_c", "13_c"}, 1, "STRAIGHT FLUSH", 50},
        {{"12_s", "12_h", "12_d", "4_c", "4_h"}, 10, "FULL HOUSE", 90},
        {{"14_s", "2_s", "3_s", "4_s", "5_s"}, 3, "STRAIGHT FLUSH", 150},
        {{"14_c", "2_d", "3_h", "4_s", "5_c"}, 3, "STRAIGHT", 12},
        {{"7_s", "2_h", "7_d", "9_c", "7_h"}, 5, "THREE OF A KIND", 15},
        {{"11_s", "3_h", "11_d", "5_c", "8_h"}, 0, "JACKS OR BETTER", 0},  // still offers the double-up
    };
    int paid = 0;
    for (const auto& c : cases) {
        SetCoins(5000);
        reward->txtShowBet->text = std::to_string(c.bet);
        ShowHand(c.hand);
        reward->Result();
        // Result() adds the win and does not touch the stake, which Draw() takes when the round
        // starts. A bet of 0 therefore leaves the 5000 as they are.
        EXPECT_EQ(wallet->Coins(), 5000 + c.win) << c.label;
        EXPECT_EQ(reward->txtWin->text, std::string(c.label) + "\n+" + std::to_string(c.win));
        EXPECT_EQ(round->TutText->text, std::string(c.label) + " - YOU WIN " + std::to_string(c.win) + "!");
        EXPECT_EQ(reward->valueRewardOri, c.win);
        EXPECT_EQ(doubleUp->txtTake->text, std::to_string(c.win));
        EXPECT_TRUE(common->overlay->activeSelf());
        paid += c.win;
        // moneyShow is a running total of wins rather than a balance: it stands at 1650 after the
        // first two hands, although SetCoins puts the wallet back to 5000 each time.
        EXPECT_EQ(reward->moneyShow, paid);
        EXPECT_FALSE(reward->offerOpen);
        RunFor(1.4);  // banner 1 s, then the offer 0.3 s later
        EXPECT_TRUE(reward->offerOpen) << c.label;
        // The offer is answered and its delayed steps are given time to finish, so that nothing
        // from this hand runs into the next case.
        doubleUp->CloseDoubleUp();
        RunFor(4.0);
    }
}

TEST_F(PokerTableTest, ALosingHandResetsTheTableAndRefillsTheHint) {
    SetCoins(0);
    reward->txtShowBet->text = "5";
    // Set to the stage after a draw, so that the check for deal below shows that the loss itself
    // moved it on.
    round->st = StageDealAndDraw::end;
    ShowHand({"10_s", "10_h", "2_d", "5_c", "8_h"});  // tens pay nothing
    reward->Result();
    EXPECT_EQ(wallet->Coins(), 0);
    // With an empty wallet the label falls back to the smallest bet, 1, and not to the balance of
    // 0.
    EXPECT_EQ(Bet(), "1");
    EXPECT_EQ(reward->txtWin->text, "");
    EXPECT_EQ(round->TutText->text, "NO WIN - BETTER LUCK NEXT TIME!!!");
    // The next deal can start at once; the hand stays face up until it does.
    EXPECT_EQ(round->st, StageDealAndDraw::deal);
    RunFor(1.1);
    // The two checks bracket the delay: nothing after 1.1 s, the finger and the overlay after 1.3
    // s.
    EXPECT_FALSE(round->finger->activeSelf());
    RunFor(0.2);  // 1.2 s after the result
    EXPECT_TRUE(round->finger->activeSelf());
    EXPECT_TRUE(common->overlayMoney->activeSelf());
    RunFor(4.0);
    EXPECT_EQ(Table(), (std::vector<std::string>{"10_s", "10_h", "2_d", "5_c", "8_h"}));
    EXPECT_FALSE(reward->offerOpen);
}

TEST_F(PokerTableTest, ALossLowersABetTheBalanceNoLongerCovers) {
    SetCoins(30);
    reward->txtShowBet->text = "40";
    ShowHand({"2_s", "4_h", "8_d", "11_c", "13_h"});
    reward->Result();
    EXPECT_EQ(Bet(), "30");
}

TEST_F(PokerTableTest, ARoundDealsTakesTheStakeAndReadsTheDrawnHand) {
    SetCoins(60);
    reward->txtShowBet->text = "100";
    // The first five cards are dealt in slot order. The sixth waits in the queue for the one slot
    // that is not held.
    CardDraw::QueueNext({"12_s", "12_h", "12_d", "4_c", "9_h", "4_h"});
    // The typed 100 is first cut to the 60 coins there are. That is more than a tenth of the
    // balance, so this press only announces the stake and leaves coins and stage alone.
    round->Draw();  // the whole balance: shown first, dealt on the second press
    EXPECT_EQ(Bet(), "60");
    EXPECT_EQ(wallet->Coins(), 60);
    EXPECT_EQ(round->TutText->text, "BET 60 OF 60 COINS - TAP DEAL AGAIN!");
    EXPECT_EQ(round->st, StageDealAndDraw::deal);
    round->Draw();
    EXPECT_EQ(wallet->Coins(), 0);
    EXPECT_EQ(round->TutText->text, "TAP CARDS TO HOLD. PRESS DRAW TO SHOW RESULT!");
    EXPECT_FALSE(round->DealBtn->activeSelf());
    EXPECT_TRUE(round->DrawBtn->activeSelf());
    EXPECT_TRUE(round->overlayBet->activeSelf());
    EXPECT_EQ(round->st, StageDealAndDraw::inprocess);
    // A hold during the deal has to be ignored, because the cards are still turning.
    round->Hold(holdButtons[0]);  // before the draw stage: nothing is held
    EXPECT_TRUE(Common::holdList.empty());
    RunFor(2.7);
    EXPECT_EQ(round->st, StageDealAndDraw::draw);
    RunFor(2.0);
    EXPECT_EQ(Table(), (std::vector<std::string>{"12_s", "12_h", "12_d", "4_c", "9_h"}));
    for (int n : {1, 2, 3, 4}) {
        round->Hold(holdButtons[static_cast<size_t>(n - 1)]);
        round->holds[static_cast<size_t>(n - 1)]->transform->localScale = {1, 1, 1};  // the tag's clip
    }
    EXPECT_EQ(Common::holdList, (std::vector<int>{1, 2, 3, 4}));
    round->Draw();
    EXPECT_EQ(round->TutText->text, "SHOW RESULT- GOOD LUCK!");
    // The slot to be replaced turns its back at once; the other four keep their faces.
    EXPECT_EQ(Table()[4], "back");
    // One card is drawn, so the result comes after 0.4 x 1 + 1 = 1.4 s. The extra 0.05 s is three
    // frames of margin.
    RunFor(1.4 + 0.05);  // timeDelay x 1 + 1 s
    EXPECT_EQ(round->st, StageDealAndDraw::end);
    EXPECT_EQ(Table()[4], "4_h");
    // The stake emptied the wallet, so the balance is the win alone: 60 x 9 = 540.
    EXPECT_EQ(wallet->Coins(), 60 * 9);
    EXPECT_EQ(round->TutText->text, "FULL HOUSE - YOU WIN 540!");
}

// Leaving mid-hand finishes it as DRAW would, at whatever point the player leaves, and pays it once.
TEST_F(PokerTableTest, LeavingMidHandDrawsWithTheHoldsAndPays) {
    struct Case {
        const char* what;
        double dealtFor;   // seconds after DEAL
        bool holdAndDraw;  // queens held, DRAW pressed, left 0.2 s later
        std::vector<std::string> table;
        int coins;
    };
    // Both cases start from 100 coins and stake 10. The first hand pays nothing and leaves 90; the
    // second is a full house and adds 10 x 9, giving 180.
    const Case cases[] = {
        // Still dealing: every card is drawn anew (nothing can be held yet).
        {"mid-deal", 0.3, false, {"2_s", "7_h", "9_d", "12_c", "4_s"}, 90},
        // Mid-draw: the held queens stay, the cards already turned keep their faces, the rest are drawn.
        {"mid-draw", 3.0, true, {"12_s", "12_h", "12_d", "4_c", "4_h"}, 180},
    };
    for (const auto& c : cases) {
        SetCoins(100);
        round->st = StageDealAndDraw::deal;
        // Ten is exactly a tenth of 100, so a single press deals and no second one is needed.
        reward->txtShowBet->text = "10";
        // Five cards for the deal, then three for the slots that are free when the two queens are
        // held.
        CardDraw::QueueNext({"12_s", "12_h", "3_d", "7_c", "9_h", "12_d", "4_c", "4_h"});
        round->Draw();
        RunFor(c.dealtFor);
        if (c.holdAndDraw) {
            for (int n : {1, 2}) {
                round->Hold(holdButtons[static_cast<size_t>(n - 1)]);
                round->holds[static_cast<size_t>(n - 1)]->transform->localScale = {1, 1, 1};
            }
            round->Draw();
            RunFor(0.2);
        } else {
            // The hand finished on leaving is exactly these five, with none of the cards still
            // waiting from the first queue among them.
            CardDraw::QueueNext({"2_s", "7_h", "9_d", "12_c", "4_s"});
        }
        // Without a round in progress FinishForLeave would have nothing to finish and the checks
        // after it would prove nothing.
        ASSERT_TRUE(round->RoundUnderWay()) << c.what;
        round->FinishForLeave();
        EXPECT_FALSE(round->RoundUnderWay()) << c.what;
        EXPECT_EQ(Table(), c.table) << c.what;
        EXPECT_EQ(wallet->Coins(), c.coins) << c.what;
        // The timers of the interrupted turn may still fire. They must neither change a face nor
        // pay the hand a second time.
        RunFor(5.0);  // the turns still in flight change nothing
        EXPECT_EQ(Table(), c.table) << c.what;
        EXPECT_EQ(wallet->Coins(), c.coins) << c.what;
        EXPECT_TRUE(round->CardsLanded()) << c.what;
    }
}

TEST_F(PokerTableTest, TenCardsOfARoundAreAllDifferent) {
    SetCoins(1000);
    // The bet is 1 of 1000 coins, so it deals at once. With nothing held, the second press
    // replaces all five cards.
    round->Draw();
    RunFor(5.0);
    std::set<std::string> seen;
    for (auto& c : Table()) seen.insert(c);
    round->Draw();
    RunFor(3.5);
    for (auto& c : Table()) seen.insert(c);
    // The set merges equal names, so ten entries mean that no card of the deal came back in the
    // draw.
    EXPECT_EQ(seen.size(), 10u);
    // cardsOut holds the cards still in the deck: 52 less the ten that were used.
    EXPECT_EQ(Common::cardsOut.size(), 42u);
}

// The fairness suite deals video poker as this table does: five cards from a fresh deck in slot order, then
// one for each slot not held, in slot order, each taken uniformly from the cards left. Same seed, same cards.
TEST_F(PokerTableTest, TheTableDealsAndDrawsAsTheFairnessSuiteDoes) {
    SetCoins(1000);
    for (uint64_t seed : {3u, 8u}) {
        // Seeded directly before the deal, so that the first random number goes to the first card.
        // Any other use of the generator during the round would shift the cards that follow and
        // break the comparison.
        Random::Seed(seed);
        round->Draw();
        RunFor(5.0);
        const auto dealt = Table();
        for (int n : {2, 4}) {
            round->Hold(holdButtons[static_cast<size_t>(n - 1)]);
            round->holds[static_cast<size_t>(n - 1)]->transform->localScale = {1, 1, 1};  // the tag's clip
        }
        round->Draw();
        RunFor(3.5);
        const auto drawn = Table();

        // A second generator with the same seed replays the round outside the table. TakeAtRandom
        // removes the card it returns, so the deck shrinks as it does on the table, and CARDS must
        // be in the same order.
        cm::Rng rng(seed);
        auto below = [&rng](uint32_t n) { return rng.Below(n); };
        std::vector<std::string> deck = common->CARDS, hand;
        for (int k = 0; k < 5; ++k) hand.push_back(cm::TakeAtRandom(deck, below));
        EXPECT_EQ(dealt, hand) << seed;
        // Slots 2 and 4 are held, which leaves the indices 0, 2 and 4 to be replaced, from left to
        // right.
        for (int k : {0, 2, 4}) hand[static_cast<size_t>(k)] = cm::TakeAtRandom(deck, below);
        EXPECT_EQ(drawn, hand) << seed;

        // Brings the table back to the deal stage before the next seed. The tags are shrunk by
        // hand, or slots 2 and 4 would still look held.
        round->Reset();
        for (auto* tag : round->holds) tag->transform->localScale = {0, 0, 1};
        RunFor(3.0);
        ASSERT_EQ(round->st, StageDealAndDraw::deal);
    }
}

TEST_F(PokerTableTest, ADealWithoutCoinsOnlyShowsTheHint) {
    SetCoins(0);
    reward->txtShowBet->text = "7";
    round->Draw();
    EXPECT_EQ(round->st, StageDealAndDraw::deal);
    EXPECT_EQ(Bet(), "1");
    // Here the hint comes with the press itself, without the delay that follows a lost hand.
    EXPECT_TRUE(round->finger->activeSelf());
    EXPECT_EQ(round->TutText->text, "WELCOME -TAP DEAL TO START!");
    RunFor(1.0);
    // A second later the backs still lie there, so the refused press started no deal.
    EXPECT_EQ(Table(), std::vector<std::string>(5, "back"));
}

TEST_F(PokerTableTest, AllFiveHeldGiveTheResultOneSecondAfterTheDraw) {
    SetCoins(100);
    round->Draw();
    RunFor(4.7);
    auto dealt = Table();
    for (int n = 1; n <= 5; ++n) {
        round->Hold(holdButtons[static_cast<size_t>(n - 1)]);
        round->holds[static_cast<size_t>(n - 1)]->transform->localScale = {1, 1, 1};
    }
    round->Draw();
    // With no card to draw, the wait is 0.4 x 0 + 1 = 1 s. The checks stand at 0.95 s and 1.05 s,
    // three frames to either side.
    RunFor(0.95);
    EXPECT_EQ(round->st, StageDealAndDraw::inprocess);
    RunFor(0.1);
    EXPECT_NE(round->st, StageDealAndDraw::inprocess);  // settled: "end" for a win, "deal" again for a loss
    EXPECT_NE(round->TutText->text, "SHOW RESULT- GOOD LUCK!");
    // The hand that was settled must be the one that was dealt, with no card replaced.
    EXPECT_EQ(Table(), dealt);
}

TEST_F(PokerTableTest, EveryEleventhDealCountsTowardsTheAdvert) {
    SetCoins(100000);
    std::vector<int> counts;
    for (int deal = 1; deal <= 21; ++deal) {
        // The stage is set back and the routines are stopped in each pass, so that 21 deals can be
        // started in a row without playing the rounds out.
        round->st = StageDealAndDraw::deal;
        round->Draw();
        counts.push_back(round->countClickDraw);
        round->StopAllRoutines();
    }
    // The counter reaches 10 on the 10th deal and starts over (with the advert) on the 11th and the 21st.
    EXPECT_EQ(counts[9], 10);
    EXPECT_EQ(counts[10], 1);
    EXPECT_EQ(counts[19], 10);
    EXPECT_EQ(counts[20], 1);
}

TEST_F(PokerTableTest, StepButtonsClampToTheBalanceAndOnlyActWhileDealing) {
    SetCoins(500);
    reward->DownBet();
    EXPECT_EQ(Bet(), "1");
    reward->UpBet();
    EXPECT_EQ(Bet(), "2");
    reward->MaxBet();
    EXPECT_EQ(Bet(), "500");
    reward->UpBet();
    EXPECT_EQ(Bet(), "500");
    SetCoins(0);
    // MAX on an empty wallet gives 1, not the balance of 0.
    reward->MaxBet();
    EXPECT_EQ(Bet(), "1");
    reward->UpBet();  // the lower bound is tested first, so the balance wins
    EXPECT_EQ(Bet(), "0");
    SetCoins(INT_MAX);
    reward->txtShowBet->text = std::to_string(INT_MAX);
    // One more than INT_MAX has to be computed in 64 bits; in 32 bits the sum would overflow
    // before it could be clamped.
    reward->UpBet();
    EXPECT_EQ(Bet(), std::to_string(INT_MAX));
    // Once the cards are dealt the stake is paid, so the bet buttons must leave the label as it
    // is.
    round->st = StageDealAndDraw::draw;
    reward->DownBet();
    reward->MaxBet();
    EXPECT_EQ(Bet(), std::to_string(INT_MAX));
}

TEST_F(PokerTableTest, FreeCoinsOnlyWhenTheBalanceCannotCoverTheBet) {
    SetCoins(30);
    reward->txtShowBet->text = "40";
    round->finger->SetActive(true);
    reward->GetMoreCoin();
    // The gift is 50 to 99 coins on top of the 30 already there, hence 80 to 129. The amount is
    // random, so only its bounds are tested.
    EXPECT_GE(wallet->Coins(), 80);
    EXPECT_LE(wallet->Coins(), 129);
    EXPECT_FALSE(round->finger->activeSelf());
    // A balance equal to the bet covers it, and nothing is given.
    SetCoins(40);
    reward->GetMoreCoin();
    EXPECT_EQ(wallet->Coins(), 40);
    SetCoins(0);
    round->st = StageDealAndDraw::inprocess;  // cards turning: even a finished video pays nothing
    reward->GetMoreCoin();
    EXPECT_EQ(wallet->Coins(), 0);
    round->st = StageDealAndDraw::deal;
    reward->GetMoreCoin();
    EXPECT_GE(wallet->Coins(), 50);
    EXPECT_LE(wallet->Coins(), 99);
}

// Adds the bet slider, its typed field and the panel to the table. The slider and the field both
// change the same bet label and are kept in step with it.
class PokerSliderTest : public PokerTableTest {
protected:
    void SetUp() override {
        PokerTableTest::SetUp();
        auto* obj = GameObject::Create("SliderBet");
        slider = obj->AddComponent<Slider>();
        script = obj->AddComponent<SliderScript>();
        field = GameObject::Create("InputBetAmount")->AddComponent<InputField>();
        field->contentType = InputField::ContentType::IntegerNumber;
        script->inputField = field;
        script->parentSlider = GameObject::Create("SliderPanel")->transform;
        // No height means that the panel is folded shut.
        script->parentSlider->localScale = {1, 0, 1};
        // The base class ran its frame before these objects existed. This one starts them, after
        // the script's references have been filled in.
        Frame();
    }
    Slider* slider = nullptr;
    SliderScript* script = nullptr;
    InputField* field = nullptr;
};

TEST_F(PokerSliderTest, TheSliderStopsAtSteppedAmountsAndWritesPlainDigits) {
    SetCoins(5);
    slider->SetValue(0.5f);
    EXPECT_EQ(Bet(), "2");  // stops 1, 2, 5
    SetCoins(7);
    // The slider already stands at 0.5 from the first check. Moving it away makes the next line a
    // real change. There are 4 stops for 7 coins, and 0.5 x 3 = 1.5 rounds to stop 2, which is 5.
    slider->SetValue(0.25f);
    slider->SetValue(0.5f);
    EXPECT_EQ(Bet(), "5");  // stops 1, 2, 5, 7
    EXPECT_EQ(field->text(), "5");
    SetCoins(1000);
    // A balance of 1000 has 12 stops. 0.4 x 11 = 4.4 rounds to stop 4, which is 20.
    slider->SetValue(0.4f);
    EXPECT_EQ(Bet(), "20");  // the middle of the slider is a modest bet, not half the balance
    slider->SetValue(0.f);
    EXPECT_EQ(Bet(), "1");
    // One notch of the wheel is one stop.
    slider->OnScroll(1);
    EXPECT_EQ(Bet(), "2");
    // Three notches down from the second stop would pass the end, so the slider rests on the
    // first.
    slider->OnScroll(-3);
    EXPECT_EQ(Bet(), "1");
    SetCoins(INT_MAX);
    slider->SetValue(1.f);
    EXPECT_EQ(Bet(), std::to_string(INT_MAX));
}

TEST_F(PokerSliderTest, TypedAmountsAreClampedAndGarbageKeepsTheBet) {
    SetCoins(250);
    field->SetTextAndEndEdit("1000");
    EXPECT_EQ(Bet(), "250");
    EXPECT_EQ(field->text(), "250");
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    // Zero is a readable number and is raised to 1, unlike the unreadable texts below, which leave
    // the bet alone.
    field->SetTextAndEndEdit("0");
    EXPECT_EQ(Bet(), "1");
    reward->txtShowBet->text = "17";
    for (const char* bad : {"garbage", "-5", "12abc", "99999999999", ""}) {
        // The handler is called directly, so it gets the text exactly as listed, without passing
        // through the field. 99999999999 consists of digits but does not fit the bet's type.
        script->OnValueChangeInputField(bad);
        EXPECT_EQ(Bet(), "17") << bad;
        EXPECT_EQ(field->text(), "17") << bad;
    }
}

TEST_F(PokerSliderTest, ThePanelOpensOnlyWhileDealingWithCoins) {
    SetCoins(0);
    script->ClickBet();  // no animator here: a refused press would not even look for one
    SetCoins(100);
    reward->txtShowBet->text = "33";
    // Changes the field without telling the script, so the bet stays at 33 and the two differ
    // until the panel opens.
    field->SetTextWithoutNotify("5");
    script->ClickBet();
    EXPECT_EQ(field->text(), "33");
    // The 8 stops up to 100 have 7 gaps. 33 lies 8 / 25 of the way from stop 5 (25) to stop 6
    // (50), so the slider stands at 5.32 / 7 = 0.76, between two stops.
    EXPECT_NEAR(slider->value(), (5 + 8 / 25.0) / 7, 1e-6);  // between the stops 25 and 50 of 1 ... 100
}

// Adds the five pay-table columns and the coin-level field they follow. A column multiplies the
// nine base values by its own number of coins, and one column is lit to mark the current level.
class PokerColumnsTest : public PokerTableTest {
protected:
    void SetUp() override {
        PokerTableTest::SetUp();
        field = GameObject::Create("InputCoinLevel")->AddComponent<InputField>();
        field->SetTextWithoutNotify("1$");
        for (int c = 0; c < 5; ++c) {
            auto* obj = GameObject::Create("Column" + std::to_string(c + 1));
            auto* col = obj->AddComponent<ControlBet>();
            col->order = c;
            col->mainInputField = field;
            col->overlay = GameObject::Create("Lit", obj);
            col->overlay->SetActive(c == 0);
            // The cells start as the bare multipliers from top row to bottom, so listText[0] is
            // the royal flush and listText[8] jacks or better.
            for (int i = 0; i < kPayRows; ++i)
                col->listText.push_back(
                    MakeText(obj, "Cell", std::to_string(common->valueOri[static_cast<size_t>(i)])));
            cols.push_back(col);
        }
        GameObject::Create("CoinField")->AddComponent<InputBet>()->mainInputField = field;
        Frame();
    }
    // Coins each column shows, read from its jacks-or-better cell (multiplier 1 per coin).
    std::vector<std::string> Coins() const {
        std::vector<std::string> out;
        for (auto* c : cols) out.push_back(c->listText[8]->text);
        return out;
    }
    // Returns the index of the lit column, or -2 when none or more than one is lit, so a forgotten
    // highlight fails the comparison.
    int Lit() const {
        int lit = -1, n = 0;
        for (auto* c : cols) {
            if (c->overlay->activeSelf()) {
                lit = c->order;
                ++n;
            }
        }
        return n == 1 ? lit : -2;
    }
    InputField* field = nullptr;
    std::vector<ControlBet*> cols;
};

TEST_F(PokerColumnsTest, ColumnsFollowTheCoinLevel) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Coins(), (V{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(cols[4]->listText[0]->text, "4000");
    // Level 3 lies within the columns 1 to 5, so their values stay and the light moves.
    // countNumberBet counts from 0 and becomes 2.
    field->SetTextAndEndEdit("3");
    EXPECT_EQ(Common::countNumberBet, 2);
    EXPECT_EQ(Lit(), 2);
    EXPECT_EQ(Coins(), (V{"1", "2", "3", "4", "5"}));
    RunFor(0.25);
    EXPECT_EQ(field->text(), "3");
    // A level beyond the fifth column shifts the whole row so that it comes last: 7 gives 3 to 7.
    // Its royal flush then shows 800 x 7 = 5600.
    field->SetTextAndEndEdit("7");
    EXPECT_EQ(Coins(), (V{"3", "4", "5", "6", "7"}));
    EXPECT_EQ(Lit(), 4);
    EXPECT_EQ(cols[4]->listText[0]->text, "5600");
    // Five fits the unshifted row again, so the columns return to 1 to 5 with the last one still
    // lit.
    field->SetTextAndEndEdit("5");
    EXPECT_EQ(Coins(), (V{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Lit(), 4);
    RunFor(0.25);
    // A refused entry must restore the field to "5" and leave both the level and the columns
    // alone.
    for (const char* refused : {"0", "-2", "abc", "5$"}) {
        field->SetTextAndEndEdit(refused);
        RunFor(0.25);
        EXPECT_EQ(Common::countNumberBet, 4) << refused;
        EXPECT_EQ(field->text(), "5") << refused;
        EXPECT_EQ(Coins(), (V{"1", "2", "3", "4", "5"}));
    }
}

TEST_F(PokerTableTest, DoubleUpPrizesGrowByColourAndSuit) {
    SetCoins(1000);
    WinStake(10);
    EXPECT_EQ(wallet->Coins(), 1010);
    doubleUp->OpenDoubleUpPanel();
    EXPECT_EQ(wallet->Coins(), 1000);  // the win is back in play
    EXPECT_TRUE(doubleUp->doubleUpPanel->activeSelf());
    EXPECT_FALSE(common->overlay->activeSelf());
    // The first card pays the stake of 10 twice for the right colour and four times for the right
    // suit.
    EXPECT_EQ(doubleUp->txtX2->text, "20");
    EXPECT_EQ(doubleUp->txtX4->text, "40");

    // The 9 of spades is there for a third card that must not be opened, since no pick is made for
    // it.
    CardDraw::QueueNext({"7_h", "2_d", "9_s"});
    doubleUp->Red();
    doubleUp->OpenCard();
    EXPECT_EQ(doubleUp->sumDoubleWin, 20);
    EXPECT_EQ(doubleUp->txtTake->text, "20");
    // The labels now show what the second card would bring, reckoned from the stake: 10 x 2^2 and
    // 10 x 4^2 would be 40 and 160, but after a red pick the quoted suit prize is 80.
    EXPECT_EQ(doubleUp->txtX2->text, "40");
    EXPECT_EQ(doubleUp->txtX4->text, "80");
    EXPECT_EQ(reward->txtWin->text, "+20");
    EXPECT_EQ(doubleUp->imgOpenDoubleUp->spriteName(), "7_h");
    EXPECT_TRUE(doubleUp->cardDoubleUp[0]->gameObject->activeSelf());
    EXPECT_EQ(doubleUp->cardDoubleUp[0]->spriteName(), "Heart");
    doubleUp->Diamond();
    doubleUp->OpenCard();  // the card still shows its face: nothing turns, the pick waits
    EXPECT_EQ(doubleUp->count, 1);
    RunFor(2.6);
    // The diamond picked while the first card was still showing counts for this card, which is the
    // 2 of diamonds.
    doubleUp->OpenCard();
    EXPECT_EQ(doubleUp->count, 2);
    EXPECT_EQ(doubleUp->sumDoubleWin, 160);  // stake x 4^2, whatever the first pick was
    RunFor(2.6);
    doubleUp->OpenCard();  // the pick was used up with the card
    EXPECT_EQ(doubleUp->count, 2);
    doubleUp->Take();
    doubleUp->Take();  // a second press pays nothing more
    // The win of 10 left the wallet when the panel opened, so the 160 are added to 1000.
    EXPECT_EQ(wallet->Coins(), 1160);
    RunFor(0.3);
    EXPECT_FALSE(doubleUp->doubleUpPanel->activeSelf());
    EXPECT_EQ(reward->rewardRule, RewardRule::NONE);
    EXPECT_EQ(doubleUp->count, 0);
    EXPECT_FALSE(doubleUp->cardDoubleUp[0]->gameObject->activeSelf());
    EXPECT_EQ(round->st, StageDealAndDraw::deal);  // the table is ready as the panel goes
    EXPECT_EQ(round->TutText->text, "DOUBLE UP - YOU WIN 160!");
}

TEST_F(PokerTableTest, AWrongPickLosesTheStakeAndClosesThePanel) {
    SetCoins(1000);
    WinStake(10);
    doubleUp->OpenDoubleUpPanel();
    // The 5 of spades has the colour of a club but not the suit. A suit pick needs the exact suit,
    // so this loses.
    CardDraw::QueueNext({"5_s"});
    doubleUp->Club();
    doubleUp->OpenCard();
    EXPECT_EQ(reward->txtWin->text, "You lose");
    EXPECT_EQ(doubleUp->txtTake->text, "LOST");
    doubleUp->Take();  // nothing to take
    // The stake left the wallet when the game opened, so losing takes nothing more.
    EXPECT_EQ(wallet->Coins(), 1000);
    // The lost card stays in view for a moment: the panel is still there after 1.5 s and gone
    // after 1.7 s.
    RunFor(1.5);
    EXPECT_TRUE(doubleUp->doubleUpPanel->activeSelf());
    RunFor(0.2);
    EXPECT_FALSE(doubleUp->doubleUpPanel->activeSelf());
    EXPECT_EQ(wallet->Coins(), 1000);
    EXPECT_FALSE(reward->offerOpen);  // the lose banner never offers a game
}

TEST_F(PokerTableTest, TakingAtOnceReturnsTheStakeOnce) {
    SetCoins(1000);
    WinStake(10);
    doubleUp->OpenDoubleUpPanel();
    doubleUp->OpenDoubleUpPanel();  // a double press takes the stake once
    EXPECT_EQ(wallet->Coins(), 1000);
    // Before any card is opened, the amount to take is the stake itself, so the 10 coins come
    // back.
    doubleUp->Take();
    doubleUp->Take();
    EXPECT_EQ(wallet->Coins(), 1010);
    // Long enough for the banner and any delayed offer to run out, so the same win cannot be
    // offered again.
    RunFor(5.0);
    EXPECT_FALSE(reward->offerOpen);
    doubleUp->CloseDoubleUp();  // a late decline changes nothing
    EXPECT_EQ(wallet->Coins(), 1010);
}

TEST_F(PokerTableTest, FiveRightColoursPayThirtyTwoTimesAndNoSixthCard) {
    SetCoins(1000);
    WinStake(10);
    doubleUp->OpenDoubleUpPanel();
    // Five black cards to win with, and a sixth that has to stay unopened.
    CardDraw::QueueNext({"2_s", "3_c", "4_s", "5_c", "6_s", "7_s"});
    for (int k = 1; k <= 5; ++k) {
        doubleUp->Black();
        doubleUp->OpenCard();
        // The prize doubles from the stake of 10 with each card: 20, 40, 80, 160, 320.
        EXPECT_EQ(doubleUp->sumDoubleWin, 10 << k);
        // The card needs this time to turn its back again. Until then OpenCard does nothing.
        RunFor(2.6);
    }
    doubleUp->Black();
    doubleUp->OpenCard();
    EXPECT_EQ(doubleUp->count, 5);
    EXPECT_EQ(doubleUp->sumDoubleWin, 320);
    // The sixth pick turned no card, although a black one was waiting in the queue.
    EXPECT_EQ(doubleUp->imgOpenDoubleUp->spriteName(), "back");
    doubleUp->Take();
    EXPECT_EQ(wallet->Coins(), 1320);
}

TEST_F(PokerTableTest, DecliningKeepsTheWinAndResetsTheTable) {
    SetCoins(1000);
    round->st = StageDealAndDraw::end;
    WinStake(10);
    doubleUp->CloseDoubleUp();
    // The repeated decline, like the late attempt to open the game, must neither move coins nor
    // reopen the offer.
    doubleUp->CloseDoubleUp();
    doubleUp->OpenDoubleUpPanel();  // the offer has been answered
    EXPECT_EQ(wallet->Coins(), 1010);
    EXPECT_FALSE(doubleUp->doubleUpPanel->activeSelf());
    EXPECT_EQ(round->st, StageDealAndDraw::deal);  // the next deal may start at once
}

TEST_F(PokerTableTest, DoubleUpPrizesSaturate) {
    SetCoins(0);
    // Half of INT_MAX is 1073741823. Four times that is 4294967292, too much for an int, so the
    // prizes stop at INT_MAX instead of turning negative.
    WinStake(INT_MAX / 2);
    doubleUp->OpenDoubleUpPanel();
    EXPECT_EQ(doubleUp->txtX4->text, std::to_string(INT_MAX));
    CardDraw::QueueNext({"9_h"});
    doubleUp->Heart();
    doubleUp->OpenCard();
    EXPECT_EQ(doubleUp->sumDoubleWin, INT_MAX);
    EXPECT_EQ(doubleUp->txtX2->text, std::to_string(INT_MAX));
}

TEST_F(PokerTableTest, TheFreeVideoButtonRefusesWhileCoinsRemain) {
    GameObject::Create("Sound")->AddComponent<SoundController>();
    // Gives the name of the latest sound, or an empty text when none was played, so that back() is
    // not called on an empty history.
    auto last = [] { return SoundHistory::All().empty() ? std::string() : SoundHistory::All().back().name; };
    SetCoins(1);
    common->ShowRewardedVideo();
    EXPECT_EQ(last(), "DisactiveButtonSound");
    SetCoins(0);
    common->ShowRewardedVideo();
    EXPECT_EQ(last(), "ClickBtn");
    SetCoins(-5);
    // The call before this one also ended in ClickBtn. Clearing the history makes sure that the
    // sound found below belongs to the negative balance.
    SoundHistory::Clear();
    common->ShowRewardedVideo();
    EXPECT_EQ(last(), "ClickBtn");

    auto* shown = GameObject::Create("Hint");
    SoundHistory::Clear();
    common->OnOff(shown);
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_EQ(last(), "ClickBtn");
    SoundHistory::Clear();
    common->OnOff(shown);  // already hidden: nothing, not even the click
    EXPECT_TRUE(SoundHistory::All().empty());

    Debug::ClearCapture();
    common->IncreaseCount();
    common->IncreaseCount();
    // The counter is static, so the expected 2 relies on a new table starting it at 0, even after
    // tests that set another level.
    EXPECT_EQ(Common::countNumberBet, 2);
    EXPECT_TRUE(Debug::Contains("2"));
}

TEST_F(PokerTableTest, TheMenuPopupFliesToItsTargetAndAPressDuringTheWayBackCloses) {
    auto* popup = GameObject::Create("MenuPopup");
    // The start and the target differ in height, so y alone tells where the popup is: 1500 at
    // rest, 540 when open.
    popup->transform->SetPosition({960, 1500, 0});
    auto* target = GameObject::Create("MenuTarget");
    target->transform->SetPosition({960, 540, 0});
    common->target = target->transform;
    common->OptionsObj = GameObject::Create("Options");
    common->ExitGameObj = GameObject::Create("Exit");
    common->OptionsObj->SetActive(false);
    common->ExitGameObj->SetActive(false);
    // The tap hint is hidden while the menu is open, and the table's own text object stands in for
    // it here.
    common->TapPlayObj = round->txtTabDraw;
    common->menuOverlay = GameObject::Create("MenuOverlay");
    common->menuOverlay->SetActive(false);
    common->Move(popup->transform);
    EXPECT_TRUE(common->isOpen);
    EXPECT_TRUE(common->menuOverlay->activeSelf());
    EXPECT_TRUE(common->OptionsObj->activeSelf() && common->ExitGameObj->activeSelf());
    EXPECT_FALSE(round->txtTabDraw->activeSelf());
    RunFor(0.8);
    EXPECT_NEAR(popup->transform->position().y, 540, 0.5);
    common->Move(popup->transform);  // closing: contents go at once, the frame flies back empty
    EXPECT_FALSE(common->menuOverlay->activeSelf());
    EXPECT_FALSE(common->OptionsObj->activeSelf());
    RunFor(0.3);
    // isOpen follows the flight and not the press. It stays true until the popup is back at its
    // start, which is what makes the next press a closing one.
    EXPECT_TRUE(common->isOpen);     // still on its way back
    common->Move(popup->transform);  // so this press closes again instead of opening
    EXPECT_FALSE(common->OptionsObj->activeSelf());
    RunFor(0.8);
    EXPECT_FALSE(common->isOpen);
    EXPECT_NEAR(popup->transform->position().y, 1500, 0.5);
}

TEST(PokerData, TheSceneFileIsCheckedFieldByField) {
    Debug::SetEcho(false);
    auto file = (fs::temp_directory_path() / "quintaro-videopoker.json").string();
    struct Case {
        const char* json;
        const char* mentions;  // empty: the file loads
    };
    // A refusal has to name the field at fault, with the index for a single entry: -1 in the ninth
    // place is reported as valueOri[8], while a list that is too short is reported as valueOri.
    // 8000000000 is a whole number but does not fit 32 bits.
    const Case cases[] = {
        {R"({"valueOri": [800, 50, 25, 9, 6, 4, 3, 2, 1]})", ""},
        {R"({"valueOri": [800, 50, 25, 9, 6, 4, 3, 2, 1], "time": 1.3, "timeDelay": 0.4})", ""},
        {R"({"valueOri": [800, 50, 25, 9, 6, 4, 3, 2]})", "valueOri"},
        {R"({"valueOri": [800, 50, 25, 9, 6, 4, 3, 2, -1]})", "valueOri[8]"},
        {R"({"valueOri": [800, 50, 25, 9, 6, 4, 3, 2, 1.5]})", "valueOri[8]"},
        {R"({"valueOri": [8000000000, 50, 25, 9, 6, 4, 3, 2, 1]})", "valueOri[0]"},
        {R"({"values": []})", "valueOri"},
        {R"({"valueOri": [800, 50, 25, 9, 6, 4, 3, 2, 1], "timeDelay": 0.2})", "timeDelay"},
        {R"({"valueOri": [800, 50, 25, 9, 6, 4, 3, 2, 1], "time": "slow"})", "time"},
        {R"({"valueOri": [800, 50, 25, 9, 6, 4, 3, 2, 1], "fast": {"time": 0.2, "timeDelay": 0.1}})", ""},
        {R"({"valueOri": [800, 50, 25, 9, 6, 4, 3, 2, 1], "fast": {"time": 0.5, "timeDelay": 0.1}})", "fast.timeDelay"},
        {R"({"valueOri": [800, 50, 25, 9, 6, 4, 3, 2, 1], "fast": {"settleDelay": 0}})", "fast.settleDelay"},
        {R"({"valueOri": [800, 50, 25, 9, 6, 4, 3, 2, 1], "fast": 2})", "fast"},
        {R"([1, 2])", "valueOri"},
        {R"({"valueOri": [)", "JSON"},
        {R"({"valueOri": [800, 50, 25, 9, 6, 4, 3, 2, 1], "suitSymbols": ["S", "C", "D"]})", "suitSymbols"},
        {R"({"valueOri": [800, 50, 25, 9, 6, 4, 3, 2, 1], "suitSymbols": ["S", "C", "D", ""]})", "suitSymbols[3]"},
    };
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it. Opening it also empties the file left by the case before.
        std::ofstream(file) << c.json;
        PokerData d;
        std::string error;
        bool ok = PokerData::Load(file, d, error);
        if (*c.mentions == 0) {
            EXPECT_TRUE(ok) << c.json << ": " << error;
            EXPECT_EQ(d.valueOri.size(), 9u);
        } else {
            EXPECT_FALSE(ok) << c.json;
            // The message must carry the path as well as the field, so that it tells which file to
            // correct.
            EXPECT_NE(error.find(file), std::string::npos) << error;
            EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        }
    }
    PokerData d;
    std::string error;
    EXPECT_FALSE(PokerData::Load(file + ".missing", d, error));
    EXPECT_NE(error.find(".missing"), std::string::npos);
    fs::remove(file);
}

TEST(PokerData, TheShippedFileLoads) {
    PokerData d;
    std::string error;
    // The path starts from the source directory given at build time, so the test does not depend
    // on where it is run from.
    ASSERT_TRUE(PokerData::Load(std::string(QUINTARO_SOURCE_DIR) + "/assets/data/videopoker.json", d, error)) << error;
    EXPECT_EQ(d.valueOri, (std::vector<int32_t>{800, 50, 25, 9, 6, 4, 3, 2, 1}));
    EXPECT_FLOAT_EQ(d.pace.time, 1.3f);  // the cards' own pace; FAST is quicker
    EXPECT_LT(d.fast.time, d.pace.time);
    // Put the other way round, time is shorter than timeDelay plus settleDelay, so a card has
    // finished turning before one more delay and the settling pause are over. The table's own pace
    // keeps the same rule: 1.3 - 1 is less than 0.4.
    EXPECT_GT(d.fast.timeDelay, d.fast.time - d.fast.settleDelay);
    // The symbols are listed as spades, clubs, diamonds, hearts, so hearts have index 3.
    EXPECT_EQ(d.suitSymbols[3], "\u2665");  // the trainer's hearts
}

}  // namespace
}  // namespace q
