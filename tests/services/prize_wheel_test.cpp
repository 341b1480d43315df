// The prize wheel (draw, layout, spin curve, pointer and knots) and the lucky wheel's prizes and controls.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "engine/Assets.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "sdk/AnalyticsSdk.h"
#include "services/AdManager.h"
#include "services/AnalyticsManager.h"
#include "services/LuckyWheelPanel.h"
#include "services/PrizeWheel.h"
#include "services/PrizeWheel_Reward.h"
#include "services/SpinWheelController.h"
#include "tests/services/ServiceTestSupport.h"

namespace q {
namespace {

// Spins a hand-built wheel frame by frame and compares what it announces with where it really
// stands. MakeWheel wires each slice and the wheel to the lists executed and finished, so a spin
// that ends shows up in finished and a prize that is paid shows up in executed. The tests then
// vary how a spin starts (paid, forced to a slice, after a video) and how it ends (at rest, after
// a delay, by closing the wheel). The rest covers the curve functions, the prize handlers and
// their analytics, the shipped panel's labels, and the loading of the wheel data.
class PrizeWheelTest : public svc::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // A fixed seed makes the draws repeat from run to run, so the measured odds do not wander
        // across their tolerance.
        Random::Seed(11);
        AnalyticsSdk::Reset();
        // This is static and would carry over from one test to the next, so it is set back to -1
        // each time.
        PrizeWheel::nextPaidReward = -1;
        GameObject::Create("DataManager", nullptr, false)->AddComponent<DataManager>();
        GameObject::Create("Analytics", nullptr, false)->AddComponent<AnalyticsManager>();
    }
    void TearDown() override {
        // The advert rule is installed in a static hook and would otherwise outlive the wheel it
        // serves.
        AdManager::hooks.beforeRules = nullptr;
        ServiceTest::TearDown();
    }

    // A wheel of prizes with the given weights; knots and a pointer when `knots`.
    PrizeWheel* MakeWheel(const std::vector<float>& weights, bool knots = false) {
        auto* root = GameObject::Create("WheelPanel");
        auto* wheelObj = GameObject::Create("Wheel", root);
        wheelObj->transform->sizeDelta = {800, 800};
        auto* rewards = GameObject::Create("Rewards", wheelObj);
        for (size_t i = 0; i < weights.size(); ++i) {
            auto* slice = GameObject::Create("Prize" + std::to_string(i), rewards);
            auto* r = slice->AddComponent<PrizeWheel_Reward>();
            r->Probability = weights[i];
            // The index is captured by value, as the loop variable is gone by the time a prize is
            // paid.
            r->_OnRewarded.Add([this, i](MiniGame_Reward*) { executed.push_back(static_cast<int>(i)); });
        }
        auto* button = GameObject::Create("BtnSpin", root)->AddComponent<Button>();
        auto* wheel = root->AddComponent<PrizeWheel>();
        // Setup is left to the SetupGame call at the end of this method, when slices, knots and
        // listeners are all in place.
        wheel->_SetupGameOnEnable = false;
        wheel->_Wheel = wheelObj->transform;
        wheel->_Rewards = rewards->transform;
        wheel->SpinNormalBtn = button;
        if (knots) {
            auto* selector = GameObject::Create("Selector", root);
            // The wheel's radius is 400. The pointer is placed at 420, just outside the rim, and
            // the knots circle at 380, just inside it, close enough for the 80 by 120 pointer to
            // be struck as they pass.
            selector->transform->anchoredPosition = {0, 420};
            selector->transform->sizeDelta = {80, 120};
            auto* knotRoot = GameObject::Create("Knots", wheelObj);
            for (size_t i = 0; i < weights.size(); ++i) {
                auto* k = GameObject::Create("Knot" + std::to_string(i), knotRoot);
                k->transform->sizeDelta = {24, 24};
            }
            wheel->_Selector = selector->transform;
            wheel->_Knots = knotRoot->transform;
            wheel->_KnotsRadius = 380;
            wheel->_Sounds_KnotCollision = {nullptr};
            // The clip is null and ignored; the volumes alone tell how often and how hard the
            // pointer knocked.
            wheel->_PlayKnotSound.Add([this](AudioClip*, float volume) { knockVolumes.push_back(volume); });
        }
        wheel->_OnFinishSpinning.Add([this](int i) { finished.push_back(i); });
        wheel->SetupGame();
        return wheel;
    }

