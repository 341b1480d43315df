// The claim button on the trusted clock, its reminder notification, and the notification schedule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Clock.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "platform/Platforms.h"
#include "sdk/LocalNotifications.h"
#include "sdk/LocalTimeService.h"
#include "services/DailyReward.h"
#include "services/RewardUIController.h"
#include "services/TimeManager.h"
#include "tests/services/ServiceTestSupport.h"

namespace q {
namespace {

// Takes the claim button through a time refresh that succeeds and one with no time service, then
// tries the notification schedule by itself. A test builds the home screen with MakeClaim, adds
// the TimeManager with StartTime and waits in RefreshEnds, after which the label, the button
// state, the preferences and the pending notifications show the outcome. The time manager, the
// HTTP client and the notification list are reached through static calls, so SetUp and TearDown
// reset them around each test.
class DailyClaimTest : public svc::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        TimeManager::ResetState();
        RewardUIController::RewardUIClosed.Clear();
        // The fixture owns the client and Http gets only a raw pointer, so the client must outlive
        // the requests made through it.
        http = CreateHttpClient();
        Http::SetClient(http.get());
        LocalNotifications::SetFile((dir / "notifications.json").string());
        Random::Seed(5);
        GameObject::Create("DataManager", nullptr, false)->AddComponent<DataManager>();
    }
    void TearDown() override {
        ServiceTest::TearDown();
        TimeManager::ResetState();
        LocalNotifications::Reset();
        service.Stop();
        // The pointer is taken back before http.reset() destroys the client, or Http would keep a
        // dangling one.
        Http::SetClient(nullptr);
        http.reset();
    }
    // The home screen's claim button and the gift popup it opens.
    DailyReward* MakeClaim() {
        auto* root = GameObject::Create("Home");
        auto* popup = GameObject::Create("RewardUI", root);
        popup->AddComponent<RewardUIController>();
        popup->SetActive(false);
        auto* bg = GameObject::Create("RewardBG", root);
        bg->SetActive(false);
        auto* button = GameObject::Create("BtnClaim", root);
        auto* claim = button->AddComponent<DailyReward>();
        claim->timerButton = button->AddComponent<Button>();
        // The button starts in the waiting state, so "CLAIM" and a pressable button can only come
        // from the refresh.
        claim->timerButton->interactable = false;
        claim->timeLabel = GameObject::Create("TxtClaim", button)->AddComponent<Text>();
        claim->timeLabel->text = DailyReward::kWait;
        claim->rewardUI = popup;
        claim->rewardUIBG = bg;
        claim->dailyRewardBtn = button;
        return claim;
    }
    void StartTime(bool answer) {
        if (answer) {
            // The service has to run before its host can be stored, and the setting is stored
            // before the TimeManager that needs it exists.
            ASSERT_TRUE(service.Start(LocalTimeService::Mode::Answer));
            Settings::Set("time.host", service.Host());
        } else {
            Settings::Set("time.host", "");
        }
        GameObject::Create("TimeManager", nullptr, false)->AddComponent<TimeManager>();
    }
    void RefreshEnds() {
        // The first frame lets a new TimeManager begin; without it Refreshing() could still be
        // false and the wait would end at once.
        svc::Frame();
        ASSERT_TRUE(svc::FramesUntil([] { return !TimeManager::Refreshing(); }, 1500, 0.004));
        svc::Frame();
    }
    std::unique_ptr<HttpClient> http;
    LocalTimeService service;
};

