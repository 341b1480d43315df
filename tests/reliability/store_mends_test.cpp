// The store and the wallet when the save is odd: values of the wrong kind or out of bounds, a folder or file
// that cannot be written, another program's lock or tables, a full disk, writes that start failing mid-run,
// and values too long to quote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "kit/SaveBanner.h"
#include "services/DailyRewardController.h"
#include "tests/support/TestFrame.h"

namespace fs = std::filesystem;

namespace q {
namespace {

// Raw SQL on the store file, as another program (or a damaged disk) would leave it.
void Sql(const std::string& path, const std::string& sql, const std::function<void(sqlite3_stmt*)>& bind = {}) {
    // The ASSERT checks return from this helper alone, so after a failure here the calling test
    // records it and carries on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The value column has no declared type, so SQLite applies no affinity and keeps what was
    // inserted: '5000' stays text, 5000.5 stays a real. With an INTEGER column the text cases
    // below would be converted before the game saw them.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Parameters are bound after the compile and before the single step, so a value bound with
    // SQLITE_STATIC has to stay alive until that step has run.
    if (bind) bind(st);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one. Closing the last connection also folds the log into the main file, so the game then
    // opens a settled store.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

std::string StoredText(const std::string& path, const std::string& key) {
    std::string out = "<none>";
    // A store in a folder nobody may write has no log files to read through: read the file alone.
    for (const std::string& name : {path, "file:" + path + "?immutable=1"}) {
        sqlite3* db = nullptr;
        // The result is not needed here: SQLite first reads the file when the query is compiled,
        // so a store that cannot be read shows up as a failed prepare, and the loop moves on to
        // the second name. The URI flag makes the second name's immutable option count.
        sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        sqlite3_stmt* st = nullptr;
        bool read =
            sqlite3_prepare_v2(db, "SELECT quote(value) FROM prefs WHERE key = ?1;", -1, &st, nullptr) == SQLITE_OK;
        if (read) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        // Stopping at the first name that works matters: an immutable open ignores the log, so it
        // could miss changes that have not reached the main file yet.
        if (read) break;
    }
    return out;
}

// Makes a file or folder unwritable for this process, root included (root ignores the mode bits, not the
// immutable flag); undone when it goes out of scope.
class Unwritable {
public:
    // Takes away every write bit and, for root, also sets the immutable flag. Tests must ask ok()
    // before relying on it, since root may be on a file system that has no such flag.
    explicit Unwritable(const fs::path& p) : path_(p) {
        fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        if (::geteuid() == 0) immutable_ = SetImmutable(true);
        // For an ordinary user the mode bits are enough; for root only the flag counts.
        ok_ = ::geteuid() != 0 || immutable_;
    }
    ~Unwritable() {
        // The flag has to go first, because the mode of an immutable file cannot be changed.
        // Giving back the owner's write bit is then enough for TearDown to empty the folder.
        if (immutable_) SetImmutable(false);
        fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add);
    }
    bool ok() const { return ok_; }

private:
    // Reads the present flags, changes the one bit and writes them back, so other flags on the
    // file survive. A read-only descriptor is enough for these calls and also works on a folder.
    // False means the flag could not be changed.
    bool SetImmutable(bool on) {
        int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }
    fs::path path_;
    bool immutable_ = false;
    bool ok_ = false;
};

// Gives each test its own folder and store path, and resets the state that outlives a test in the
// same process: captured log lines, the world, the wallet's events and the open store.
class StoreMendsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        Debug::ClearCapture();
        World::Clear();
        DataManager::CoinsUpdated.Clear();
        DataManager::FreeAdNumberUpdated.Clear();
        // The process id and test name keep runs side by side out of each other's folders;
        // leftovers under the same name are removed before use.
        dir = fs::temp_directory_path() / ("quintaro-mends-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "prefs.sqlite3").string();
    }
    // The objects go while the store is still open, and the store closes before its folder is
    // deleted. An Unwritable or a small disk made inside a test is a local there, so it is already
    // undone by now.
    void TearDown() override {
        World::Clear();
        Prefs::Close();
        fs::remove_all(dir);
    }
    // The wallet lives in the world, so its pointer is good only until World::Clear; tests that
    // clear the world make a new one.
    DataManager* Wallet() { return GameObject::Create("DataManager")->AddComponent<DataManager>(); }
    // Counts the copies set aside next to the store by their name prefix; rfind with position 0
    // matches only at the start of the name.
    int DamagedCopies() const {
        int n = 0;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.sqlite3.damaged-", 0) == 0) ++n;
        return n;
    }
    // Writes a balance through the game's own code and closes again, so a test can lock or damage
    // a store that is complete on disk.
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
    // Text may carry spaces, a sign, leading zeros or an exponent, and fractions are cut, not
    // rounded: '12.9' gives 12. None of these count as damage, so no copy is made.
    const Case cases[] = {
        {"'5000'", 5000}, {"' 42 '", 42},          {"'1e3'", 1000},
        {"'12.9'", 12},   {"5000.5", 5000},        {"0", 0},
        {"'-0'", 0},      {"2147483647", INT_MAX}, {"'+000000000000000000000000000007'", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // A fresh folder for each case, or the copies and the coins row of the case before would
        // spoil the counts and the insert.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The value is pasted in as an SQL literal, because the literal's form decides the kind
        // stored: '5000' is text, 5000.5 a real, 0 an integer.
        Sql(path, std::string("INSERT INTO prefs VALUES('coins', ") + c.sql + ");");
        Prefs::Open(path);
        auto* dm = Wallet();
        EXPECT_EQ(dm->Coins(), c.coins);
        EXPECT_EQ(DamagedCopies(), 0);
        EXPECT_TRUE(Prefs::DamagedValues().empty());
        World::Clear();
        Prefs::Close();
    }
}

// Numbers the game never writes: a negative balance or count, anything past 32 bits. They read held to
// bounds, but not silently: the store is copied aside first and the banner says so.
TEST_F(StoreMendsTest, NumbersTheGameNeverWritesAreCopiedAsideShownAndHeldInBounds) {
    struct Case {
        const char* key;
        const char* sql;  // the stored value, as SQL
        int reads;
    };
    // 2^40 has 32 zero low bits, so a plain cut to int would read 0; expecting INT_MAX shows that
    // the value is held at the limit instead. The same limits are tried as integer, real and text,
    // since each kind is stored differently.
    const Case cases[] = {
        {"coins", "-1", 0},
        {"coins", "' -42 '", 0},
        {"coins", "-5000.9", 0},
        {"coins", "'-9223372036854775808'", 0},
        {"coins", "-9223372036854775808", 0},
        {"coins", "1099511627776", INT_MAX},                     // 2^40
        {"coins", "'123456789012345678901234567890'", INT_MAX},  // 30 digits
        {"coins", "'2147483648'", INT_MAX},
        {"coins", "1e300", INT_MAX},
        {"coins", "'1e300'", INT_MAX},
        {"FreeAdsNumber", "-1", 0},
        {"FreeAdsNumber", "'-2147483649'", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.sql);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Sql(path, std::string("INSERT INTO prefs VALUES('") + c.key + "', " + c.sql + ");");
        Prefs::Open(path);
        auto* dm = Wallet();
        // The banner is looked at only after a frame has run, here and in the other tests.
        test::StepFrame();
        EXPECT_EQ(std::string(c.key) == "coins" ? dm->Coins() : dm->FreeAdNumber(), c.reads);
        ASSERT_EQ(Prefs::DamagedValues().size(), 1u);
        EXPECT_EQ(Prefs::DamagedValues()[0].key, c.key);
        std::string copy = Prefs::DamagedValues()[0].copy;
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(DamagedCopies(), 1);
        ASSERT_NE(SaveBanner::Instance, nullptr);
        EXPECT_TRUE(SaveBanner::Instance->view->activeSelf());
        EXPECT_NE(SaveBanner::Instance->body->text.find(copy), std::string::npos);
        // A gift lands on the number read, and the copy keeps what was stored.
        dm->AddCoins(45);
        dm->AddFreeAdNumber(1);
        // From a balance held at 0 the gift gives 45; from INT_MAX it must stay at INT_MAX instead
        // of wrapping to a negative number.
        if (std::string(c.key) == "coins") {
            EXPECT_EQ(dm->Coins(), c.reads == 0 ? 45 : INT_MAX);
        }
        // The copy must still hold the odd value while the store has moved on: for coins of -1 the
        // copy reads -1 and the store 45.
        std::string stored = StoredText(copy, c.key);
        EXPECT_NE(stored, "<none>");
        EXPECT_NE(stored, StoredText(path, c.key));
        World::Clear();
        Prefs::Close();
    }
}

TEST_F(StoreMendsTest, AStoredBalanceThatIsNoNumberIsCopiedAsideAndShownBeforeAnythingOverwritesIt) {
    // The value comes through a bind function because a blob, a null and a megabyte of text are
    // easier to bind than to spell in SQL. A null quoted means only the length is compared.
    struct Case {
        const char* name;
        std::function<void(sqlite3_stmt*)> bind;
        const char* quoted;  // how the value reads back in the copy
    };
    // Bound with SQLITE_STATIC, so SQLite reads this very buffer; it is declared outside the loop
    // and outlives each insert.
    const std::string megabyte(1 << 20, 'x');
    const Case cases[] = {
        {"text", [](sqlite3_stmt* st) { sqlite3_bind_text(st, 1, "five thousand", -1, SQLITE_STATIC); },
         "'five thousand'"},
        {"blob", [](sqlite3_stmt* st) { sqlite3_bind_blob(st, 1, "\x13\x88", 2, SQLITE_STATIC); }, "X'1388'"},
        {"null", [](sqlite3_stmt* st) { sqlite3_bind_null(st, 1); }, "NULL"},
        {"megabyte",
         [&](sqlite3_stmt* st) {
             sqlite3_bind_text(st, 1, megabyte.data(), static_cast<int>(megabyte.size()), SQLITE_STATIC);
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Clears the lines of the case before, so that the count of log lines further down is for
        // this case alone.
        Debug::ClearCapture();
        Sql(path, "INSERT INTO prefs VALUES('coins', ?1);", c.bind);
        Prefs::Open(path);
        auto* dm = Wallet();
        test::StepFrame();
        // Text, blob or null gives no number to hold in bounds, so the wallet falls back to 1000,
        // the balance it also starts with on an empty store.
        EXPECT_EQ(dm->Coins(), 1000);
        ASSERT_EQ(Prefs::DamagedValues().size(), 1u);
        std::string copy = Prefs::DamagedValues()[0].copy;
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(fs::path(copy).parent_path(), dir);
        dm->AddCoins(5);  // the first change overwrites the bad value; the copy still holds it
        // quote() puts one quote mark at each end, so the megabyte reads back as 1048576 + 2 =
        // 1048578 characters.
        if (c.quoted)
            EXPECT_EQ(StoredText(copy, "coins"), c.quoted);
        else
            EXPECT_EQ(StoredText(copy, "coins").size(), megabyte.size() + 2);
        // The fallback 1000 plus the gift of 5, stored as a number again.
        EXPECT_EQ(StoredText(path, "coins"), "1005");
        // Logged once, clearly, and short.
        int lines = 0;
        for (const auto& l : Debug::Lines())
            if (l.text.find("not a number") != std::string::npos) {
                ++lines;
                // The limit matters for the megabyte case: the line has to name the copy without
                // carrying the whole value.
                EXPECT_LT(l.text.size(), 500u);
                EXPECT_NE(l.text.find(copy), std::string::npos);
            }
        EXPECT_EQ(lines, 1);
        ASSERT_NE(SaveBanner::Instance, nullptr);
        EXPECT_TRUE(SaveBanner::Instance->view->activeSelf());
        EXPECT_NE(SaveBanner::Instance->body->text.find(copy), std::string::npos);
        World::Clear();
        Prefs::Close();
    }
}

TEST_F(StoreMendsTest, AFolderThatCannotBeWrittenStillShowsTheSavedBalanceAndSaysProgressIsNotSaved) {
    // The balance has to be on disk before the folder is locked, as nothing can be written after
    // that.
    StoreCoins(5000);
    Unwritable lock(dir);
    // Skipping returns from the test, and the lock's destructor still undoes whatever part of it
    // took hold.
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
    EXPECT_NE(SaveBanner::Instance->body->text.find("will not be kept"), std::string::npos);
    // Play goes on: the run sees its own changes, the file keeps what it had.
    dm->AddCoins(-100);
    // Reads from the open store see the run's own change, 5000 - 100 = 4900, while the file read
    // next to it still says 5000.
    EXPECT_EQ(Prefs::GetInt("coins"), 4900);
    EXPECT_EQ(StoredText(path, "coins"), "5000");
    EXPECT_EQ(DamagedCopies(), 0);
}

TEST_F(StoreMendsTest, AReadOnlyStoreInAWritableFolderSaysSoAtOnce) {
    StoreCoins(5000);
    // Only the file is locked here, so the game could still create or rename files beside it; the
    // last check makes sure it does not move the store away.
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
    // Makes sure writes work before the trouble starts: the wallet goes from 1000 to 1001 and no
    // banner shows.
    dm->AddCoins(1);
    test::StepFrame();
    EXPECT_FALSE(SaveBanner::Instance->view->activeSelf());
    // Another program takes the write lock during play: the change waits, the frame does not.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first write.
    // In WAL mode readers are not blocked, so only the game's writes fail.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    dm->AddCoins(10);
    Prefs::SetString("_timer", "Standby");
    test::StepFrame();
    EXPECT_FALSE(Prefs::SaveProblem().empty());
    EXPECT_TRUE(SaveBanner::Instance->view->activeSelf());
    // 1000 + 1 + 10, read back through the game although the file could not take the last change.
    EXPECT_EQ(Prefs::GetInt("coins"), 1011);
    EXPECT_EQ(Prefs::GetString("_timer"), "Standby");
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // This change is the first after the lock is gone and brings the waiting ones with it: the
    // file ends at 1011 + 100 = 1111, and the timer text set under the lock arrives too.
    dm->AddCoins(100);
    test::StepFrame();
    EXPECT_TRUE(Prefs::SaveProblem().empty());
    EXPECT_FALSE(SaveBanner::Instance->view->activeSelf());
    EXPECT_EQ(StoredText(path, "coins"), "1111");
    EXPECT_EQ(StoredText(path, "_timer"), "'Standby'");
}

TEST_F(StoreMendsTest, CountsThatCannotBeNegativeAndLongValuesAreHeldInBoundsWhenRead) {
    Sql(path, "INSERT INTO prefs VALUES('FreeAdsNumber', -2147483648);");
    Sql(path, "INSERT INTO prefs VALUES('Corvane_NEXT_FREE_REWARD_TIME', ?1);", [](sqlite3_stmt* st) {
        static const std::string big(1 << 20, '7');
        // The joined string is a temporary that dies at the end of this statement, before the step
        // runs, so SQLITE_TRANSIENT is needed to have SQLite take its own copy. The closing x
        // makes a megabyte of sevens no number.
        sqlite3_bind_text(st, 1, (big + "x").c_str(), -1, SQLITE_TRANSIENT);
    });
    Prefs::Open(path);
    EXPECT_EQ(Wallet()->FreeAdNumber(), 0);
    // Asking for the reward time makes the controller read the bad value; the warning must name
    // the key but stay short.
    GameObject::Create("Timer")->AddComponent<DailyRewardController>()->GetNextRewardTime();
    bool warned = false;
    for (const auto& l : Debug::Lines())
        if (l.text.find("Corvane_NEXT_FREE_REWARD_TIME") != std::string::npos) {
            warned = true;
            EXPECT_LT(l.text.size(), 400u);
        }
    EXPECT_TRUE(warned);
}

TEST_F(StoreMendsTest, ALockHeldAtStartIsWaitedOutAndChangesWaitingForItAreSavedOnceItGoes) {
    StoreCoins(5000);
    sqlite3* other = nullptr;
    // The lock is taken before the store is opened, so the game meets it at start and not during
    // play.
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    Prefs::Open(path);
    auto* dm = Wallet();
    test::StepFrame();
    EXPECT_EQ(dm->Coins(), 5000);
    // Not a read-only store, and nothing waits yet: no banner.
    EXPECT_TRUE(Prefs::SaveProblem().empty());
    EXPECT_FALSE(SaveBanner::Instance->view->activeSelf());
    dm->AddCoins(10);
    test::StepFrame();
    EXPECT_FALSE(Prefs::SaveProblem().empty());
    EXPECT_TRUE(SaveBanner::Instance->view->activeSelf());
    EXPECT_NE(SaveBanner::Instance->body->text.find("saved as soon as"), std::string::npos);
    // The other program still holds the lock, so the 10 coins are in memory only.
    EXPECT_EQ(StoredText(path, "coins"), "5000");
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // No further change is needed: later frames carry the waiting one to the file.
    for (int i = 0; i < 60 && !Prefs::SaveProblem().empty(); ++i) test::StepFrame();
    EXPECT_TRUE(Prefs::SaveProblem().empty());
    test::StepFrame();
    EXPECT_FALSE(SaveBanner::Instance->view->activeSelf());
    EXPECT_EQ(StoredText(path, "coins"), "5010");
}

TEST_F(StoreMendsTest, AnotherProgramsStoreIsCopiedAsideBeforeTheGameAddsItsTableAndThePlayerIsTold) {
    {
        // The block of its own ends with this connection closed, so the game finds a finished file
        // with a notes table and no prefs table.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES('keep me');", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    Prefs::Open(path);
    auto* dm = Wallet();
    test::StepFrame();
    ASSERT_TRUE(Prefs::ForeignStoreCopy());
    std::string copy = *Prefs::ForeignStoreCopy();
    // A separate check from the one above, as a result can be present and still name no copy.
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(fs::path(copy).parent_path(), dir);
    EXPECT_TRUE(Debug::Contains("another program's tables"));
    EXPECT_TRUE(SaveBanner::Instance->view->activeSelf());
    EXPECT_EQ(SaveBanner::Instance->title->text, "THIS SAVE WAS NOT THE GAME'S");
    EXPECT_NE(SaveBanner::Instance->body->text.find(copy), std::string::npos);
    dm->AddCoins(5);
    // Its tables stay, in the store and in the copy; the copy has none of the game's.
    for (const std::string& file : {path, copy}) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT body FROM notes;", -1, &st, nullptr), SQLITE_OK) << file;
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "keep me");
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    EXPECT_EQ(StoredText(copy, "coins"), "<none>");
    EXPECT_EQ(StoredText(path, "coins"), "1005");
    // From then on it is the game's store: the next start says nothing.
    World::Clear();
    Prefs::Close();
    // The prefs table is there now, beside the notes table, so the store no longer counts as
    // another program's.
    Prefs::Open(path);
    EXPECT_FALSE(Prefs::ForeignStoreCopy());
}

// A folder with the room of a small file system: what SQLite writes through this VFS may not take the folder
// past `quota` bytes, whatever else lies there; a write past it fails as on a full disk (SQLITE_FULL).
class SmallDisk {
public:
    // Takes the default VFS, copies its whole table and replaces only the name, the file size and
    // xOpen, so deleting, locking and paths work as before. Being registered as the default, it
    // also serves code that opens a store without naming a VFS. The folder and quota are static
    // because the callbacks get no object, so only one SmallDisk may exist at a time.
    SmallDisk(fs::path folder, uintmax_t quota) {
        g_folder = std::move(folder);
        g_quota = quota;
        real_ = sqlite3_vfs_find(nullptr);
        g_real = real_;
        vfs_ = *real_;
        vfs_.zName = "small-disk";
        // SQLite allocates this many bytes for each file it opens, so there must be room for the
        // wrapper and, behind it, the real VFS's own file.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SmallDisk() {
        Prefs::Close();  // nothing may stay open through this VFS
        // SQLite keeps a pointer to vfs_, so it must be unregistered before this object goes; then
        // the real one becomes the default again.
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    // Adds up the regular files directly in the folder, so the store, its log, its copies and a
    // file put there by the test all share the quota.
    static uintmax_t Used() {
        uintmax_t used = 0;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(g_folder, ec))
            if (e.is_regular_file(ec)) used += e.file_size(ec);
        return used;
    }
    // The sizes are unsigned, so a folder already past the quota must give 0 here and not a huge
    // number.
    static uintmax_t Free() { return g_quota > Used() ? g_quota - Used() : 0; }

private:
    struct File {
        // Has to stay the first member: SQLite sees only a sqlite3_file pointer, and the casts
        // below turn it back into a File.
        sqlite3_file base;
        sqlite3_file* real;  // lies just after this struct
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        auto* file = reinterpret_cast<File*>(f);
        // One File further on is the space that the larger szOsFile reserved.
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
        // SQLite calls xClose on any file whose pMethods is set, even after a failed open, so the
        // wrapper sets its table only when the real file has one.
        file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
        return rc;
    }
    static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        sqlite3_int64 size = 0;
        Real(f)->pMethods->xFileSize(Real(f), &size);
        // Only growth costs space. With a file of 8192 bytes, 4096 bytes at offset 4096 give a
        // growth of 0 and pass even on a full disk, while the same write at offset 8192 needs 4096
        // free bytes. A refused write leaves the file untouched.
        sqlite3_int64 growth = offset + amount - size;
        if (growth > 0 && static_cast<uintmax_t>(growth) > Free()) return SQLITE_FULL;
        return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
    }
    // The entries are matched by position, and the leading 3 tells SQLite that the shared-memory
    // and fetch methods are present; WAL mode needs the former. Shared memory grows through the
    // real VFS, so it is never refused here, but its file still counts in Used.
    static inline const sqlite3_io_methods kMethods = {
        3,
        [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
        [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); },
        Write,
        [](sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); },
        [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); },
        [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); },
        [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); },
        [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); },
        [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
            return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, p);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
            return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
        },
        [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
        [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); },
        [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); },
        [](sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); },
    };
    static inline fs::path g_folder;
    static inline uintmax_t g_quota = 0;
    static inline sqlite3_vfs* g_real = nullptr;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

