// The reel machine without pictures: the round's timing, the charge, line and scatter hits paid one at a
// time, the play modes, manual stops, auto-play and the money record.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "kit/DataManager.h"
#include "slots/CustomSlot.h"
#include "tests/slots/SlotTestSupport.h"
#include "tests/support/TestFrame.h"

namespace fs = std::filesystem;

namespace q {
namespace {

void Frame() { test::StepFrame(); }
void RunFor(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) Frame();
}

class SlotMachineTest : public test::SlotWalletTest {
protected:
    CustomSlot* slot = nullptr;
    const Symbol *A = nullptr, *B = nullptr, *C = nullptr, *W = nullptr, *S = nullptr, *F = nullptr;

    void SetUp() override {
        SlotWalletTest::SetUp();
        wallet->AddCoins(1000 - wallet->Coins());
    }

    Symbol* Add(const std::string& name, const std::string& pays, MatchType mt = MatchType::Normal,
                PayType pt = PayType::Normal) {
        auto s = std::make_unique<Symbol>();
        s->name = name;
        s->_pays = pays;
        s->matchType = mt;
        s->payType = pt;
        Symbol* raw = s.get();
        slot->symbols.push_back(std::move(s));
        return raw;
    }

    // Five reels of "C" with A at position 5 and B at 6, W at 8, S at 10 and F at 12 of every strip; lines on
    // the middle, top and bottom rows.
    void Make(int lines = 3) {
        slot = GameObject::Create("Slot")->AddComponent<CustomSlot>();
        slot->rowPitch = 100;
        A = Add("A", "0,0,5,20,100");
        B = Add("B", "0,0,3,10,50");
        C = Add("C", "0,0,0,0,0");
        W = Add("W", "0,0,50,100,500", MatchType::Wild);
        S = Add("S", "0,0,5", MatchType::Scatter, PayType::FreesSpin);
        F = Add("F", "0,0,1", MatchType::Normal, PayType::Custom);
        slot->defaultSymbol = C;
        slot->reels.resize(5);
        for (auto& r : slot->reels) {
            r.symbols.assign(20, C);
            r.symbols[5] = A;
            r.symbols[6] = B;
            r.symbols[8] = W;
            r.symbols[10] = S;
            r.symbols[12] = F;
        }
        const int rows[] = {1, 0, 2};
        for (int i = 0; i < lines; ++i) {
            Line l;
            l.order = i;
            l.row = rows[i];
            slot->lines.push_back(l);
        }
        Frame();  // Start: activation queues the round start
        Frame();
        ASSERT_EQ(slot->state(), SlotState::Idle);
    }

    // Spins with the given stops (top visible row's strip position per reel) and runs until idle again.
    void SpinWith(std::vector<int32_t> stops, double maxSeconds = 30) {
        slot->ForceNextStops(std::move(stops));
        slot->Play();
        RunUntilIdle(maxSeconds);
    }
    void RunUntilIdle(double maxSeconds = 30) {
        Frame();
        for (int i = 0; i < maxSeconds * 60 && !slot->isIdle(); ++i) Frame();
        ASSERT_TRUE(slot->isIdle());
    }
};

TEST_F(SlotMachineTest, OneSpinChargesAtOnceAndFollowsTheTimeline) {
    Make();
    ASSERT_EQ(slot->activeLines, 1);
    EXPECT_EQ(slot->gameInfo.roundCost(), 5);
    EXPECT_EQ(slot->gameInfo.balance, 1000);
    std::vector<double> reelStarts, reelStops;
    double resultAt = -1;
    const double t0 = Time::timeAsDouble;
    slot->callbacks.onReelStart.Add([&](Reel*) { reelStarts.push_back(Time::timeAsDouble - t0); });
    slot->callbacks.onReelStop.Add([&](Reel*) { reelStops.push_back(Time::timeAsDouble - t0); });
    slot->callbacks.onSlotStateChange.Add([&] {
        if (slot->state() == SlotState::Result && resultAt < 0) resultAt = Time::timeAsDouble - t0;
    });
    slot->Play();
    EXPECT_EQ(wallet->Coins(), 995);  // charged at the press
    EXPECT_EQ(slot->gameInfo.balance, 995);
    EXPECT_EQ(slot->state(), SlotState::SpinStarting);
    slot->Play();  // pressed again while starting: nothing
    EXPECT_EQ(wallet->Coins(), 995);
    RunFor(1.4);
    EXPECT_EQ(slot->state(), SlotState::SpinStarting);
    RunFor(0.2);
    EXPECT_EQ(slot->state(), SlotState::Spinning);
    RunUntilIdle();
    ASSERT_EQ(reelStarts.size(), 5u);
    ASSERT_EQ(reelStops.size(), 5u);
    const double tol = 0.05;
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(reelStarts[i] - reelStarts[0], 0.3 * i, tol);
        EXPECT_NEAR(reelStops[i] - reelStarts[0], 3.1 + 0.6 * i, tol);
    }
    // The result follows the last reel's settling (0.5 s) by 0.1 s: no dead time after a spin.
    EXPECT_NEAR(resultAt - reelStarts[0], 3.1 + 4 * 0.6 + 0.5 + 0.1, tol);
    EXPECT_EQ(wallet->Coins(), 995);  // the plain strips never pay... unless a stop landed on a chain
    EXPECT_EQ(slot->gameInfo.roundsCompleted, 1);
}

