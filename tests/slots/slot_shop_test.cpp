// The symbol shop: purchases from the machine's balance, the top-up item's visibility, refusals and the
// guarded close.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "slots/CustomSlot.h"
#include "slots/Vimo.h"
#include "slots/VimoShop.h"
#include "tests/slots/SlotTestSupport.h"
#include "tests/support/TestFrame.h"

namespace fs = std::filesystem;

namespace q {
namespace {

class SlotShopTest : public test::SlotWalletTest {
protected:
    CustomSlot* slot = nullptr;
    VimoShop* shop = nullptr;

    void SetUp() override {
        SlotWalletTest::SetUp();
        wallet->AddCoins(1000 - wallet->Coins());
        auto* obj = GameObject::Create("Slot");
        slot = obj->AddComponent<CustomSlot>();
        slot->config.autoActivate = false;
        slot->Initialize();
        auto* vimo = obj->AddComponent<Vimo>();
        vimo->slot = slot;
        auto* shopObj = GameObject::Create("Shop");
        shop = shopObj->AddComponent<VimoShop>();
        shop->vimo = vimo;
        shop->background = shopObj->AddComponent<Image>();
        shop->layoutItems = GameObject::Create("Items", shopObj);
        shop->window = GameObject::Create("Window", shopObj);
        shop->minCheatBalance = 100;
        shop->items = {{"big", "Big", "Big JP", "", "", 1000, "a", nullptr},
                       {"top", "Top-up", "Top-up JP", "", "", -500, "b", nullptr}};
        shopObj->SetActive(false);
    }
    void RunFor(double s) {
        for (int i = 0; i < s * 60; ++i) test::StepFrame();
    }
};

TEST_F(SlotShopTest, PurchasesAndTheTopUpItem) {
    shop->Activate();
    ASSERT_NE(shop->items[1].actor, nullptr);
    EXPECT_FALSE(shop->items[1].actor->gameObject->activeSelf());  // balance 1000: no top-up offered
    EXPECT_TRUE(shop->Buy(shop->items[0]));                        // exactly the price
    EXPECT_EQ(slot->gameInfo.balance, 0);
    EXPECT_EQ(wallet->Coins(), 0);
    EXPECT_TRUE(shop->items[1].actor->gameObject->activeSelf());
    EXPECT_FALSE(shop->Buy(shop->items[0]));  // cannot afford: nothing changes
    EXPECT_EQ(wallet->Coins(), 0);
    EXPECT_TRUE(shop->Buy(shop->items[1]));
    EXPECT_EQ(slot->gameInfo.balance, 500);
    EXPECT_EQ(wallet->Coins(), 500);
    EXPECT_FALSE(shop->items[1].actor->gameObject->activeSelf());  // hidden again by the refresh
    // The threshold: shown below 100 only.
    slot->gameInfo.balance = 100;
    shop->Refresh();
    EXPECT_FALSE(shop->items[1].actor->gameObject->activeSelf());
    slot->gameInfo.balance = 99;
    shop->Refresh();
    EXPECT_TRUE(shop->items[1].actor->gameObject->activeSelf());
    // The top-up shows that it costs nothing; the bought item shows as owned and is not sold twice.
    EXPECT_EQ(shop->items[1].actor->textCost->text, "FREE");
    EXPECT_EQ(shop->items[0].actor->textCost->text, "OWNED");
    EXPECT_FALSE(shop->items[0].actor->button->interactable);
    slot->gameInfo.balance = 5000;
    EXPECT_FALSE(shop->Buy(shop->items[0]));
    EXPECT_EQ(slot->gameInfo.balance, 5000);
    EXPECT_EQ(Prefs::GetInt(VimoShop::OwnedKey(shop->items[0]), 0), 1);
}

TEST_F(SlotShopTest, CloseIsIgnoredWhileTheDimmerFades) {
    shop->Activate();
    shop->Deactivate();  // still fading in: ignored
    EXPECT_TRUE(shop->gameObject->activeSelf());
    RunFor(1.2);
    shop->Deactivate();
    shop->Deactivate();  // a second press while closing
    RunFor(1.0);
    EXPECT_FALSE(shop->gameObject->activeSelf());
    shop->Activate();  // opens again with the views it built the first time
    EXPECT_TRUE(shop->gameObject->activeSelf());
    std::vector<VimoShopItem*> views;
    shop->layoutItems->GetComponentsInChildren<VimoShopItem>(views, true);
    EXPECT_EQ(views.size(), 2u);
}

}  // namespace
}  // namespace q
