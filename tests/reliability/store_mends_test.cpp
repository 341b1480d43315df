// The store and the wallet when the save is odd: values of the wrong kind, a folder or file that cannot be
// written, writes that start failing mid-run, and values too long to quote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "services/DailyRewardController.h"
#include "kit/DataManager.h"
#include "kit/SaveBanner.h"
#include "tests/support/TestFrame.h"

namespace fs = std::filesystem;

namespace q {
namespace {

// Raw SQL on the store file, as another program (or a damaged disk) would leave it.
void Sql(const std::string& path, const std::string& sql, const std::function<void(sqlite3_stmt*)>& bind = {}) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The value column has no declared type, so SQLite keeps each value in the kind it is given:
    // '5000' stays text and 5000.5 stays real. With an INTEGER column the text would turn into a
    // number on insert and the odd kinds would never reach the store.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    if (bind) bind(st);
    // SQLITE_DONE accepts only statements that return no rows. The key is the primary key, so a
    // second insert of the same key fails here; tests that loop over values therefore start each
    // round with an empty folder.
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

std::string StoredText(const std::string& path, const std::string& key) {
    std::string out = "<none>";
    // A store in a folder nobody may write has no log files to read through: read the file alone.
    for (const std::string& name : {path, "file:" + path + "?immutable=1"}) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        sqlite3_stmt* st = nullptr;
        // Opening alone may not touch the file; preparing has to read the schema, so this is where
        // an unreadable store shows up and the second name gets its turn.
        bool read = sqlite3_prepare_v2(db, "SELECT quote(value) FROM prefs WHERE key = ?1;", -1, &st, nullptr) == SQLITE_OK;
        if (read) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            // The text belongs to the statement and dies with the finalize below, so it is copied
            // into the string first.
            if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        // A readable store without the key also ends the loop, since the second name would only
        // read the same file again.
        if (read) break;
    }
    return out;
}

// Makes a file or folder unwritable for this process, root included (root ignores the mode bits, not the
// immutable flag); undone when it goes out of scope.
class Unwritable {
public:
    explicit Unwritable(const fs::path& p) : path_(p) {
        fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        // The flag is needed only for root; any other user is already stopped by the missing write
        // bits.
        if (::geteuid() == 0) immutable_ = SetImmutable(true);
        // For root this is true only if the flag was really set, which some file systems and
        // containers refuse. Tests ask ok() and skip rather than run against something still
        // writable.
        ok_ = ::geteuid() != 0 || immutable_;
    }
    ~Unwritable() {
        // The flag has to go before the mode bits, because an immutable file refuses a change of
        // permissions too. Both must be undone before TearDown deletes the folder, which holds
        // because the guard is a local of the test body.
        if (immutable_) SetImmutable(false);
        fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add);
    }
    bool ok() const { return ok_; }

private:
    bool SetImmutable(bool on) {
        // Read access is enough for the flag calls, and it works for folders and for files whose
        // write bits were just removed.
        int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        // The flags are read, changed in one bit and written back, so the others survive. If the
        // read failed nothing is written, since a bare zero would wipe them.
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }
    fs::path path_;
    // Remembers whether this object set the flag, so the destructor clears it only then.
    bool immutable_ = false;
    bool ok_ = false;
};