TEST(SlotStopTest, HoldersSettleOnTheRowPastTheirPosition) {
    EXPECT_FLOAT_EQ(CustomSlot::StopDestination(-130, 100, 0), -200);
    EXPECT_FLOAT_EQ(CustomSlot::StopDestination(-170, 100, 0), -300);
    EXPECT_FLOAT_EQ(CustomSlot::StopDestination(-130, 100, 1), -300);  // one row more run-out
}

TEST_F(SlotMachineTest, LineWinsArePaidOneAtATimeAfterEachPresentation) {
    Make();
    slot->SwitchAllLines(true, true, false);
    ASSERT_EQ(slot->activeLines, 3);
    slot->SetBet(2);
    EXPECT_EQ(slot->gameInfo.roundCost(), 30);
    // Top row A (5), middle row C (4)... rows show stop, stop-1, stop-2: top A A A on reels 1-3 and B on the
    // bottom row across: stop 7 shows C(7)/B(6)/A(5) from top: middle B B B B B, bottom A A A.
    std::vector<int32_t> stops = {7, 7, 7, 3, 3};
    std::vector<int32_t> paid;
    slot->callbacks.onAddBalance.Add([&](BalanceInfo b) {
        if (b.hitInfo) paid.push_back(b.amount);
    });
    std::vector<double> paidAt;
    slot->callbacks.onProcessHit.Add([&](HitInfo*) { paidAt.push_back(Time::timeAsDouble); });
    SpinWith(stops);
    // Middle row B B B C C: 3 x B = 3 x bet 2; bottom A A A C C: 5 x 2.
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_EQ(paid[0], 6);
    EXPECT_EQ(paid[1], 10);
    EXPECT_GE(paidAt[1] - paidAt[0], 1.0);  // the first presentation (a 1 s pause) held the second
    EXPECT_EQ(wallet->Coins(), 1000 - 30 + 16);
    EXPECT_EQ(slot->gameInfo.roundHits, 2);
    EXPECT_EQ(slot->gameInfo.totalHits, 2);
}

TEST_F(SlotMachineTest, HitEffectsOnPicturesHoldTheQueueUntilTheyEnd) {
    Make();
    // Pictures for the holders, and the effect of a five-in-a-row.
    std::vector<GameObject*> columns;
    for (int i = 0; i < 5; ++i) columns.push_back(GameObject::Create("Reel" + std::to_string(i), slot->gameObject));
    slot->BuildHolders(columns, {90, 90});
    for (auto& r : slot->reels)
        for (auto& h : r.holders) h->ShowSymbol();
    slot->lineLayer = GameObject::Create("Lines", slot->gameObject);
    slot->lines[0].icons = {GameObject::Create("Line1L", slot->gameObject),
                            GameObject::Create("Line1R", slot->gameObject)};
    SymbolHitEffect fx;
    fx.rotation = 360;
    slot->effects.symbolHitEffects = {fx};
    double paidAt = -1;
    slot->callbacks.onProcessHit.Add([&](HitInfo* h) {
        paidAt = Time::timeAsDouble;
        EXPECT_EQ(h->hitChains, 5);
    });
    slot->ForceNextStops({6, 6, 6, 6, 6});
    slot->Play();
    RunUntilIdle();
    ASSERT_GT(paidAt, 0);
    EXPECT_GE(Time::timeAsDouble - paidAt, fx.duration);
    EXPECT_LT(Time::timeAsDouble - paidAt, fx.duration + 0.5);  // the per-symbol delays do not add up
    EXPECT_EQ(wallet->Coins(), 1000 - 5 + 100);
}

