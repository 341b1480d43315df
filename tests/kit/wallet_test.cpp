// The wallet, the boot's achievement tiers and the analytics facade.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <vector>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "kit/DataManager.h"
#include "sdk/AnalyticsSdk.h"
#include "services/AnalyticsManager.h"
#include "shell/LevelManager.h"

namespace fs = std::filesystem;

namespace q {
namespace {

// Checks the wallet through its balance, its events and what reaches the Prefs store, each test on
// an empty database of its own. The achievement tiers are a static function of coins and sign-in,
// so a plain table covers them. The analytics test drives the manager and reads back the events
// the SDK recorded. DataManager and AnalyticsManager each keep one static Instance, which a second
// component must not replace.
class WalletTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        World::Clear();
        path =
            (fs::temp_directory_path() / ("quintaro-wallet-test-" + std::to_string(::getpid()) + ".sqlite3")).string();
        fs::remove(path);
        Prefs::Open(path);
        // The events are static and outlive the world; without clearing, a handler from an earlier
        // test could write to that test's dead local vector.
        DataManager::CoinsUpdated.Clear();
        DataManager::FreeAdNumberUpdated.Clear();
    }
    void TearDown() override {
        World::Clear();
        Prefs::Close();
        fs::remove(path);
        fs::remove(path + "-wal");
        fs::remove(path + "-shm");
    }
    // The balance is read from Prefs as the component is added, so a test stores its starting
    // value before calling this.
    DataManager* MakeWallet() { return GameObject::Create("Wallet")->AddComponent<DataManager>(); }
    std::string path;
};

TEST_F(WalletTest, FirstStartGivesDefaultsAndStoresNothingUntilAChange) {
    auto* dm = MakeWallet();
    EXPECT_EQ(DataManager::Instance, dm);
    EXPECT_EQ(dm->Coins(), 1000);
    EXPECT_EQ(dm->FreeAdNumber(), 10);
    EXPECT_FALSE(Prefs::HasKey("coins"));
    EXPECT_FALSE(Prefs::HasKey("FreeAdsNumber"));
    std::vector<int> seen;
    DataManager::CoinsUpdated.Add([&](int v) { seen.push_back(v); });
    dm->AddCoins(0);
    dm->AddCoins(-40);
    dm->RemoveCoins(1000);
    // A change of 0 still notifies, a negative amount is subtracted (1000 - 40 = 960), and the
    // balance may fall below zero (960 - 1000 = -40).
    EXPECT_EQ(seen, (std::vector<int>{1000, 960, -40}));
    EXPECT_EQ(Prefs::GetInt("coins"), -40);
}

TEST_F(WalletTest, StoredZeroLoadsAsZeroAndACopyNeverReloads) {
    // A stored 0 must not be taken for a missing key, which would give the default 1000.
    Prefs::SetInt("coins", 0);
    auto* dm = MakeWallet();
    EXPECT_EQ(dm->Coins(), 0);
    dm->AddCoins(25);
    Prefs::SetInt("coins", 999);  // the store changes behind the wallet's back
    auto* copy = MakeWallet();
    EXPECT_EQ(DataManager::Instance, dm);
    EXPECT_TRUE(copy->gameObject->destroyed());
    // Neither 999 from the store nor a reload by the copy replaces the 25 held in memory.
    EXPECT_EQ(dm->Coins(), 25);
}

TEST_F(WalletTest, BalanceSaturatesAtTheIntLimits) {
    auto* dm = MakeWallet();
    dm->AddCoins(INT_MAX);
    EXPECT_EQ(dm->Coins(), INT_MAX);
    // Negating INT_MIN does not fit in an int, so the sum needs a wider type before it is clamped.
    dm->RemoveCoins(INT_MIN);  // minus the most negative number
    EXPECT_EQ(dm->Coins(), INT_MAX);
    // From INT_MAX the three removals give 0, then -INT_MAX, then a value past the limit that
    // stops at INT_MIN.
    dm->RemoveCoins(INT_MAX);
    dm->RemoveCoins(INT_MAX);
    dm->RemoveCoins(INT_MAX);
    EXPECT_EQ(dm->Coins(), INT_MIN);
    EXPECT_EQ(Prefs::GetInt("coins"), INT_MIN);
    dm->AddFreeAdNumber(INT_MAX);
    EXPECT_EQ(dm->FreeAdNumber(), INT_MAX);
}

TEST(AchievementTierTest, BoundariesAndSignIn) {
    struct Case {
        int coins;
        bool signedIn;
        int tier;
    };
    // Each threshold is tried with the value just below it: 1000, 10000, 15000, 50000 and 500000
    // open tiers 1 to 5. Signed out, 1000 and 20000 give tier 0, yet 500000 still gives 5.
    const Case cases[] = {{999, true, 0},    {1000, true, 1},   {9999, true, 1},    {10000, true, 2},
                          {14999, true, 2},  {15000, true, 3},  {49999, true, 3},   {50000, true, 4},
                          {499999, true, 4}, {500000, true, 5}, {INT_MAX, true, 5}, {-1, true, 0},
                          {20000, false, 0}, {1000, false, 0},  {500000, false, 5}, {INT_MIN, false, 0}};
    for (auto& c : cases)
        EXPECT_EQ(LevelManager::AchievementTier(c.coins, c.signedIn), c.tier) << c.coins << " " << c.signedIn;
}

TEST(AnalyticsTest, TimersShareOneNameAndStopOnlyWhenTheirFlagIsSet) {
    World::Clear();
    AnalyticsSdk::Reset();
    auto* am = GameObject::Create("Analytics")->AddComponent<AnalyticsManager>();
    // Ending a timer that was not started records nothing.
    am->EndMenuTimer();
    am->EndGameTimer();
    EXPECT_TRUE(AnalyticsSdk::Events().empty());
    am->StartMenuTimer();
    am->StartGameTimer();
    am->EndMenuTimer();
    // Both timers report the same name, so only this flag shows that ending the menu timer left
    // the game timer running.
    EXPECT_TRUE(am->inGame());
    am->EndGameTimer();
    am->TrackGameWin(0);
    am->TrackIAP(5000, "coins_5000");
    std::vector<std::string> seen;
    for (auto& e : AnalyticsSdk::Events()) seen.push_back(e.type + ":" + e.name);
    EXPECT_EQ(seen, (std::vector<std::string>{"timerStart:customEventMenuTimer", "timerStart:customEventMenuTimer",
                                              "timerStop:customEventMenuTimer", "timerStop:customEventMenuTimer",
                                              "custom:customEventGameWin", "purchase:purchase"}));
    // Index 4 follows the four timer events; a win tracked with 0 still carries a value.
    EXPECT_EQ(*AnalyticsSdk::Events()[4].value, 0.0);
    EXPECT_NE(AnalyticsSdk::Events()[5].json.find("\"currency\":\"USD\""), std::string::npos);
    EXPECT_NE(AnalyticsSdk::Events()[5].json.find("\"amount\":5000"), std::string::npos);
    auto* second = GameObject::Create("Analytics2")->AddComponent<AnalyticsManager>();
    EXPECT_EQ(AnalyticsManager::Instance, am);
    EXPECT_TRUE(second->gameObject->destroyed());
    // There is no fixture here, so the test clears the world itself.
    World::Clear();
}

}  // namespace
}  // namespace q