TEST_F(StoreMendsTest, OnASmallDiskTheLogNeverEatsTheSpaceAndNothingIsLostOnceSpaceReturns) {
    // Made before the store opens, so that the store goes through this VFS; its destructor closes
    // the store before TearDown runs.
    SmallDisk disk(dir, 1 << 20);
    Prefs::Open(path);
    auto* dm = Wallet();
    test::StepFrame();
    // A long session on a 1 MB disk of its own: every change reaches the file.
    for (int i = 0; i < 1500; ++i) {
        dm->AddCoins(1);
        Prefs::SetString("_timer", std::to_string(i));
        ASSERT_TRUE(Prefs::SaveProblem().empty()) << "change " << i << ", " << SmallDisk::Used() << " bytes used";
    }
    EXPECT_EQ(StoredText(path, "coins"), "2500");
    // 1500 changes of two values each would let an unchecked log grow past the quota; it must stay
    // under half of it.
    EXPECT_LT(fs::file_size(path + "-wal"), 512u * 1024);

    // Another program takes every free byte: the store folds its log back into the file and plays on in
    // the room that gives back ...
    fs::path filler = dir / "other-app.bin";
    std::ofstream(filler).close();
    // Changing the size directly does not pass through SQLite, so the quota does not stop it.
    // Free() is worked out before the file grows, which leaves exactly 0 bytes.
    fs::resize_file(filler, SmallDisk::Free());
    for (int i = 0; i < 50; ++i) {
        dm->AddCoins(10);
        ASSERT_TRUE(Prefs::SaveProblem().empty()) << "change " << i;
    }
    EXPECT_EQ(StoredText(path, "coins"), "3000");
    // ... until it takes that room too: changes wait in memory and the banner says so.
    fs::resize_file(filler, fs::file_size(filler) + SmallDisk::Free() + fs::file_size(path + "-wal"));
    for (int i = 0; i < 20; ++i) {
        dm->AddCoins(10);
        Prefs::SetString("_timer", "late " + std::to_string(i));
        test::StepFrame();
    }
    EXPECT_TRUE(SaveBanner::Instance->view->activeSelf());
    EXPECT_FALSE(Prefs::SaveProblem().empty());
    int expected = 3000 + 10 * 20;
    EXPECT_EQ(dm->Coins(), expected);

    // Space comes back: the waiting changes reach the file without another change, and the banner goes.
    fs::remove(filler);
    for (int i = 0; i < 60 && !Prefs::SaveProblem().empty(); ++i) test::StepFrame();
    EXPECT_TRUE(Prefs::SaveProblem().empty());
    test::StepFrame();
    EXPECT_FALSE(SaveBanner::Instance->view->activeSelf());
    // Closing and opening again makes the last two checks read what reached the file and not what
    // was held in memory. Of the twenty timer texts the last one must have won.
    World::Clear();
    Prefs::Close();
    Prefs::Open(path);
    EXPECT_EQ(Prefs::GetInt("coins"), expected);
    EXPECT_EQ(Prefs::GetString("_timer"), "late 19");
}