TEST_F(SlotMachineTest, OffLinesAndWildsAndLeftEdge) {
    Make();
    int hits = 0;
    slot->callbacks.onProcessHit.Add([&](HitInfo* h) {
        ++hits;
        EXPECT_EQ(h->hitSymbol, A);
        EXPECT_EQ(h->hitChains, 4);
    });
    // Only the middle line is on; the bottom row's chain does not count.
    // Middle row (stop - 1): W(8) A(5)? stops 9 -> middle 8 = W; 6 -> middle 5 = A.
    SpinWith({9, 6, 6, 9, 3});
    EXPECT_EQ(hits, 1);  // W A A W C -> A x4
    EXPECT_EQ(wallet->Coins(), 1000 - 5 + 20);
}

TEST_F(SlotMachineTest, ScattersGrantFreeSpinsPlayedByThemselves) {
    Make(1);
    slot->modes.freeSpinMode.costPerLine = 0;
    slot->modes.freeSpinMode.forcePlay = true;
    slot->modes.freeSpinMode.symbolSwaps = {{S, C}};  // no retriggers: exactly five rounds
    // Two scatters visible: nothing.
    SpinWith({10, 10, 3, 3, 3});
    EXPECT_EQ(slot->gameInfo.freeSpins, 0);
    // Three anywhere on screen (rows differ): 5 free spins.
    HitInfo* scatter = nullptr;
    int chains = 0;
    size_t holders = 0;
    auto sub = slot->callbacks.onProcessHit.Add([&](HitInfo* h) {
        scatter = h;
        chains = h->hitChains;
        holders = h->hitHolders.size();
    });
    slot->ForceNextStops({10, 11, 12, 3, 3});
    slot->Play();
    for (int i = 0; i < 30 * 60 && slot->currentMode() != &slot->modes.freeSpinMode; ++i) Frame();
    slot->callbacks.onProcessHit.Remove(sub);
    ASSERT_NE(scatter, nullptr);
    EXPECT_EQ(chains, 3);
    EXPECT_EQ(holders, 3u);
    EXPECT_EQ(slot->gameInfo.freeSpins, 5);
    EXPECT_EQ(slot->currentMode(), &slot->modes.freeSpinMode);
    const int coins = wallet->Coins();
    int rounds = 0;
    slot->callbacks.onRoundComplete.Add([&] { ++rounds; });
    for (int i = 0; i < 60 * 60 && slot->currentMode() != &slot->modes.defaultMode; ++i) Frame();
    EXPECT_EQ(rounds, 5);
    EXPECT_EQ(slot->gameInfo.freeSpins, 0);
    EXPECT_EQ(slot->currentMode(), &slot->modes.defaultMode);
    EXPECT_GE(wallet->Coins(), coins);  // free spins charge nothing
}

TEST_F(SlotMachineTest, ModeChoicePutsBonusRoundsFirstAndAppliesSwaps) {
    Make(1);
    slot->modes.bonusMode.symbolSwaps = {{C, A}, {A, B}};
    int changes = 0;
    SlotMode* firstLeft = nullptr;
    slot->callbacks.onSlotModeChange.Add([&](SlotMode* last) {
        if (++changes == 1) firstLeft = last;
    });
    slot->AddFreeSpin(2);
    slot->AddBonus(1);
    slot->ChooseMode();
    EXPECT_EQ(slot->currentMode(), &slot->modes.bonusMode);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(firstLeft, &slot->modes.defaultMode);
    EXPECT_EQ(slot->reels[0].symbols[0], B);  // C -> A -> B
    EXPECT_EQ(slot->reels[0].symbols[5], B);
    slot->gameInfo.bonuses = 0;
    slot->ChooseMode();
    EXPECT_EQ(slot->currentMode(), &slot->modes.freeSpinMode);
    EXPECT_EQ(slot->reels[0].symbols[0], C);  // back to the clean strips
    slot->AddFreeSpin(-10);
    EXPECT_EQ(slot->gameInfo.freeSpins, 0);
    slot->ChooseMode();
    EXPECT_EQ(slot->currentMode(), &slot->modes.defaultMode);
}