    // Runs frames until the wheel rests (bounded).
    void RunSpin(PrizeWheel* wheel) {
        // A failed ASSERT leaves only this helper, not the calling test. The limit of 600 frames
        // is ten seconds at 60 frames a second, well above the four seconds a spin may take.
        ASSERT_TRUE(wheel->IsPlaying());
        ASSERT_TRUE(svc::FramesUntil([wheel] { return !wheel->IsPlaying(); }, 60 * 10));
    }

    // The slice under the pointer, from the wheel's angle.
    static int SliceUnderPointer(PrizeWheel* wheel) {
        // The first slice is centred on the offset, so half its size is added to count from its
        // edge; the 720 keeps fmod's input positive for small negative angles. With sizes 90, 90,
        // 180, no offset and an angle of 100, a is 145; taking off 90 leaves 55, which falls in
        // slice 1.
        float a =
            std::fmod(wheel->CurrentAngle() - wheel->_Elements_Offset + wheel->SliceSizes()[0] / 2 + 720.f, 360.f);
        for (size_t i = 0; i < wheel->SliceSizes().size(); ++i) {
            if (a < wheel->SliceSizes()[i]) return static_cast<int>(i);
            a -= wheel->SliceSizes()[i];
        }
        return -1;
    }

    std::vector<int> executed, finished;
    std::vector<float> knockVolumes;
};

TEST_F(PrizeWheelTest, WeightsSetTheOddsAndTheSliceSizes) {
    auto* wheel = MakeWheel({1, 1, 2});
    // The weights add up to 4, so each unit of weight is worth 90 degrees.
    EXPECT_EQ(wheel->SliceSizes(), (std::vector<float>{90, 90, 180}));
    std::map<int, int> wins;
    for (int i = 0; i < 4000; ++i) {
        int index = -1;
        float angle = 0;
        wheel->GetRandomElement(index, angle);
        ++wins[index];
        // The resting point lies in the middle 60 % of the winner's slice.
        float start = -45 + (index >= 1 ? 90.f : 0.f) + (index >= 2 ? 90.f : 0.f);
        float size = wheel->SliceSizes()[static_cast<size_t>(index)];
        // Slice 2 starts at 135 and is 180 wide, so its resting points run from 171 to 279. The
        // 0.01 absorbs float rounding.
        ASSERT_GE(angle, start + 0.2f * size - 0.01f);
        ASSERT_LE(angle, start + 0.8f * size + 0.01f);
    }
    // Over 4000 draws the share of a one-in-two prize has a standard deviation of about 0.008, so
    // 0.03 is wide enough for chance and still catches wrong odds.
    EXPECT_NEAR(wins[2] / 4000.0, 0.5, 0.03);
    EXPECT_NEAR(wins[0] / 4000.0, 0.25, 0.03);

    wheel->_Elements_EqualDistribution = true;
    // Changing the flag alone does not resize the slices; the layout has to be applied again.
    wheel->ApplyLayout();
    EXPECT_EQ(wheel->SliceSizes(), (std::vector<float>{120, 120, 120}));
}

