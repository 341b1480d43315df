// The monkey's wallet check: it follows the ledger the wallet logs and catches coins that move behind it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "kit/DataManager.h"
#include "kit/WalletAudit.h"

namespace fs = std::filesystem;

namespace q {
namespace {

// Runs a real DataManager against a temporary Prefs store and calls WalletAudit as a function,
// which answers an empty string while everything agrees and a description of the mismatch
// otherwise. The two meet only through the debug log and the store, so a test fakes a fault by
// logging a ledger line by hand or by overwriting the stored balance. The line parser is checked
// alone, without the fixture.
class WalletAuditTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        World::Clear();
        path = (fs::temp_directory_path() / ("quintaro-audit-" + std::to_string(::getpid()) + ".sqlite3")).string();
        fs::remove(path);
        Prefs::Open(path);
        wallet = GameObject::Create("DataManager")->AddComponent<DataManager>();
    }
    void TearDown() override {
        // The wallet goes before the store it saves to is closed.
        World::Clear();
        Prefs::Close();
        for (const char* s : {"", "-wal", "-shm"}) fs::remove(path + s);
    }
    std::string path;
    DataManager* wallet = nullptr;
    WalletAudit audit;
};

TEST_F(WalletAuditTest, MovementsThroughTheWalletAddUp) {
    EXPECT_EQ(audit(), "");
    wallet->AddCoins(250);
    wallet->RemoveCoins(1000);
    wallet->AddCoins(0);
    EXPECT_EQ(audit(), "");
    // Adding 0 counts as a movement too.
    EXPECT_EQ(audit.movements(), 3u);
}

TEST_F(WalletAuditTest, CoinsThatMoveBehindTheLedgerAreCaught) {
    EXPECT_EQ(audit(), "");
    Debug::Log("wallet: coins 1000 -> 900");  // a movement the wallet never made
    EXPECT_NE(audit().find("holds 1000 but the ledger ends at 900"), std::string::npos);

    // Each case takes a new audit, which the forged lines before it do not upset.
    WalletAudit fresh;
    wallet->AddCoins(10);
    EXPECT_EQ(fresh(), "");
    Debug::Log("wallet: coins 5 -> 15");  // starts where nothing ended
    EXPECT_NE(fresh().find("starts at 5"), std::string::npos);

    WalletAudit negative;
    // 1010 - 2000 leaves -990.
    wallet->RemoveCoins(2000);
    EXPECT_NE(negative().find("below zero"), std::string::npos);

    WalletAudit store;
    wallet->AddCoins(5000);
    EXPECT_EQ(store(), "");
    Prefs::SetInt("coins", 1);  // the store and the wallet part ways
    EXPECT_NE(store().find("the store holds 1"), std::string::npos);
}

TEST(WalletAuditLineTest, OnlyWholeLedgerLinesCount) {
    EXPECT_EQ(WalletAudit::ParseLine("wallet: coins -5 -> 20"), (std::pair<long long, long long>{-5, 20}));
    // In turn: no end value, trailing text, a start that is no number, no prefix, nothing.
    for (const char* no :
         {"wallet: coins 5 ->", "wallet: coins 5 -> 6 extra", "wallet: coins x -> 6", "coins 5 -> 6", ""})
        EXPECT_FALSE(WalletAudit::ParseLine(no).has_value()) << no;
}

}  // namespace
}  // namespace q
