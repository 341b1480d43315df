// The coin shop over the local store: initialisation, the five packs, every way a purchase ends, restore.
#include "services/Purchaser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/SoundController.h"
#include "engine/AudioSource.h"
#include "kit/DataManager.h"
#include "sdk/AnalyticsSdk.h"
#include "sdk/PurchaseStore.h"
#include "services/AnalyticsManager.h"
#include "tests/services/ServiceTestSupport.h"

namespace q {
namespace {

// Drives the coin shop frame by frame against a scripted store and reads the result from the coin
// balance, the captured log, the recorded sounds and the analytics events. The fixture clears the
// static state of store and shop around each test, and MakeReadyPurchaser hands out a purchaser
// whose store has come up. A purchase spans frames: the Buy call opens it, the outcome set
// beforehand or the presenter's answer decides it, and the coins arrive in a later frame. A test
// therefore sets the outcome, buys, runs frames and only then reads the balance.
class PurchaserTest : public svc::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        PurchaseStore::Reset();
        // With no presenter a purchase ends as SetNextOutcome said; only the dialog test installs
        // one.
        PurchaseStore::SetPresenter(nullptr);
        Purchaser::ResetState();
        AnalyticsSdk::Reset();
        SoundHistory::Clear();
        GameObject::Create("DataManager", nullptr, false)->AddComponent<DataManager>();
        GameObject::Create("Analytics", nullptr, false)->AddComponent<AnalyticsManager>();
        GameObject::Create("Sound", nullptr, false)->AddComponent<SoundController>();
    }
    void TearDown() override {
        ServiceTest::TearDown();
        PurchaseStore::Reset();
        // The dialog test's presenter captures locals of that test by reference, so it must not
        // outlive it.
        PurchaseStore::SetPresenter(nullptr);
        Purchaser::ResetState();
    }
    Purchaser* MakeReadyPurchaser() {
        auto* p = GameObject::Create("Purchaser")->AddComponent<Purchaser>();
        // The first frame runs Start, which asks the store; the answer comes within the next two.
        // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value.
        svc::Frames(3);
        EXPECT_TRUE(Purchaser::IsInitialized());
        return p;
    }
    // Gives pointers to the recorded events, not copies, so take the list anew after a purchase
    // instead of keeping an older one.
    std::vector<const AnalyticsEvent*> Purchases() const {
        std::vector<const AnalyticsEvent*> out;
        for (auto& e : AnalyticsSdk::Events())
            if (e.type == "purchase") out.push_back(&e);
        return out;
    }
    int Coins() const { return DataManager::Instance->Coins(); }
};

TEST_F(PurchaserTest, InitialisesOnceOnALaterFrameWithTheFiveConsumables) {
    // Both keys end in the coin count of the pack they change and must be set before the purchaser
    // starts. Pack 150000 is the fourth, so it shows up at index 3, while index 0 has no setting
    // and keeps its built-in id.
    Settings::Set("iap.product.150000", "shop.big");
    Settings::Set("iap.price.150000", "$19.99");
    GameObject::Create("Purchaser")->AddComponent<Purchaser>();
    svc::Frame();  // Start asks the store
    EXPECT_FALSE(Purchaser::IsInitialized());
    svc::Frames(2);
    ASSERT_TRUE(Purchaser::IsInitialized());
    EXPECT_TRUE(Debug::Contains("OnInitialized: PASS"));
    ASSERT_EQ(Purchaser::m_StoreController->All().size(), 5u);
    for (const auto& p : Purchaser::m_StoreController->All()) EXPECT_EQ(p.definition.type, ProductType::Consumable);
    EXPECT_EQ(Purchaser::m_StoreController->All()[3].definition.id, "shop.big");
    EXPECT_EQ(Purchaser::m_StoreController->All()[3].metadata.localizedPriceString, "$19.99");
    EXPECT_EQ(Purchaser::m_StoreController->All()[0].definition.id, "quintaro.coins.5000");

    // A purchaser of a later scene finds the service up and does not initialise again.
    auto* controller = Purchaser::m_StoreController;
    World::Clear();
    // Drops the first purchaser's PASS line, which would otherwise make the last check fail.
    Debug::ClearCapture();
    GameObject::Create("Purchaser")->AddComponent<Purchaser>();
    svc::Frames(3);
    EXPECT_EQ(Purchaser::m_StoreController, controller);
    EXPECT_FALSE(Debug::Contains("OnInitialized: PASS"));
}

TEST_F(PurchaserTest, APackPressedBeforeTheStoreIsUpOnlyClicksAndLogs) {
    auto* p = GameObject::Create("Purchaser")->AddComponent<Purchaser>();
    // No frame has run, so Start has not asked the store yet. The click is played before the check
    // that refuses the purchase.
    p->Buy12000Coins();
    ASSERT_EQ(SoundHistory::All().size(), 1u);
    EXPECT_EQ(SoundHistory::All()[0].name, "ClickBtn");
    EXPECT_TRUE(Debug::Contains("BuyProductID FAIL. Not initialized."));
    EXPECT_FALSE(Debug::Contains("Purchasing product"));
}