TEST_F(PrizeWheelTest, AForcedSpinLandsInItsSliceAfterTwoToFourTurnsInThreeToFourSeconds) {
    // Slice 3 has a weight of 0.01 out of 58.01, so landing there five times in a row can only
    // come from the forced index.
    auto* wheel = MakeWheel({50, 1, 1, 0.01f, 1, 1, 1, 1, 1, 1});
    // By weight, slice 3 would be about 0.06 degrees wide; equal slices make it 36 degrees, wide
    // enough to check where the wheel stopped.
    wheel->_Elements_EqualDistribution = true;
    wheel->ApplyLayout();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        float turned = 0, last = wheel->CurrentAngle();
        double started = Time::timeAsDouble;
        wheel->StartSpinning(3);
        while (wheel->IsPlaying()) {
            svc::Frame();
            float now = wheel->_Wheel->localEulerAngles.z;
            turned += PrizeWheel::DeltaAngle(last, now);  // under 180 degrees a frame at full speed
            last = now;
            // Ends the loop if the wheel never comes to rest.
            ASSERT_LT(Time::timeAsDouble - started, 5.0);
        }
        double took = Time::timeAsDouble - started;
        EXPECT_GE(took, 3.0 - 1e-6);
        // Time moves in whole frames, so the end may be noticed up to two frames after the four
        // seconds.
        EXPECT_LE(took, 4.0 + 2.0 / 60);
        EXPECT_GE(turned, 2 * 360.f);
        // The limit is five turns because up to four full ones can be followed by part of another
        // to reach the slice.
        EXPECT_LT(turned, 5 * 360.f);
        EXPECT_EQ(SliceUnderPointer(wheel), 3);
        ASSERT_FALSE(finished.empty());
        EXPECT_EQ(finished.back(), 3);
    }
}

TEST_F(PrizeWheelTest, ThePaidSpinCostsOneHundredAndIsRefusedWhileTheWheelTurns) {
    auto* wheel = MakeWheel({1, 1, 1, 1});
    // Adding the difference sets the balance to exactly 99, whatever it was: from 1000 it adds
    // -901. That is one coin short of the price.
    DataManager::Instance->AddCoins(99 - DataManager::Instance->Coins());
    wheel->StartSpinning();
    EXPECT_FALSE(wheel->IsPlaying());
    EXPECT_EQ(DataManager::Instance->Coins(), 99);

    DataManager::Instance->AddCoins(1);
    wheel->StartSpinning();
    EXPECT_TRUE(wheel->IsPlaying());
    EXPECT_EQ(DataManager::Instance->Coins(), 0);
    EXPECT_FALSE(wheel->SpinNormalBtn->interactable);

    // With 500 coins the second press could be paid for, so an unchanged balance shows that it is
    // the turning wheel that refuses it.
    DataManager::Instance->AddCoins(500);
    svc::Frames(10);
    wheel->StartSpinning();
    EXPECT_EQ(DataManager::Instance->Coins(), 500);
    RunSpin(wheel);
    EXPECT_TRUE(wheel->SpinNormalBtn->interactable);
    svc::Frame();
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_EQ(executed, finished);
}

TEST_F(PrizeWheelTest, ANegativeCollectDelayFinishesWithoutExecutingAndADelayWaits) {
    auto* wheel = MakeWheel({1, 1});
    // A negative delay means the prize is never executed, while the finish is still announced. Two
    // seconds of frames give a late payment time to show up.
    wheel->_TimeCollectReward = -1;
    wheel->StartSpinning(1);
    RunSpin(wheel);
    svc::Frames(120);
    EXPECT_EQ(finished, std::vector<int>{1});
    EXPECT_TRUE(executed.empty());

    wheel->_TimeCollectReward = 0.5f;
    wheel->StartSpinning(0);
    RunSpin(wheel);
    // 25 frames are about 0.42 s, short of the half second; ten more make about 0.58 s, past it.
    svc::Frames(25);
    EXPECT_TRUE(executed.empty());
    svc::Frames(10);
    EXPECT_EQ(executed, std::vector<int>{0});
}

TEST_F(PrizeWheelTest, ClosingTheWheelMidSpinStillPaysThePrize) {
    auto* wheel = MakeWheel({1, 1, 1});
    wheel->StartSpinning();
    svc::Frames(30);
    // Half a second in, the spin is far from over. Switching the object off must stop it and pay
    // within this same call, as no frame runs before the checks, and the prize must come once, not
    // twice.
    wheel->gameObject->SetActive(false);
    EXPECT_FALSE(wheel->IsPlaying());
    ASSERT_EQ(executed.size(), 1u);
    EXPECT_EQ(executed, finished);
}

