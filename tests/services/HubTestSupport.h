/*
 * Gives each hub test the same starting point and lets it move time by whole frames. SetUp first
 * clears the engine's global state, then sets the clock and the seed, opens an empty store, and
 * only then creates the services, which therefore start with all of that in place. Tests step with
 * Frame, Frames or Seconds and read the results from the wallet, the timers and the recorded
 * sounds and events. TearDown takes the world apart before it closes the store.
 */
#pragma once
// A world with the hub's services (wallet, sounds, analytics, adverts, both reward timers) over a fresh
// preferences file, a stepped device clock and a seeded generator; Frame() runs one frame as the engine does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/SoundController.h"
#include "engine/AudioSource.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "kit/DataManager.h"
#include "sdk/AdvertSdk.h"
#include "sdk/AnalyticsSdk.h"
#include "sdk/SdkQueue.h"
#include "services/AdManager.h"
#include "services/AnalyticsManager.h"
#include "services/DailyEvent.h"
#include "services/DailyRewardController.h"
#include "services/DailyRewardController1.h"
#include "services/FreeCoinRewardUI.h"
#include "services/RewardUIController.h"
#include "tests/support/TestFrame.h"

namespace q::test {

inline void Frame() { test::StepFrame(); }

inline void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

// Counts 60 frames a second and rounds to the nearest: 0.33 s is 19.8 frames and runs 20, where
// plain truncation would run 19.
inline void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

// Names of the effects played since `from`.
inline std::vector<std::string> SoundsSince(size_t from) {
    // The history only needs its earlier size as a bookmark; a value at or past the end gives an
    // empty list.
    std::vector<std::string> out;
    auto& all = SoundHistory::All();
    for (size_t i = from; i < all.size(); ++i) out.push_back(all[i].name);
    return out;
}

class HubTest : public ::testing::Test {
protected:
    // 22 December 2026, 10:00:00 on the device.
    static double StartUnixSeconds() {
        // The civil time is local and is converted to UTC, so the device shows 10:00 whatever time
        // zone the test machine is in.
        DateTime utc = DateTime::FromCivil(2026, 12, 22, 10, 0, 0).ToUniversalTime();
        return static_cast<double>(utc.ticks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
    }

    void SetUp() override {
        Debug::SetEcho(false);
        World::Clear();
        SceneManager::Clear();
        Tweens::KillAll();
        Time::Reset();
        Settings::Clear();
        Clock::Reset();
        // Set before any service exists, so a timer that reads the clock as it is created sees the
        // test's date and not the real one.
        Clock::SetSteppedStart(StartUnixSeconds());
        Random::Seed(7);
        SdkQueue::Clear();
        AdvertSdk::Reset();
        AdvertSdk::SetPresenter(nullptr);
        AnalyticsSdk::Reset();
        SoundHistory::Clear();
        // The hook and the two events below are static and outlive a test, so handlers left by an
        // earlier one would otherwise still be called.
        AdManager::hooks.beforeRules = nullptr;
        RewardUIController::RewardUIOpened.Clear();
        RewardUIController::RewardUIClosed.Clear();
        // The process id keeps parallel test processes apart. Tests within one process share the
        // name, which is why the old store is removed before opening.
        path =
            (std::filesystem::temp_directory_path() / ("quintaro-hub-test-" + std::to_string(::getpid()) + ".sqlite3"))
                .string();
        RemoveStore();
        Prefs::Open(path);
        GameObject::Create("DataManager", nullptr, false)->AddComponent<DataManager>();
        GameObject::Create("SoundController", nullptr, false)->AddComponent<SoundController>();
        GameObject::Create("AnalyticsManager", nullptr, false)->AddComponent<AnalyticsManager>();
        GameObject::Create("AdManager", nullptr, false)->AddComponent<AdManager>();
        daily = GameObject::Create("DailyRewardController", nullptr, false)->AddComponent<DailyRewardController>();
        freeVideo =
            GameObject::Create("DailyRewardController1", nullptr, false)->AddComponent<DailyRewardController1>();
        // Read only after the DataManager component has been added above.
        wallet = DataManager::Instance;
    }
    void TearDown() override {
        // Objects go while the preferences are still open, so anything they save on the way out
        // has a store to go to. The files are deleted last, after the close.
        World::Clear();
        Tweens::KillAll();
        SdkQueue::Clear();
        Clock::Reset();
        Prefs::Close();
        RemoveStore();
    }
    void RemoveStore() {
        // SQLite keeps its write-ahead log and shared memory in these side files; a stale log must
        // not be left beside a new database. Removing a file that does not exist is not an error.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    }
    // Compares exactly, without a tolerance, and events that carry no value are skipped.
    int FreeCoinEvents(double value) const {
        int n = 0;
        for (auto& e : AnalyticsSdk::Events())
            if (e.name == AnalyticsManager::customEventFreeCoinTimer && e.value && *e.value == value) ++n;
        return n;
    }

    std::string path;
    // These point at components that belong to the world, so they must not be used after
    // World::Clear.
    DataManager* wallet = nullptr;
    DailyRewardController* daily = nullptr;
    DailyRewardController1* freeVideo = nullptr;
};

}  // namespace q::test