TEST_F(SlotMachineTest, ManualStopOneStopsAReelPerPress) {
    Make(1);
    slot->modes.defaultMode.spinMode = SpinMode::ManualStopOne;
    int stops = 0;
    slot->callbacks.onReelStop.Add([&](Reel*) { ++stops; });
    slot->Play();
    RunFor(2.1);
    ASSERT_EQ(slot->state(), SlotState::Spinning);
    RunFor(3);  // no automatic stop
    EXPECT_EQ(stops, 0);
    for (int i = 0; i < 5; ++i) {
        slot->Play();
        EXPECT_EQ(stops, i + 1);
        Frame();
    }
    EXPECT_EQ(slot->state(), SlotState::SpinStopping);
    RunFor(0.55);
    EXPECT_EQ(slot->state(), SlotState::SpinStopping);
    RunFor(0.1);
    EXPECT_NE(slot->state(), SlotState::SpinStopping);
}

TEST_F(SlotMachineTest, AutoPlayFollowsTheWallet) {
    Make(3);
    slot->SwitchAllLines(true, true, false);
    EXPECT_EQ(slot->gameInfo.roundCost(), 15);
    slot->AutoPlayGame();
    Frame();
    EXPECT_FALSE(slot->isIdle());  // spinning by itself
    EXPECT_EQ(wallet->Coins(), 985);
    wallet->AddCoins(10 - wallet->Coins());
    Frame();
    EXPECT_FALSE(slot->modes.defaultMode.forcePlay);
    RunUntilIdle();
    RunFor(1);
    EXPECT_TRUE(slot->isIdle());  // no further spin on 10 coins
    EXPECT_GE(wallet->Coins(), 10);
    slot->DisactiveAutoPlayGame();
    EXPECT_FALSE(slot->modes.defaultMode.forcePlay);
}

TEST_F(SlotMachineTest, MoneyRecordSaturatesAndForwardsEveryChange) {
    Make(1);
    std::vector<int> seen;
    slot->callbacks.onAddBalance.Add([&](BalanceInfo b) { seen.push_back(wallet->Coins() + 0 * b.amount); });
    slot->gameInfo.AddBalance(INT32_MAX, nullptr);
    EXPECT_EQ(slot->gameInfo.balance, INT32_MAX);
    EXPECT_EQ(wallet->Coins(), INT32_MAX);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 1000);  // listeners see the event before the wallet changes
    slot->gameInfo.bet = INT32_MAX;
    slot->SwitchAllLines(true, true, false);
    EXPECT_EQ(slot->gameInfo.roundCost(), INT32_MAX);
    slot->gameInfo.AddBalance(INT32_MIN, nullptr);
    slot->gameInfo.AddBalance(INT32_MIN, nullptr);
    EXPECT_EQ(slot->gameInfo.balance, INT32_MIN);
}

TEST_F(SlotMachineTest, LineSwitchingRules) {
    Make(3);
    EXPECT_FALSE(slot->SwitchLine(0, false, true, false));  // the first line stays on
    EXPECT_TRUE(slot->EnableNextLine());
    EXPECT_TRUE(slot->EnableNextLine());
    EXPECT_FALSE(slot->EnableNextLine());
    EXPECT_EQ(slot->activeLines, 3);
    EXPECT_TRUE(slot->DisableCurrentLine());
    EXPECT_EQ(slot->activeLines, 2);
    EXPECT_FALSE(slot->SwitchLine(7, true, true, true));
    slot->Play();
    EXPECT_FALSE(slot->EnableNextLine());  // not while spinning
    EXPECT_EQ(slot->activeLines, 2);
}

TEST_F(SlotMachineTest, HoldersNeverShareARowAfterManySpins) {
    Make(1);
    for (int spin = 0; spin < 12; ++spin) {
        // Stops at different moments each time.
        slot->modes.defaultMode.autoStopTime = 0.37f * static_cast<float>(spin % 5) + 0.05f;
        slot->Play();
        RunUntilIdle();
        for (auto& reel : slot->reels) {
            std::vector<int> rows;
            for (auto& h : reel.holders) rows.push_back(static_cast<int>(std::lround(-h->y / slot->rowPitch)));
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(std::adjacent_find(rows.begin(), rows.end()), rows.end()) << "spin " << spin;
        }
        EXPECT_EQ(slot->GetVisibleHolders().size(), 15u) << "spin " << spin;
    }
}