TEST_F(PrizeWheelTest, ThePointerKnocksOverTheKnotsAndSettlesAtRest) {
    auto* wheel = MakeWheel(std::vector<float>(10, 1.f), true);
    EXPECT_GT(wheel->mWheelMaxAngleForKnot, 0.5f);
    wheel->StartSpinning(4);
    float most = 0;
    while (wheel->IsPlaying()) {
        svc::Frame();
        // The pointer is pushed towards negative angles, so the smallest value seen is its widest
        // swing.
        most = std::min(most, wheel->_Selector->localEulerAngles.z);
    }
    // At least one knock per slice passed: two full turns pass twenty knots.
    EXPECT_GE(knockVolumes.size(), 20u);
    for (float v : knockVolumes) {
        EXPECT_GE(v, 0.2f);
        EXPECT_LE(v, 1.0f);
    }
    // The swing has to reach at least half of the widest angle allowed, so a pointer that merely
    // trembles does not pass.
    EXPECT_LT(most, -wheel->mSelectorMaxAngle * 0.5f);
    EXPECT_NEAR(wheel->_Selector->localEulerAngles.z, 0, 0.5f);
    EXPECT_EQ(SliceUnderPointer(wheel), 4);
}

TEST(PrizeWheelCurves, SpinProgressAndElasticOutKeepTheirEnds) {
    // Adding 0.05 in floats drifts a little, so the loop runs slightly past 1 to include the end
    // point.
    for (float t = 0; t <= 1.0001f; t += 0.05f) {
        float p = PrizeWheel::SpinProgress(t, 0.05f, 5);
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 1);
        // Comparing with a point 0.01 earlier shows that the wheel never turns back. The first
        // round asks for t = -0.01, so a time before the start has to give no progress.
        EXPECT_LE(PrizeWheel::SpinProgress(t - 0.01f, 0.05f, 5), p + 1e-6f);
    }
    EXPECT_FLOAT_EQ(PrizeWheel::SpinProgress(1, 0.05f, 5), 1);
    EXPECT_FLOAT_EQ(PrizeWheel::SpinProgress(0, 0.05f, 5), 0);
    // The swing runs from the given angle to zero: at t = 0 it returns the full 30 and at t = 1
    // exactly 0. The two looser checks below ask that it begins near 30 and has almost died out by
    // half time.
    EXPECT_FLOAT_EQ(PrizeWheel::GetElasticOut(0, 30, 0, 0, 0), 30);
    EXPECT_FLOAT_EQ(PrizeWheel::GetElasticOut(1, 30, 0, 0, 0), 0);
    EXPECT_NEAR(PrizeWheel::GetElasticOut(0.5f, 30, 0, 0, 0.3f), 0, 1.0f);
    EXPECT_NEAR(PrizeWheel::GetElasticOut(0.01f, 30, 0, 0, 0.3f), 30, 8.0f);
    // The short way round is taken across zero: from 350 to 10 is 20 forwards, not 340 back.
    EXPECT_FLOAT_EQ(PrizeWheel::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(PrizeWheel::DeltaAngle(10, 350), -20);
}

