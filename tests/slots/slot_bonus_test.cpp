// The bonus game left behind: a player who leaves while bonus games are won but not paid gets them played
// out at once, and one already paid is not paid again.
#include <gtest/gtest.h>

#include <memory>

#include "engine/GameObject.h"
#include "kit/DataManager.h"
#include "slots/CustomSlot.h"
#include "slots/Vimo.h"
#include "slots/VimoBonusGame.h"
#include "tests/slots/SlotTestSupport.h"
#include "tests/support/TestFrame.h"

namespace q {
namespace {

class SlotBonusLeaveTest : public test::SlotWalletTest {
protected:
    GameObject *mainObj = nullptr, *bonusObj = nullptr;
    CustomSlot *main = nullptr, *bonus = nullptr;
    Vimo* vimo = nullptr;
    VimoBonusGame* game = nullptr;

    static void OneReel(CustomSlot* s, const std::string& pays, PayType type) {
        auto sym = std::make_unique<Symbol>();
        sym->name = "P";
        sym->_pays = pays;
        sym->payType = type;
        s->defaultSymbol = sym.get();
        s->symbols.push_back(std::move(sym));
        s->config.autoActivate = false;
        s->config.reelLength = 1;
        s->config.rows = 1;
        s->reels.resize(1);
        s->reels[0].symbols.assign(20, s->defaultSymbol);
        Line l;
        l.row = 0;
        s->lines.push_back(l);
        s->Initialize();
    }

    void SetUp() override {
        SlotWalletTest::SetUp();
        wallet->AddCoins(1000 - wallet->Coins());
        mainObj = GameObject::Create("Main");
        main = mainObj->AddComponent<CustomSlot>();
        OneReel(main, "0,0,0", PayType::Normal);  // a total bet of 5 x 1 x 1 line
        vimo = mainObj->AddComponent<Vimo>();
        vimo->slot = main;
        bonusObj = GameObject::Create("Bonus");
        bonus = bonusObj->AddComponent<CustomSlot>();
        OneReel(bonus, "7", PayType::Custom);  // every bonus game pays 7 times the total bet
        game = bonusObj->AddComponent<VimoBonusGame>();
        game->bonusSlot = bonus;
        game->vimo = vimo;
        vimo->bonusGame = game;
        test::StepFrame();
    }
    void Leave() {
        Destroy(mainObj);
        Destroy(bonusObj);
        test::StepFrame();
    }
};

TEST_F(SlotBonusLeaveTest, BonusGamesWonButNotPlayedArePaidOnLeaving) {
    EXPECT_EQ(game->Stake(), 5);
    vimo->QueueBonus();
    vimo->QueueBonus();
    main->settledCustomHits = 1;  // a third found when the round was settled
    Leave();
    EXPECT_EQ(wallet->Coins(), 1000 + 3 * 5 * 7);
}

TEST_F(SlotBonusLeaveTest, ABonusGameAlreadyPaidIsNotPaidAgain) {
    vimo->QueueBonus();
    // The queued event runs: the bonus machine starts, and its hit pays.
    SlotEvent event;
    game->Activate(&event);
    HitInfo hit;
    hit.hitSymbol = bonus->symbols.front().get();
    hit.hitChains = 1;
    hit.payout = 7;
    game->OnProcessHit(&hit);
    EXPECT_EQ(wallet->Coins(), 1000 + 35);
    Leave();
    EXPECT_EQ(wallet->Coins(), 1000 + 35);
}

}  // namespace
}  // namespace q