// Gives each test its own folder, holding the store and any copies made beside it. Prefs is left
// closed, so a test can first damage or lock the file and then open it.
class StoreMendsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        Debug::ClearCapture();
        World::Clear();
        // These events are static, so a subscriber left by an earlier test in the same process
        // could still be called.
        DataManager::CoinsUpdated.Clear();
        DataManager::FreeAdNumberUpdated.Clear();
        // The process id keeps parallel runs apart and the test name keeps tests in one process
        // apart.
        dir = fs::temp_directory_path() / ("quintaro-mends-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "prefs.sqlite3").string();
    }
    void TearDown() override {
        // The world goes first, so no component outlives the store it works on.
        World::Clear();
        Prefs::Close();
        fs::remove_all(dir);
    }
    // Call it after Prefs::Open, because the balance it reports comes from the open store.
    DataManager* Wallet() { return GameObject::Create("DataManager")->AddComponent<DataManager>(); }
    int DamagedCopies() const {
        int n = 0;
        // Looks only at direct entries of the folder; rfind with position 0 is a plain "starts
        // with" test.
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.sqlite3.damaged-", 0) == 0) ++n;
        return n;
    }
    // Closes the store again, so that it can be locked afterwards with no handle left from the
    // time it was writable.
    void StoreCoins(int coins) {
        Prefs::Open(path);
        Prefs::SetInt("coins", coins);
        Prefs::Close();
    }
    fs::path dir;
    std::string path;
};

