#pragma once
// Shared by the service tests: frames as the engine runs them (without a platform) and a fresh store.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "sdk/SdkQueue.h"
#include "tests/support/TestFrame.h"

namespace q::svc {

// One 1/60 s frame; `realPause` lets worker threads (HTTP) make progress in real time first.
inline void Frame(double realPauseSeconds = 0) { test::StepFrame(1.0 / 60, realPauseSeconds); }

inline void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

// Runs frames until `done` holds or `maxFrames` have run; true when it held.
inline bool FramesUntil(const std::function<bool()>& done, int maxFrames, double realPauseSeconds = 0) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frame(realPauseSeconds);
    }
    return done();
}

// A fresh world, clock, settings and preferences store for each test.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        Debug::ClearCapture();
        World::Clear();
        SceneManager::Clear();
        SdkQueue::Clear();
        Settings::Clear();
        Time::Reset();
        dir = std::filesystem::temp_directory_path() /
              ("quintaro-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Prefs::Open((dir / "prefs.sqlite3").string());
    }
    void TearDown() override {
        World::Clear();
        SdkQueue::Clear();
        Prefs::Close();
        Settings::Clear();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

}  // namespace q::svc
