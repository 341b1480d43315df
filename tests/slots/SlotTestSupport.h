/*
 * Gives each slot test a cleared world, no running tweens, a reset clock and a wallet on an empty
 * database. SetUp clears what earlier tests left before it creates the wallet, and TearDown closes
 * the database before deleting its files.
 */
#pragma once
// A fresh preferences file and a live wallet for each slot machine test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "kit/DataManager.h"
#include "tests/support/TestFrame.h"

namespace q::test {

class SlotWalletTest : public ::testing::Test {
protected:
    std::string path;
    DataManager* wallet = nullptr;

    void SetUp() override {
        Debug::SetEcho(false);
        World::Clear();
        SceneManager::Clear();
        Tweens::KillAll();
        Time::Reset();
        // Suite name and process id together keep parallel runs apart.
        path = (std::filesystem::temp_directory_path() /
                ("quintaro-" + std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "-" +
                 std::to_string(::getpid()) + ".sqlite3"))
                   .string();
        std::filesystem::remove(path);
        Prefs::Open(path);
        wallet = GameObject::Create("Wallet")->AddComponent<DataManager>();
        // Lets the new wallet go through a first frame before the derived fixture adds its own
        // objects.
        StepFrame();
    }
    void TearDown() override {
        World::Clear();
        Tweens::KillAll();
        Prefs::Close();
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    }
};

}  // namespace q::test