TEST_F(StoreMendsTest, StoredNumbersOfAnotherKindReadAsTheNumber) {
    struct Case {
        const char* sql;  // the stored value, as SQL
        int coins;
    };
    // Fractions are cut toward zero: -5000.9 gives -5000, where rounding down would give -5001.
    // Values outside int stop at the nearest limit: 2^40 gives INT_MAX, while keeping only its low
    // 32 bits would give 0.
    const Case cases[] = {
        {"'5000'", 5000},
        {"' -42 '", -42},
        {"'1e3'", 1000},
        {"'12.9'", 12},
        {"5000.5", 5000},
        {"-5000.9", -5000},
        {"1099511627776", INT_MAX},                           // 2^40
        {"-1099511627776", INT_MIN},
        {"'123456789012345678901234567890'", INT_MAX},        // 30 digits
        {"'-000000000000000000000000000007'", -7},
        {"1e300", INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Sql(path, std::string("INSERT INTO prefs VALUES('coins', ") + c.sql + ");");
        Prefs::Open(path);
        auto* dm = Wallet();
        EXPECT_EQ(dm->Coins(), c.coins);
        // A value that can be read as a number is not damage, however oddly it is stored, so no
        // copy is made and nothing is reported.
        EXPECT_EQ(DamagedCopies(), 0);
        EXPECT_TRUE(Prefs::DamagedValues().empty());
        World::Clear();
        Prefs::Close();
    }
}

TEST_F(StoreMendsTest, AStoredBalanceThatIsNoNumberIsCopiedAsideAndShownBeforeAnythingOverwritesIt) {
    struct Case {
        const char* name;
        std::function<void(sqlite3_stmt*)> bind;
        const char* quoted;  // how the value reads back in the copy
    };
    // Declared outside the lambdas because SQLITE_STATIC makes SQLite use the caller's memory
    // without copying it, so it must last until the statement has run.
    const std::string megabyte(1 << 20, 'x');
    const Case cases[] = {
        {"text", [](sqlite3_stmt* st) { sqlite3_bind_text(st, 1, "five thousand", -1, SQLITE_STATIC); }, "'five thousand'"},
        {"blob", [](sqlite3_stmt* st) { sqlite3_bind_blob(st, 1, "\x13\x88", 2, SQLITE_STATIC); }, "X'1388'"},
        {"null", [](sqlite3_stmt* st) { sqlite3_bind_null(st, 1); }, "NULL"},
        {"megabyte",
         [&](sqlite3_stmt* st) { sqlite3_bind_text(st, 1, megabyte.data(), static_cast<int>(megabyte.size()), SQLITE_STATIC); },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Debug::ClearCapture();
        Sql(path, "INSERT INTO prefs VALUES('coins', ?1);", c.bind);
        Prefs::Open(path);
        auto* dm = Wallet();
        test::StepFrame();
        // With no usable number the wallet starts from its default of 1000, so the 5 coins added
        // below must leave 1005 in the store.
        EXPECT_EQ(dm->Coins(), 1000);
        ASSERT_EQ(Prefs::DamagedValues().size(), 1u);
        std::string copy = Prefs::DamagedValues()[0].copy;
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(fs::path(copy).parent_path(), dir);
        dm->AddCoins(5);  // the first change overwrites the bad value; the copy still holds it
        if (c.quoted) EXPECT_EQ(StoredText(copy, "coins"), c.quoted);
        else EXPECT_EQ(StoredText(copy, "coins").size(), megabyte.size() + 2);
        EXPECT_EQ(StoredText(path, "coins"), "1005");
        // Logged once, clearly, and short.
        int lines = 0;
        for (const auto& l : Debug::Lines())
            if (l.text.find("not a number") != std::string::npos) {
                ++lines;
                EXPECT_LT(l.text.size(), 500u);
                EXPECT_NE(l.text.find(copy), std::string::npos);
            }
        // Counted after both the load and the overwriting change, so a second warning from either
        // would fail. The capture is cleared for each case, which keeps earlier cases out of the
        // count.
        EXPECT_EQ(lines, 1);
        ASSERT_NE(SaveBanner::Instance, nullptr);
        EXPECT_TRUE(SaveBanner::Instance->view->activeSelf());
        EXPECT_NE(SaveBanner::Instance->body->text.find(copy), std::string::npos);
        World::Clear();
        Prefs::Close();
    }
}

TEST_F(StoreMendsTest, AFolderThatCannotBeWrittenStillShowsTheSavedBalanceAndSaysProgressIsNotSaved) {
    StoreCoins(5000);
    // Only the folder is locked. The database file keeps its own write permission, but SQLite
    // cannot create its journal or log files beside it.
    Unwritable lock(dir);
    if (!lock.ok()) GTEST_SKIP() << "cannot make a folder unwritable here";
    Prefs::Open(path);
    auto* dm = Wallet();
    test::StepFrame();
    EXPECT_EQ(dm->Coins(), 5000);
    EXPECT_FALSE(Prefs::SaveProblem().empty());
    ASSERT_NE(SaveBanner::Instance, nullptr);
    EXPECT_TRUE(SaveBanner::Instance->view->activeSelf());
    EXPECT_EQ(SaveBanner::Instance->title->text, "PROGRESS CANNOT BE SAVED");
    EXPECT_NE(SaveBanner::Instance->body->text.find(dir.string()), std::string::npos);
    // Play goes on: the run sees its own changes, the file keeps what it had.
    dm->AddCoins(-100);
    EXPECT_EQ(Prefs::GetInt("coins"), 4900);
    // The run moved on to 4900 in memory, yet the file must still hold the balance from before the
    // lock.
    EXPECT_EQ(StoredText(path, "coins"), "5000");
    EXPECT_EQ(DamagedCopies(), 0);
}

TEST_F(StoreMendsTest, AReadOnlyStoreInAWritableFolderSaysSoAtOnce) {
    StoreCoins(5000);
    // The reverse of the folder case: files can still be created or renamed beside the store, so
    // moving it aside would be possible and must not happen.
    Unwritable lock(path);
    if (!lock.ok()) GTEST_SKIP() << "cannot make a file unwritable here";
    Prefs::Open(path);
    auto* dm = Wallet();
    test::StepFrame();
    EXPECT_EQ(dm->Coins(), 5000);
    EXPECT_FALSE(Prefs::SaveProblem().empty());
    EXPECT_TRUE(SaveBanner::Instance->view->activeSelf());
    dm->AddCoins(250);
    EXPECT_EQ(dm->Coins(), 5250);
    EXPECT_EQ(StoredText(path, "coins"), "5000");
    EXPECT_TRUE(Prefs::MovedAsidePath().empty());  // the player's store stays where it is
}

TEST_F(StoreMendsTest, WritesThatFailMidRunShowTheBannerAndReachTheFileOnceTheyCanAgain) {
    Prefs::Open(path);
    auto* dm = Wallet();
    // 1000 by default plus 1 gives 1001, a write that works and proves that the banner starts
    // hidden.
    dm->AddCoins(1);
    test::StepFrame();
    EXPECT_FALSE(SaveBanner::Instance->view->activeSelf());
    // Another program holds the write lock past the store's patience.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once without changing anything, so writes through Prefs
    // fail while the file itself stays intact.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    dm->AddCoins(10);
    Prefs::SetString("_timer", "Standby");
    test::StepFrame();
    EXPECT_FALSE(Prefs::SaveProblem().empty());
    EXPECT_TRUE(SaveBanner::Instance->view->activeSelf());
    // Both values come from the running session, 1001 + 10 = 1011, since neither could be written.
    EXPECT_EQ(Prefs::GetInt("coins"), 1011);
    EXPECT_EQ(Prefs::GetString("_timer"), "Standby");
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // This write succeeds and must carry the earlier failures with it: _timer is not set again,
    // yet it is expected in the file below.
    dm->AddCoins(100);
    test::StepFrame();
    EXPECT_TRUE(Prefs::SaveProblem().empty());
    EXPECT_FALSE(SaveBanner::Instance->view->activeSelf());
    EXPECT_EQ(StoredText(path, "coins"), "1111");
    EXPECT_EQ(StoredText(path, "_timer"), "'Standby'");
}

TEST_F(StoreMendsTest, CountsThatCannotBeNegativeAndLongValuesAreHeldInBoundsWhenRead) {
    // This is INT_MIN, a valid int, so the range limit alone would let it through; the count needs
    // its own floor at 0.
    Sql(path, "INSERT INTO prefs VALUES('FreeAdsNumber', -2147483648);");
    Sql(path, "INSERT INTO prefs VALUES('Corvane_NEXT_FREE_REWARD_TIME', ?1);", [](sqlite3_stmt* st) {
        static const std::string big(1 << 20, '7');
        // The joined string is a temporary that dies at the end of this line, so SQLite has to
        // take its own copy.
        sqlite3_bind_text(st, 1, (big + "x").c_str(), -1, SQLITE_TRANSIENT);
    });
    Prefs::Open(path);
    EXPECT_EQ(Wallet()->FreeAdNumber(), 0);
    GameObject::Create("Timer")->AddComponent<DailyRewardController>()->GetNextRewardTime();
    bool warned = false;
    for (const auto& l : Debug::Lines())
        if (l.text.find("Corvane_NEXT_FREE_REWARD_TIME") != std::string::npos) {
            warned = true;
            // The value is over a million characters long, so a line under 400 cannot have quoted
            // it whole.
            EXPECT_LT(l.text.size(), 400u);
        }
    EXPECT_TRUE(warned);
}

TEST(StoredNumberTextTest, OnlyPlainDecimalsAreNumbers) {
    // Several of these, such as "0x10", "inf" and "nan", would pass strtod, and "12a" would pass a
    // parser that stops at the first bad character. Spaces around a number are fine elsewhere, but
    // not inside one.
    for (const char* no : {"", " ", "-", "+", ".", "e5", "1e", "1e+", "0x10", "inf", "nan", "1,000", "12a", "--1", "1 2"})
        EXPECT_FALSE(Prefs::NumberFromText(no).has_value()) << '"' << no << '"';
    EXPECT_EQ(Prefs::NumberFromText("+7"), 7);
    EXPECT_EQ(Prefs::NumberFromText(".5"), 0);
    EXPECT_EQ(Prefs::NumberFromText("-2147483649"), INT_MIN);
    EXPECT_EQ(Prefs::NumberFromText("2147483647"), INT_MAX);
    // Too small for a double, it underflows to zero; that still counts as a number and not as a
    // failed read.
    EXPECT_EQ(Prefs::NumberFromText("1e-400"), 0);
}

}  // namespace
}  // namespace q