TEST_F(SlotMachineTest, StripStartsOverAfterItsLastPosition) {
    Make(1);
    Reel& reel = slot->reels[0];
    std::vector<int32_t> seen;
    // While the reel scrolls (its stop moves the strip on by a random offset).
    slot->callbacks.onNewSymbolAppear.Add([&] {
        if (slot->reels[0].stopped) return;
        if (seen.empty() || seen.back() != slot->reels[0].lastSymbol) seen.push_back(slot->reels[0].lastSymbol);
    });
    slot->Play();
    RunUntilIdle();
    ASSERT_GT(seen.size(), 20u);
    for (size_t i = 1; i < seen.size(); ++i)
        if (seen[i - 1] == 19) {
            EXPECT_EQ(seen[i], 0);
        }
    EXPECT_LT(reel.lastSymbol, 20);
}

// Under the fixed frame clock every spin runs exactly as long as the last, so without a random stop offset
// the outcomes would repeat. Every strip position must come up about equally often on every reel, and the
// screens must not cycle.
TEST_F(SlotMachineTest, UnforcedStopsSpreadOverEveryPositionWithoutCycles) {
    Make(1);
    Random::Seed(20261225);
    constexpr int kSpins = 1000, kPositions = 20;
    std::vector<std::vector<int>> counts(5, std::vector<int>(kPositions, 0));
    std::set<std::vector<int32_t>> screens;
    for (int n = 0; n < kSpins; ++n) {
        slot->Play();
        RunUntilIdle();
        std::vector<int32_t> stops;
        for (size_t i = 0; i < 5; ++i) {
            const int32_t p = slot->StopPosition(i);
            ASSERT_GE(p, 0);
            ASSERT_LT(p, kPositions);
            ++counts[i][static_cast<size_t>(p)];
            stops.push_back(p);
        }
        screens.insert(stops);
    }
    const double expected = static_cast<double>(kSpins) / kPositions;
    for (size_t i = 0; i < 5; ++i) {
        double chi2 = 0;
        for (int c : counts[i]) chi2 += (c - expected) * (c - expected) / expected;
        EXPECT_LT(chi2, 43.82) << "reel " << i;  // 19 degrees of freedom, p = 0.001
    }
    // 20^5 screens: 1,000 spins should repeat almost none of them.
    EXPECT_GE(screens.size(), 990u);
}

// A second press stops every reel at once, wherever the spin is; the round pays what the stops show.
TEST_F(SlotMachineTest, QuickStopStopsEveryReelAtOnceAndPaysAsUsual) {
    Make();
    slot->SwitchAllLines(true, true, false);
    // Pressed while the reels start (0.2 s), while they all turn (2 s), and while they stop one by one (3.5 s).
    for (double pressAt : {0.2, 2.0, 3.5}) {
        SCOPED_TRACE(pressAt);
        const int before = wallet->Coins();
        std::vector<double> stops;
        double resultAt = -1;
        auto a = slot->callbacks.onReelStop.Add([&](Reel*) { stops.push_back(Time::timeAsDouble); });
        auto b = slot->callbacks.onSlotStateChange.Add([&] {
            if (slot->state() == SlotState::Result && resultAt < 0) resultAt = Time::timeAsDouble;
        });
        const double t0 = Time::timeAsDouble;
        slot->ForceNextStops({7, 7, 7, 3, 3});  // B B B on the middle row, A A A on the bottom
        slot->Play();
        RunFor(pressAt);
        EXPECT_TRUE(slot->CanQuickStop());
        EXPECT_TRUE(slot->QuickStop());
        EXPECT_FALSE(slot->QuickStop());  // a third press changes nothing
        RunUntilIdle();
        slot->callbacks.onReelStop.Remove(a);
        slot->callbacks.onSlotStateChange.Remove(b);
        ASSERT_EQ(stops.size(), 5u);
        // The reels not stopped yet at the press stop in the same frame.
        EXPECT_NEAR(stops.back() - t0, pressAt, 0.05);
        EXPECT_LT(resultAt - t0, pressAt + 0.7);
        EXPECT_EQ(wallet->Coins(), before - 15 + 3 + 5);
    }
    EXPECT_FALSE(slot->CanQuickStop());  // idle: nothing to stop
}

// A tap during the presentation ends it and every later one of the round; the coins are the same.
TEST_F(SlotMachineTest, SkippedPresentationsPayTheSame) {
    Make();
    slot->SwitchAllLines(true, true, false);
    EXPECT_FALSE(slot->SkipPresentation());  // nothing to skip
    slot->ForceNextStops({7, 7, 7, 3, 3});
    slot->Play();
    RunFor(1.0);
    EXPECT_FALSE(slot->SkipPresentation());  // the reels turn: not a presentation
    int hits = 0;
    slot->callbacks.onProcessHit.Add([&](HitInfo*) { ++hits; });
    for (int i = 0; i < 20 * 60 && hits == 0; ++i) Frame();
    ASSERT_EQ(hits, 1);
    const double t = Time::timeAsDouble;
    EXPECT_TRUE(slot->SkipPresentation());
    RunUntilIdle();
    EXPECT_EQ(hits, 2);
    EXPECT_LT(Time::timeAsDouble - t, 0.2);  // both 1 s pauses ended at once
    EXPECT_EQ(wallet->Coins(), 1000 - 15 + 8);
    EXPECT_FALSE(slot->isSkipping());
}

