// Preferences store, settings and the random generator.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Settings.h"

namespace fs = std::filesystem;

namespace q {
namespace {

// Gives a test a folder of its own under the system's temporary directory and a path in it where
// no store exists yet. The tests open the store themselves, because what lies at the path before
// the first open is what several of them are about.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        // The test name keeps the tests of this fixture apart, so they don't share a store even
        // when run as parallel processes. Clearing the folder before creating it removes what an
        // aborted run left behind.
        dir = fs::temp_directory_path() /
              ("quintaro-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "prefs.sqlite3").string();
    }
    void TearDown() override {
        // Prefs is reached through static calls and outlives the fixture, so it is closed before
        // its folder is deleted; an open file can't be removed on some systems.
        Prefs::Close();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::string path;
};

TEST_F(PrefsTest, ValuesSurviveReopeningAndWrongKindsReadAsAbsent) {
    Prefs::Open(path);
    EXPECT_FALSE(Prefs::HasKey("coins"));
    EXPECT_EQ(Prefs::GetInt("coins", 1000), 1000);
    // Zero is written and then overwritten, so after reopening only the last write, -50, may come
    // back, not 0 and not the default 1000.
    Prefs::SetInt("coins", 0);
    Prefs::SetString("name", "Ada");
    Prefs::SetInt("coins", -50);
    Prefs::Close();

    Prefs::Open(path);
    EXPECT_EQ(Prefs::GetInt("coins", 1000), -50);
    EXPECT_EQ(Prefs::GetString("name"), "Ada");
    // A string where a number is expected (and the reverse) reads as absent.
    EXPECT_EQ(Prefs::GetInt("name", 7), 7);
    EXPECT_EQ(Prefs::GetString("coins", "none"), "none");
    Prefs::DeleteKey("coins");
    EXPECT_FALSE(Prefs::HasKey("coins"));
    EXPECT_TRUE(Prefs::MovedAsidePath().empty());
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    {
        // The inner scope closes the stream, which puts the bytes on disk before the store is
        // opened.
        std::ofstream out(path, std::ios::binary);
        out << "this is not a database at all, just some bytes that look nothing like SQLite";
    }
    // Drops earlier log lines, so the "moved aside" found below must come from this open.
    Debug::ClearCapture();
    Prefs::Open(path);
    ASSERT_FALSE(Prefs::MovedAsidePath().empty());
    EXPECT_TRUE(fs::exists(Prefs::MovedAsidePath()));  // kept, never deleted
    EXPECT_TRUE(Debug::Contains("moved aside"));
    Prefs::SetInt("coins", 5);
    EXPECT_EQ(Prefs::GetInt("coins"), 5);
    // Reading the value again after a reopen shows that the fresh store is on disk at the old path
    // and not just in memory.
    Prefs::Close();
    Prefs::Open(path);
    EXPECT_EQ(Prefs::GetInt("coins"), 5);
}

TEST_F(PrefsTest, AStoreThatCannotBeOpenedIsMovedAsideWithWhatItHeld) {
    // Something that is no database file at all (here a folder with a file in it) sits where the store goes.
    fs::create_directories(path);
    { std::ofstream(fs::path(path) / "keep.txt") << "player data"; }
    Prefs::Open(path);
    Prefs::SetInt("coins", 3);
    EXPECT_EQ(Prefs::GetInt("coins"), 3);
    ASSERT_FALSE(Prefs::MovedAsidePath().empty());
    // The folder is moved as a whole, so its file is found under the new path.
    EXPECT_TRUE(fs::exists(fs::path(Prefs::MovedAsidePath()) / "keep.txt"));
}

// The quick mirror of the browser build rebuilds the store from these calls, so each must name the key and
// the value as stored, deletions (one key or all) included.
TEST_F(PrefsTest, EveryChangeIsReportedWithItsKeyAndValue) {
    Prefs::Open(path);
    // Written before the callback is set, so this write isn't reported, yet DeleteAll must still
    // report the key.
    Prefs::SetInt("kept", 7);
    std::vector<std::pair<std::string, std::optional<Prefs::StoredValue>>> seen;
    Prefs::SetOnChange([&seen](const std::string& key, const std::optional<Prefs::StoredValue>& value) {
        seen.emplace_back(key, value);
    });
    Prefs::SetInt("coins", 1070);
    Prefs::SetString("name", "ann");
    Prefs::DeleteKey("name");
    Prefs::DeleteAll();
    // The callback refers to the local vector, so it is removed before that vector goes out of
    // scope; TearDown still closes the store later.
    Prefs::SetOnChange(nullptr);
    using V = std::optional<Prefs::StoredValue>;
    // An empty optional stands for a deletion. DeleteAll reports "coins" before "kept" although
    // "kept" was written first, and doesn't report "name" again, as it was already gone.
    const std::vector<std::pair<std::string, V>> want = {{"coins", V(1070)},
                                                         {"name", V(std::string("ann"))},
                                                         {"name", std::nullopt},
                                                         {"coins", std::nullopt},
                                                         {"kept", std::nullopt}};
    EXPECT_EQ(seen, want);
}

TEST(SettingsTest, OverridesWinAndBadNumbersFallBack) {
    Debug::SetEcho(false);
    Settings::Clear();
    auto file = fs::temp_directory_path() / "quintaro-settings-test.json";
    {
        std::ofstream out(file);
        // The host is empty here so that the override below has a file value to replace.
        out << R"({"time.host": "", "ads.countdownSeconds": 5, "flag": true, "bad": "12x"})";
    }
    ASSERT_TRUE(Settings::LoadFile(file.string()));
    EXPECT_EQ(Settings::GetInt("ads.countdownSeconds", 0), 5);
    EXPECT_TRUE(Settings::GetBool("flag", false));
    // Leading digits aren't enough: "12x" is refused whole and the default 9 is returned, not 12.
    EXPECT_EQ(Settings::GetInt("bad", 9), 9);
    EXPECT_TRUE(Settings::ApplyOverride("time.host=http://127.0.0.1:8080"));
    EXPECT_EQ(Settings::Get("time.host"), "http://127.0.0.1:8080");
    EXPECT_FALSE(Settings::ApplyOverride("novalue"));
    fs::remove(file);

    auto broken = fs::temp_directory_path() / "quintaro-settings-broken.json";
    {
        std::ofstream out(broken);
        out << "{ not json";
    }
    EXPECT_FALSE(Settings::LoadFile(broken.string()));
    fs::remove(broken);
    Settings::Clear();
}

// A setting may be megabytes long (a hand-edited file, a --set): the log quotes a short cut of it.
TEST(SettingsTest, BadValuesOfAnyLengthAreLoggedCut) {
    Debug::SetEcho(false);
    Debug::ClearCapture();
    Settings::Clear();
    // 10 << 20 is 10,485,760 digits.
    const std::string huge(10 << 20, '9');
    Settings::Set("huge", huge + "x");
    // Here the key is the long part, since a log line may quote the key as well as the value.
    Settings::Set(huge, "x");
    EXPECT_FALSE(Settings::ApplyOverride(huge));
    for (const std::string& key : {std::string("huge"), huge}) {
        Settings::GetInt(key, 0);
        Settings::GetDouble(key, 0);
        Settings::GetBool(key, false);
    }
    // Two keys read by three getters give six complaints, and the refused override adds the
    // seventh.
    ASSERT_GE(Debug::Lines().size(), 7u);
    for (const auto& line : Debug::Lines()) EXPECT_LT(line.text.size(), 600u) << line.text.substr(0, 80);
    Settings::Clear();
}

TEST(RandomTest, SeededRunsRepeatAndRangesHoldTheirEnds) {
    Random::Seed(7);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 52));
    Random::Seed(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 52), first[static_cast<size_t>(i)]);
    std::set<int> seen;
    // The upper end is exclusive, so the range yields 5 to 9. With 2000 draws, missing one of the
    // five values is practically impossible.
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(5, 10);
        ASSERT_GE(v, 5);
        ASSERT_LT(v, 10);
        seen.insert(v);
        float f = Random::value();
        ASSERT_GE(f, 0.f);
        ASSERT_LE(f, 1.f);
    }
    EXPECT_EQ(seen.size(), 5u);
    // An empty range returns its lower end.
    EXPECT_EQ(Random::Range(3, 3), 3);
}

}  // namespace
}  // namespace q