TEST_F(DailyClaimTest, ASuccessfulRefreshOffersTheClaimOnceAndSchedulesOneReminder) {
    // A reminder of an earlier run goes as soon as the button exists.
    LocalNotification old;
    old.title = "stale";
    LocalNotifications::Schedule(old);
    auto* claim = MakeClaim();
    // The test runs no frame since MakeClaim, so the stale reminder must go while the button is
    // being built.
    EXPECT_TRUE(LocalNotifications::Pending().empty());

    StartTime(true);
    RefreshEnds();
    ASSERT_TRUE(TimeManager::Trusted());
    EXPECT_EQ(claim->timeLabel->text, "CLAIM");
    EXPECT_TRUE(claim->timerButton->interactable);
    // The claim is already recorded a day ahead.
    EXPECT_GT(TimeManager::GetTimeUntilCanClaim("dailyReward").TotalSeconds(), 86390);
    ASSERT_EQ(LocalNotifications::Pending().size(), 1u);
    const auto& n = LocalNotifications::Pending()[0];
    EXPECT_EQ(n.id, 1);
    EXPECT_EQ(n.delayMs, 600000);
    EXPECT_EQ(n.title, "Your gift is ready to be opened");
    EXPECT_EQ(n.text, "Tap to claim awesome gift");
    EXPECT_EQ((std::vector<int>{n.colorR, n.colorG, n.colorB, n.colorA}), (std::vector<int>{255, 68, 68, 255}));
    EXPECT_TRUE(n.sound && n.vibrate && n.lights);
    EXPECT_EQ(n.largeIcon, "app_icon");
    EXPECT_EQ(n.customSound, "");
    EXPECT_EQ(n.channel, "default");
    EXPECT_TRUE(n.actions.empty());
    // The delay of 600000 ms is 600 seconds, and one second of slack covers a clock tick between
    // the two readings.
    EXPECT_NEAR(n.dueUnixSeconds - Clock::UnixSeconds(), 600, 1);

    // The press hands 20..50 in steps of 5 to the popup; the button then waits.
    claim->rewardClicked();
    EXPECT_EQ(Prefs::GetString("_timer"), "Standby");
    EXPECT_EQ(claim->timeLabel->text, "WAIT");
    EXPECT_FALSE(claim->timerButton->interactable);
    EXPECT_TRUE(claim->rewardUI->activeSelf());
    EXPECT_TRUE(claim->rewardUIBG->activeSelf());
    // The balance is read after the press, so the gift has to arrive during the frames that
    // follow.
    int before = DataManager::Instance->Coins();
    svc::Frames(60 * 6);
    int gift = DataManager::Instance->Coins() - before;
    EXPECT_GE(gift, 20);
    EXPECT_LE(gift, 50);
    EXPECT_EQ(gift % 5, 0);
    claim->rewardClicked();  // reads "WAIT": nothing
    svc::Frames(60 * 6);
    EXPECT_EQ(DataManager::Instance->Coins() - before, gift);

    // A refresh on the same day does not offer it again.
    TimeManager::sharedInstance->RefreshTime();
    RefreshEnds();
    EXPECT_EQ(claim->timeLabel->text, "WAIT");
    EXPECT_EQ(LocalNotifications::Pending().size(), 1u);
}

TEST_F(DailyClaimTest, WithoutTheTimeServiceTheButtonWaits) {
    auto* claim = MakeClaim();
    StartTime(false);
    RefreshEnds();
    EXPECT_EQ(claim->timeLabel->text, "WAIT");
    EXPECT_FALSE(claim->timerButton->interactable);
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    // A refresh that fails must leave no claim record, or the day's gift would be used up without
    // being offered.
    EXPECT_FALSE(Prefs::HasKey("daily_tracker_time.dailyReward"));
    claim->updateTime();
    EXPECT_EQ(claim->timeLabel->text, "WAIT");
}

TEST_F(DailyClaimTest, TheScheduleSurvivesARestartAndABadFileStartsEmpty) {
    LocalNotification n;
    n.id = 7;
    n.title = "later";
    n.delayMs = 5000;
    LocalNotifications::Schedule(n);
    // Setting the same file again stands for a restart: the entry must come back from disk.
    LocalNotifications::SetFile((dir / "notifications.json").string());
    ASSERT_EQ(LocalNotifications::Pending().size(), 1u);
    EXPECT_EQ(LocalNotifications::Pending()[0].title, "later");
    // With a delay of 5000 ms the entry is not due after 1 second but is after 6, and taking it
    // removes it from the list.
    EXPECT_TRUE(LocalNotifications::TakeDue(Clock::UnixSeconds() + 1).empty());
    EXPECT_EQ(LocalNotifications::TakeDue(Clock::UnixSeconds() + 6).size(), 1u);
    EXPECT_TRUE(LocalNotifications::Pending().empty());

    // The three texts fail at different depths: no JSON at all, an object instead of a list, and
    // an entry whose id is a string.
    for (const char* bad : {"{not json", "{\"a\": 1}", "[{\"id\": \"x\"}]"}) {
        SCOPED_TRACE(bad);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // SetFile reads it.
        std::ofstream(dir / "notifications.json") << bad;
        LocalNotifications::SetFile((dir / "notifications.json").string());
        EXPECT_TRUE(LocalNotifications::Pending().empty());
    }
}

}  // namespace
}  // namespace q