TEST_F(PrizeWheelTest, PrizeHandlersPayAsTabledAndReport) {
    auto* c = GameObject::Create("Controller")->AddComponent<SpinWheelController>();
    // Odd handlers pay and even ones pay nothing. A win is reported with its amount, a blank as a
    // loss.
    struct Case {
        int handler;
        int coins;
    } cases[] = {{1, 100}, {2, 0}, {3, 500}, {4, 0}, {5, 1000}, {6, 0}, {7, 50000}, {8, 0}, {9, 2000}, {10, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.handler);
        int before = DataManager::Instance->Coins();
        size_t events = AnalyticsSdk::Events().size();
        Debug::ClearCapture();
        ASSERT_TRUE(c->SpinResult(k.handler));
        EXPECT_EQ(DataManager::Instance->Coins() - before, k.coins);
        // Exactly one event per prize, so paying the coins must not report a second one. The
        // ASSERT also guards the back() call that follows.
        ASSERT_EQ(AnalyticsSdk::Events().size(), events + 1);
        const auto& e = AnalyticsSdk::Events().back();
        EXPECT_EQ(e.name, k.coins > 0 ? "customEventGameWin" : "customEventGameLoss");
        if (k.coins > 0) {
            EXPECT_EQ(e.value, std::optional<double>(k.coins));
        }
        EXPECT_TRUE(Debug::Contains(std::to_string(k.handler)));
    }
    EXPECT_FALSE(c->SpinResult(11));
}

TEST_F(PrizeWheelTest, TheSpinControlsFollowTheBalanceAndAVideoSpinsWithoutCharge) {
    auto* wheel = MakeWheel({1, 1, 1});
    auto* c = wheel->gameObject->AddComponent<SpinWheelController>();
    c->wheel = wheel;
    c->SpinNormal = GameObject::Create("SpinNormal", wheel->gameObject);
    c->SpinAfterWatchAds = GameObject::Create("SpinAfterWatchAds", wheel->gameObject);
    // A balance of exactly 100 is enough for one paid spin, after which only the video control is
    // left to show.
    DataManager::Instance->AddCoins(100 - DataManager::Instance->Coins());
    svc::Frame();
    EXPECT_TRUE(c->SpinNormal->activeSelf());
    EXPECT_FALSE(c->SpinAfterWatchAds->activeSelf());
    wheel->StartSpinning();
    svc::Frame();
    EXPECT_FALSE(c->SpinNormal->activeSelf());
    EXPECT_TRUE(c->SpinAfterWatchAds->activeSelf());

    // A finished video while the wheel turns spins once more after it, free.
    InstallLuckyWheelAdvertRule();
    EXPECT_FALSE(AdManager::hooks.beforeRules());  // flag clear: the facade's own rules apply
    SpinWheelController::isFreeSpin = 1;
    // True means that the rule took the finished video for itself. It clears the flag in the same
    // call, so one video cannot give two spins.
    EXPECT_TRUE(AdManager::hooks.beforeRules());
    EXPECT_EQ(SpinWheelController::isFreeSpin, 0);
    int coins = DataManager::Instance->Coins();
    // Twelve seconds leave room for the rest of the paid spin and the whole free one, at up to
    // four seconds each.
    ASSERT_TRUE(svc::FramesUntil([&] { return finished.size() == 2; }, 60 * 12));
    // The prizes of this wheel only record their index, so a changed balance could only be a
    // charge.
    EXPECT_EQ(DataManager::Instance->Coins(), coins);
    svc::Frame();
    EXPECT_EQ(executed.size(), 2u);

    // Closing the wheel forfeits a video spin not yet paid.
    SpinWheelController::isFreeSpin = 1;
    wheel->gameObject->SetActive(false);
    EXPECT_EQ(SpinWheelController::isFreeSpin, 0);
}

}  // namespace
}  // namespace q