TEST_F(PurchaserTest, EveryWayAPurchaseEnds) {
    // The log capture runs on through all rounds, so each case looks for a text of its own.
    struct Case {
        PurchaseStore::Outcome outcome;
        int credited;
        const char* log;
    } cases[] = {
        {PurchaseStore::Outcome::Confirm, 150000, "Purchasing product asynchronously: 'quintaro.coins.150000'"},
        {PurchaseStore::Outcome::Cancel, 0,
         "OnPurchaseFailed: FAIL. Product: 'quintaro.coins.150000', PurchaseFailureReason: UserCancelled"},
        {PurchaseStore::Outcome::Fail, 0,
         "OnPurchaseFailed: FAIL. Product: 'quintaro.coins.150000', PurchaseFailureReason: PaymentDeclined"},
    };
    auto* p = MakeReadyPurchaser();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        int before = Coins();
        size_t purchases = Purchases().size();
        PurchaseStore::SetNextOutcome(c.outcome);
        p->Buy150000Coins();
        EXPECT_EQ(Coins(), before);  // never inside the call
        svc::Frames(3);
        EXPECT_EQ(Coins() - before, c.credited);
        EXPECT_TRUE(Debug::Contains(c.log));
        // A purchase left open here would have the next round refused as pending.
        EXPECT_FALSE(PurchaseStore::PurchaseInProgress());
        auto all = Purchases();
        // Only Confirm adds an event: from n to n + 1, while Cancel and Fail leave n. ASSERT
        // guards the back() calls below against an empty list.
        ASSERT_EQ(all.size(), purchases + (c.credited ? 1 : 0));
        if (c.credited) {
            EXPECT_EQ(all.back()->value, std::optional<double>(150000));
            EXPECT_NE(all.back()->json.find("quintaro.coins.150000"), std::string::npos);
            EXPECT_NE(all.back()->json.find("USD"), std::string::npos);
        }
    }
}

TEST_F(PurchaserTest, EachPackCreditsItsCoinsAndAnUnknownProductNothing) {
    auto* p = MakeReadyPurchaser();
    // Must stay in the order of kPackCoins, since entry i is checked against kPackCoins[i].
    const std::function<void(Purchaser&)> buy[5] = {
        [](Purchaser& x) { x.Buy5000Coins(); }, [](Purchaser& x) { x.Buy12000Coins(); },
        [](Purchaser& x) { x.Buy30000Coins(); }, [](Purchaser& x) { x.Buy150000Coins(); },
        [](Purchaser& x) { x.Buy500000Coins(); }};
    for (int i = 0; i < 5; ++i) {
        int before = Coins();
        PurchaseStore::SetNextOutcome(PurchaseStore::Outcome::Confirm);
        buy[i](*p);
        svc::Frames(2);
        EXPECT_EQ(Coins() - before, Purchaser::kPackCoins[i]);
    }
    Product stranger;
    stranger.definition.id = "Quintaro.Coins.5000";  // case matters
    int before = Coins();
    // Called directly, without the store. The id differs from the first pack only in its capitals:
    // the purchase is still reported Complete, but credits nothing.
    EXPECT_EQ(p->ProcessPurchase({&stranger}), PurchaseProcessingResult::Complete);
    EXPECT_EQ(Coins(), before);

    p->BuyProductID("not.in.the.store");
    EXPECT_TRUE(Debug::Contains(
        "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase"));
}

TEST_F(PurchaserTest, TheDialogAsksThePlayerAndASecondPurchaseWaitsItsTurn) {
    std::function<void(bool)> answer;
    std::string shown;
    // Keeps the callback instead of calling it, so the purchase stays open until the test answers.
    PurchaseStore::SetPresenter([&](const Product& product, std::function<void(bool)> a) {
        shown = product.definition.id;
        answer = std::move(a);
    });
    auto* p = MakeReadyPurchaser();
    int before = Coins();
    p->Buy5000Coins();
    // No frame has run since the call: the presenter is asked inside Buy5000Coins.
    EXPECT_EQ(shown, "quintaro.coins.5000");
    p->Buy30000Coins();  // refused while the first is open
    svc::Frames(2);
    EXPECT_TRUE(Debug::Contains("PurchaseFailureReason: ExistingPurchasePending"));
    EXPECT_EQ(Coins(), before);
    answer(true);
    svc::Frames(2);
    // Exactly 5000: the second pack was refused, not queued, or the difference would be 35000.
    EXPECT_EQ(Coins() - before, 5000);
}

TEST_F(PurchaserTest, RestoreIsRefusedHereAndBeforeInitialisation) {
    auto* p = GameObject::Create("Purchaser")->AddComponent<Purchaser>();
    p->RestorePurchases();
    EXPECT_TRUE(Debug::Contains("RestorePurchases FAIL. Not initialized."));
    svc::Frames(3);
    // Leaves only the sound of the second, initialised attempt to be counted.
    SoundHistory::Clear();
    p->RestorePurchases();
    ASSERT_EQ(SoundHistory::All().size(), 1u);
    EXPECT_EQ(SoundHistory::All()[0].name, "DisactiveButtonSound");
    EXPECT_TRUE(Debug::Contains("RestorePurchases FAIL. Not supported on this platform. Current = " +
                                Purchaser::PlatformName()));
}

}  // namespace
}  // namespace q
