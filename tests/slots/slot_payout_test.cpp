// The one pay evaluation: chains from the left, scatters anywhere, and the game paying exactly what the
// slot-math tool prices, screen for screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "slots/CustomSlot.h"
#include "slots/SlotData.h"
#include "slots/SlotPayout.h"
#include "tests/slots/SlotTestSupport.h"
#include "tools/slot-math/SlotMath.h"

namespace q {
namespace {

PaySymbol Sym(const std::string& pays, MatchType mt = MatchType::Normal, PayType pt = PayType::Normal) {
    Symbol s;
    s._pays = pays;
    s.matchType = mt;
    s.payType = pt;
    EXPECT_TRUE(s.Validate());
    return PaySymbolOf(s);
}

// Five reels of one row, one line across it: a screen is the line itself.
TEST(SlotPayoutTest, ChainsFromTheLeftWithWildsAndScatters) {
    enum : int32_t { A, B, W, S };
    const SlotPayout pay({Sym("0,0,5,10,20"), Sym("0,0,5"), Sym("0,0,50,100,500", MatchType::Wild),
                          Sym("0,0,7", MatchType::Scatter, PayType::FreesSpin)},
                         {{0, 0, 0, 0, 0}}, 5, 1);
    struct Case {
        std::vector<int32_t> screen;
        int32_t symbol, chains;
        bool pays;
    };
    const Case cases[] = {
        {{A, A, A, B, A}, A, 3, true},  {{W, A, A, B, A}, A, 3, true},  {{A, W, A, A, B}, A, 4, true},
        {{W, W, W, W, W}, W, 5, true},  {{W, S, A, A, A}, W, 1, false}, {{W, W, B, A, A}, B, 3, true},
        {{A, A, B, B, B}, A, 2, false}, {{S, A, A, A, A}, S, 0, false}, {{-1, A, A, A, A}, -1, 0, false},
    };
    for (const auto& c : cases) {
        const auto chain = pay.LineChain(c.screen.data(), 0);
        EXPECT_EQ(chain.symbol, c.symbol);
        EXPECT_EQ(chain.chains, c.chains);
        EXPECT_EQ(pay.Pays(chain.symbol, chain.chains), c.pays);
    }
    std::vector<PayHit> hits;
    const std::vector<int32_t> screen{W, A, S, S, S};
    pay.Evaluate(screen.data(), 1, hits);
    ASSERT_EQ(hits.size(), 1u);  // W A is too short; three scatters start 7 free spins
    EXPECT_EQ(hits[0].line, -1);
    EXPECT_EQ(hits[0].amount, 7);
    EXPECT_EQ(hits[0].payType, PayType::FreesSpin);
    pay.Evaluate(screen.data(), 0, hits);
    EXPECT_EQ(hits.size(), 1u);  // scatters pay with no line on
}

TEST(SlotPayoutTest, ALineThatLeavesTheWindowNeverHits) {
    const SlotPayout pay({Sym("5,5,5,5,5")}, {{0, 1, 2, 3, 4}, {0, 0, 0, 0, 0}}, 5, 3);
    const std::vector<int32_t> screen(15, 0);
    EXPECT_EQ(pay.LineChain(screen.data(), 0).chains, 0);
    EXPECT_EQ(pay.LineChain(screen.data(), 1).chains, 5);
}

// Seeded rounds of both machines played by the game: every hit it pays, and what it pays, is what slot-math
// finds on the same stops with the same strips.
class SlotPayoutAgreementTest : public test::SlotWalletTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SlotPayoutAgreementTest, TheGamePaysWhatSlotMathEvaluates) {
    SlotData data;
    std::string error;
    ASSERT_TRUE(SlotData::Load(std::string(QUINTARO_SOURCE_DIR) + "/assets/data/" + GetParam(), data, error)) << error;
    slotmath::Model model;
    ASSERT_TRUE(slotmath::BuildModel(data, model, error)) << error;

    wallet->AddCoins(1000000 - wallet->Coins());
    auto* slot = GameObject::Create("Slot")->AddComponent<CustomSlot>();
    data.machine.ApplyTo(*slot);
    slot->turbo = true;
    test::StepFrame();
    test::StepFrame();
    ASSERT_EQ(slot->state(), SlotState::Idle);
    slot->SwitchAllLines(true, true, true);
    Random::Seed(4242);

    // One paid press may play several spins (won free spins play on by themselves): each spin's hits are
    // checked when its result is over.
    using Hit = std::tuple<int32_t, int32_t, int32_t, int32_t>;  // line (-1 scatter), symbol, chains, amount
    std::vector<Hit> paid, want;
    int64_t coinsWanted = 0;
    int spins = 0, hitSpins = 0, freeSpins = 0;
    bool inResult = false;
    auto check = [&] {
        std::sort(paid.begin(), paid.end());
        EXPECT_EQ(paid, want) << "spin " << spins;
        paid.clear();
    };
    slot->callbacks.onSlotStateChange.Add([&] {
        const bool result = slot->state() == SlotState::Result;
        if (inResult && !result) check();
        if (result && !inResult) {
            const bool free = slot->currentMode() == &slot->modes.freeSpinMode;
            std::vector<int32_t> stops;
            for (size_t i = 0; i < slot->reels.size(); ++i) stops.push_back(slot->StopPosition(i));
            const auto screen = slotmath::ScreenAt(free ? model.freeStrips : model.baseStrips, stops, model.pay.rows());
            std::vector<PayHit> expected;
            model.pay.Evaluate(screen.data(), static_cast<size_t>(slot->activeLines), expected);
            want.clear();
            for (const auto& h : expected) {
                want.emplace_back(h.line, h.symbol, h.chains, h.amount);
                if (h.payType == PayType::Normal) coinsWanted += static_cast<int64_t>(h.amount) * slot->gameInfo.bet;
            }
            std::sort(want.begin(), want.end());
            ++spins;
            hitSpins += !want.empty();
            freeSpins += free;
        }
        inResult = result;
    });
    slot->callbacks.onProcessHit.Add([&](HitInfo* h) {
        const auto line = h->line ? static_cast<int32_t>(h->line - slot->lines.data()) : -1;
        int32_t id = 0;
        while (slot->symbols[static_cast<size_t>(id)].get() != h->hitSymbol) ++id;
        paid.emplace_back(line, id, h->hitChains, h->payout);
    });

    for (int press = 0; press < 3000 && !HasFailure(); ++press) {
        const int32_t before = wallet->Coins();
        const int32_t stake = slot->gameInfo.roundCost();
        coinsWanted = 0;
        slot->Play();
        for (int f = 0; f < 60 * 600 && !slot->isIdle(); ++f) test::StepFrame();
        ASSERT_TRUE(slot->isIdle()) << "press " << press;
        ASSERT_EQ(wallet->Coins() - before, coinsWanted - stake) << "press " << press;
    }
    // The spins covered what matters: wins, and free spins with their swapped strips.
    EXPECT_GT(hitSpins, spins / 10);
    EXPECT_GT(freeSpins, 10);
}

INSTANTIATE_TEST_SUITE_P(BothMachines, SlotPayoutAgreementTest, ::testing::Values("slots1.json", "slots2.json"));

}  // namespace
}  // namespace q