namespace q {
namespace {

// However the wheel stands, no slice label is upside down on screen; the ones standing on end read across.
TEST_F(PrizeWheelTest, SliceLabelsReadUprightAtEveryTurnOfTheWheel) {
    Assets::Shutdown();
    // The panel is built from the shipped assets, so they are loaded for this test and let go
    // again at its end.
    Assets::Init(nullptr, std::string(QUINTARO_SOURCE_DIR) + "/assets");
    auto* holder = GameObject::Create("WheelHolder");
    ASSERT_NE(BuildLuckyWheelPanel(holder), nullptr);
    Transform* wheel = holder->Find("Wheel")->transform;
    for (float turn = 0; turn < 360; turn += 7) {
        wheel->localEulerAngles = {0, 0, turn};
        // The labels are turned to suit the wheel while a frame runs, so the angles are read only
        // after one.
        svc::Frame();
        for (int i = 1; i <= 10; ++i) {
            auto* label =
                holder->Find("Wheel/Rewards/Prize" + std::to_string(i) + "/Content/TxtPrize" + std::to_string(i));
            ASSERT_NE(label, nullptr) << i;
            float total = 0;
            // A label's own angle is relative to its parents, so the angles up to the root are
            // added to get the one seen on screen.
            for (Transform* t = label->transform; t; t = t->parent()) total += t->localEulerAngles.z;
            // A cosine above 0.35 means less than about 70 degrees from upright, and it needs no
            // wrapping when the sum goes beyond 360.
            EXPECT_GT(std::cos(total * Deg2Rad), 0.35f) << "prize " << i << " at a turn of " << turn;
        }
    }
    // At rest the slice under the pointer and the one at the foot read across, "TRY AGAIN" on two lines.
    wheel->localEulerAngles = {0, 0, 0};
    svc::Frame();
    auto* foot = holder->Find("Wheel/Rewards/Prize6/Content/TxtPrize6")->GetComponent<Text>();
    EXPECT_EQ(foot->text, "TRY\nAGAIN");
    Assets::Shutdown();
    Assets::Init(nullptr, "");
}

TEST(WheelData, TheShippedWeightsPayBetween85And95AndSayHowMuch) {
    WheelData d;
    std::string error;
    ASSERT_TRUE(LoadWheelData(std::string(QUINTARO_SOURCE_DIR) + "/assets/data/wheel.json", d, error)) << error;
    ASSERT_EQ(d.prizes.size(), 10u);
    // A paid spin costs 100 coins, so a wheel in this range gives back 85 to 95 of them on
    // average.
    EXPECT_GE(d.ComputedExpectedValue(), 85);
    EXPECT_LE(d.ComputedExpectedValue(), 95);
    // Prize i is paid by SpinResult i + 1.
    for (size_t i = 0; i < d.prizes.size(); ++i)
        EXPECT_EQ(d.prizes[i].coins, SpinWheelController::PrizeCoins(static_cast<int>(i) + 1)) << i;
}

TEST(WheelData, BadDataNamesTheFileAndTheField) {
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / "quintaro-wheel-data-test.json";
    const std::string a = R"({"label": "A", "coins": 100, "weight": 1})";
    const std::string b = R"({"label": "B", "coins": 0, "weight": 1})";
    const std::string two = "[" + a + ", " + b + "]";
    // Equal weights on 100 and 0 coins average 50, so this value agrees with the pair above, while
    // the case that claims 70 is refused for not matching its prizes.
    const std::string head = R"({"expectedValue": 50, "prizes": )";
    struct Case {
        std::string json;
        const char* field;
    } cases[] = {
        {"not json", "not valid JSON"},
        {R"({"prizes": )" + two + "}", "expectedValue"},
        {R"({"expectedValue": 70, "prizes": )" + two + "}", "field expectedValue: 70"},
        {head + "[" + a + "]}", "field prizes: must be a list"},
        {head + R"([{"label": "A", "coins": 100, "weight": -1}, )" + b + "]}", "prizes[0].weight"},
        {head + "[" + a + R"(, {"label": 3, "coins": 0, "weight": 1}]})", "prizes[1].label"},
        {head + R"([{"label": "A", "coins": 100, "weight": 1, "color": "red"}, )" + b + "]}", "prizes[0].color"},
        {R"({"expectedValue": 50, "rotation": {"minTime": 5, "maxTime": 4}, "prizes": )" + two + "}", "field rotation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The stream is a temporary and closes with this statement, so the loader finds the
        // complete text.
        std::ofstream(file) << c.json;
        WheelData d;
        std::string error;
        EXPECT_FALSE(LoadWheelData(file.string(), d, error));
        // Both the path and the field must be in the message, so that whoever edits the data knows
        // where to look.
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
    fs::remove(file);
}

}  // namespace
}  // namespace q