// A real 1 MB file system (tmpfs; mounting needs root, so elsewhere the test says it cannot run).
class Tmpfs {
public:
    // Mounts over the folder it has just made. A failed mount is no test failure: the reason is
    // taken from errno straight away, before another call can change it, and the test then skips.
    explicit Tmpfs(fs::path at) : at_(std::move(at)) {
        fs::create_directories(at_);
        mounted_ = ::mount("quintaro-small-disk", at_.c_str(), "tmpfs", 0, "size=1m") == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~Tmpfs() {
        Prefs::Close();
        // A detached unmount works even if something still has a file open there, so TearDown can
        // remove the folder afterwards.
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    // Another program writes until the disk is full.
    void FillWith(const fs::path& file) const {
        // O_APPEND lets a second call carry on after the bytes of the first and take only the room
        // freed since.
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        // Writes real bytes, because merely extending a file takes no pages on tmpfs. Each refused
        // write halves the size, 4096, 2048 and so on to 1, and the next halving gives 0 and ends
        // the loop.
        for (size_t n = block.size(); n > 0;) {
            ssize_t wrote = ::write(fd, block.data(), n);
            if (wrote <= 0) n /= 2;  // the last pages: smaller and smaller writes
        }
        ::close(fd);
    }

private:
    fs::path at_;
    bool mounted_ = false;
    std::string why_;
};

TEST_F(StoreMendsTest, OnARealOneMegabyteFileSystemPlayGoesOnUntilItIsFullAndNothingIsLostOnceSpaceReturns) {
    Tmpfs disk(dir / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a 1 MB tmpfs here (" << disk.why() << "; needs root)";
    std::string store = (dir / "disk" / "prefs.sqlite3").string();
    Prefs::Open(store);
    auto* dm = Wallet();
    for (int i = 0; i < 1500; ++i) {
        dm->AddCoins(1);
        Prefs::SetString("_timer", std::to_string(i));
        ASSERT_TRUE(Prefs::SaveProblem().empty()) << "change " << i;
    }
    // Another program fills the disk: the store plays on in the room its log gives back.
    fs::path filler = dir / "disk" / "other-app.bin";
    disk.FillWith(filler);
    for (int i = 0; i < 50; ++i) {
        dm->AddCoins(10);
        ASSERT_TRUE(Prefs::SaveProblem().empty()) << "change " << i;
    }
    EXPECT_EQ(StoredText(store, "coins"), "3000");
    // The game starts again and the other program has taken that room too: changes wait in memory.
    World::Clear();
    // Closing the store gives up the room its log held, and the second fill then takes it before
    // the store opens again.
    Prefs::Close();
    disk.FillWith(filler);
    Prefs::Open(store);
    dm = Wallet();
    // The new wallet starts from the file: 1000 + 1500 + 50 * 10 = 3000.
    EXPECT_EQ(dm->Coins(), 3000);
    for (int i = 0; i < 20; ++i) {
        dm->AddCoins(10);
        Prefs::SetString("_timer", "late " + std::to_string(i));
        test::StepFrame();
    }
    EXPECT_FALSE(Prefs::SaveProblem().empty());
    EXPECT_TRUE(SaveBanner::Instance->view->activeSelf());
    fs::remove(filler);
    for (int i = 0; i < 60 && !Prefs::SaveProblem().empty(); ++i) test::StepFrame();
    EXPECT_TRUE(Prefs::SaveProblem().empty()) << Prefs::SaveProblem();
    World::Clear();
    Prefs::Close();
    Prefs::Open(store);
    // 3000 plus the 20 changes of 10 made while the disk was full.
    EXPECT_EQ(Prefs::GetInt("coins"), 3200);
    EXPECT_EQ(Prefs::GetString("_timer"), "late 19");
}

TEST(StoredNumberTextTest, OnlyPlainDecimalsAreNumbers) {
    // Each of these lacks digits where they are needed or has something a plain decimal may not
    // contain, such as a hex prefix, a comma or a space between digits.
    for (const char* no :
         {"", " ", "-", "+", ".", "e5", "1e", "1e+", "0x10", "inf", "nan", "1,000", "12a", "--1", "1 2"})
        EXPECT_FALSE(Prefs::NumberFromText(no).has_value()) << '"' << no << '"';
    EXPECT_EQ(Prefs::NumberFromText("+7"), 7);
    EXPECT_EQ(Prefs::NumberFromText(".5"), 0);
    // Too large or too small is still a number: it comes back held at the nearest int limit, here
    // one below INT_MIN.
    EXPECT_EQ(Prefs::NumberFromText("-2147483649"), INT_MIN);
    EXPECT_EQ(Prefs::NumberFromText("2147483647"), INT_MAX);
    // Too small for a double, so it becomes 0, which is a fair reading and not an out-of-range
    // one.
    EXPECT_EQ(Prefs::NumberFromText("1e-400"), 0);
    for (const char* far : {"-2147483649", "2147483648", "-9223372036854775808", "1e10", "-1e300", "1e400"}) {
        // Starts as the opposite of what is expected, so the call itself has to set it; the loop
        // below starts with true for the same reason.
        bool outOfRange = false;
        EXPECT_TRUE(Prefs::NumberFromText(far, &outOfRange).has_value()) << far;
        EXPECT_TRUE(outOfRange) << far;
    }
    // The fraction is cut before the range is judged, so 2147483647.9 still fits as 2147483647.
    for (const char* near : {"-2147483648", "2147483647", "2147483647.9", "-0", "1e-400"}) {
        bool outOfRange = true;
        EXPECT_TRUE(Prefs::NumberFromText(near, &outOfRange).has_value()) << near;
        EXPECT_FALSE(outOfRange) << near;
    }
}

}  // namespace
}  // namespace q