TEST_F(SlotMachineTest, TurboShortensStartStopAndPresentation) {
    Make();
    slot->turbo = true;
    std::vector<double> starts, stops;
    double resultAt = -1;
    const double t0 = Time::timeAsDouble;
    slot->callbacks.onReelStart.Add([&](Reel*) { starts.push_back(Time::timeAsDouble - t0); });
    slot->callbacks.onReelStop.Add([&](Reel*) { stops.push_back(Time::timeAsDouble - t0); });
    slot->callbacks.onSlotStateChange.Add([&] {
        if (slot->state() == SlotState::Result && resultAt < 0) resultAt = Time::timeAsDouble - t0;
    });
    SpinWith({1, 1, 1, 1, 1});
    ASSERT_EQ(starts.size(), 5u);
    ASSERT_EQ(stops.size(), 5u);
    const float f = CustomSlot::kTurboFactor;
    EXPECT_NEAR(starts[1] - starts[0], 0.3 * f, 0.02);
    EXPECT_NEAR(stops[1] - stops[0], 0.6 * f, 0.02);
    // Start steps, acceleration, the automatic stop, the stop steps to the last reel and its settling.
    EXPECT_NEAR(resultAt, 5 * 0.3 * f + 0.5 * f + 1.0 * f + 0.1 + 4 * 0.6 * f + 0.5 * f + 0.1, 0.05);
}

// Leaving mid-round: an undecided stake comes back, decided wins are paid, free spins wait for the return.
TEST_F(SlotMachineTest, LeavingMidRoundLosesNoCoins) {
    struct Case {
        const char* when;
        double leaveAt;  // seconds after the press
        std::vector<int32_t> stops;
        int coins;  // after leaving
        const char* resume;
    };
    const Case cases[] = {
        {"reels turning", 2.0, {7, 7, 7, 3, 3}, 1000, nullptr},
        {"reels stopping", 4.0, {7, 7, 7, 3, 3}, 1000, nullptr},
        {"result, nothing paid yet", 6.66, {7, 7, 7, 3, 3}, 1000 - 15 + 8, nullptr},
        {"result, first win presented", 7.3, {7, 7, 7, 3, 3}, 1000 - 15 + 8, nullptr},
        {"free spins won", 9.0, {10, 11, 12, 3, 3}, 1000 - 15, "5,1,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Prefs::DeleteKey("resume");
        wallet->AddCoins(1000 - wallet->Coins());
        Make();
        slot->resumeKey = "resume";
        slot->modes.freeSpinMode.costPerLine = 0;
        slot->SwitchAllLines(true, true, false);
        slot->ForceNextStops(c.stops);
        slot->Play();
        RunFor(c.leaveAt);
        Destroy(slot->gameObject);
        Frame();
        EXPECT_EQ(wallet->Coins(), c.coins);
        if (c.resume)
            EXPECT_EQ(Prefs::GetString("resume"), c.resume);
        else
            EXPECT_FALSE(Prefs::HasKey("resume"));
    }
}

TEST_F(SlotMachineTest, StoredFreeSpinsAreTakenOnceAndCheckedOnTheWay) {
    Make();
    slot->resumeKey = "resume";
    int32_t spins = 0, bet = 0, lines = 0;
    for (const char* bad : {"", "5,1", "x,1,1", "0,1,1", "5,1,9", "5,-2,1"}) {
        Prefs::SetString("resume", bad);
        EXPECT_FALSE(slot->TakeResume(spins, bet, lines)) << bad;
        EXPECT_FALSE(Prefs::HasKey("resume")) << bad;
    }
    Prefs::SetString("resume", "7,5,2");
    ASSERT_TRUE(slot->TakeResume(spins, bet, lines));
    EXPECT_EQ(spins, 7);
    EXPECT_EQ(bet, 5);
    EXPECT_EQ(lines, 2);
    EXPECT_FALSE(slot->TakeResume(spins, bet, lines));
}

}  // namespace
}  // namespace q
