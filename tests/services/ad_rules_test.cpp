// The advert facade: readiness, the results as they arrive from the service, and the finished-video rules in
// their order; the free-coin panel's ten-video cycle.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/RewardVideoButton.h"
#include "tests/services/HubTestSupport.h"

namespace q::test {
namespace {

class AdManagerTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // The hooks are static and capture this fixture, so every test installs its own after the
        // shared set-up. They only note their names, which lets a test check both which rule ran
        // and how often.
        AdManager::hooks.getMoreCoin = [this] { calls.push_back("GetMoreCoin"); };
        AdManager::hooks.reshowStartBtn = [this] { calls.push_back("ReshowStartBtn"); };
        AdManager::hooks.clearSlotHint = [this] { calls.push_back("checktut"); };
    }
    // A free-coin panel whose watch button is shown; no popup, so its payout stops at the button.
    FreeCoinRewardUI* MakePanel() {
        auto* obj = GameObject::Create("FreeCoinPanel");
        auto* panel = obj->AddComponent<FreeCoinRewardUI>();
        // The button is a child of the panel, so destroying the panel takes it along.
        panel->dailyRewardBtn = GameObject::Create("BtnFreeCoinPanel", obj);
        return panel;
    }
    DailyEvent* MakeDailyEvent() {
        auto* obj = GameObject::Create("BtnDailyEvent");
        auto* e = obj->AddComponent<DailyEvent>();
        e->timerButton = obj->AddComponent<Button>();
        return e;
    }
    std::vector<std::string> calls;
};

TEST_F(AdManagerTest, ShowsOnlyAReadyPlacementAndAnswersOnALaterFrame) {
    auto* ads = AdManager::ads;
    ASSERT_TRUE(ads);
    EXPECT_EQ(AdvertSdk::GameId(), "quintaro-local");
    AdvertSdk::SetReady("rewardedVideo", false);
    EXPECT_FALSE(AdManager::IsReady("rewardedVideo"));
    // Two different refusals: a placement that exists but is not ready, and a name that is
    // unknown. Neither may reach the list of shown adverts.
    ads->ShowAd("rewardedVideo");
    ads->ShowAd("noSuchPlacement");
    EXPECT_TRUE(AdvertSdk::Shown().empty());
    Frames(2);
    EXPECT_TRUE(calls.empty());  // not ready: no callback at all

    AdvertSdk::SetNextResult(AdvertResult::Finished);
    ads->ShowAd("");  // the default placement
    ASSERT_EQ(AdvertSdk::Shown(), std::vector<std::string>{"video"});
    EXPECT_TRUE(calls.empty());  // never inside the call that asked
    Frame();
    EXPECT_EQ(calls, std::vector<std::string>{"GetMoreCoin"});
}

TEST_F(AdManagerTest, EveryResultReinitialisesAndOnlyFinishedPays) {
    // With Finished, either of these flags would lead to a payout, so their staying put, along
    // with the balance, shows that the reward rules did not run.
    FreeCoinRewardUI::isFreeAd = 2;
    AdManager::slotIsFreeAds = 1;
    // Set-up has already initialised the service, so only the increase is checked.
    int inits = AdvertSdk::InitializeCount();
    int coins = wallet->Coins();
    Debug::ClearCapture();
    AdManager::ads->AdCallbackhandler(ShowResult::Failed);
    AdManager::ads->AdCallbackhandler(ShowResult::Skipped);
    EXPECT_EQ(AdvertSdk::InitializeCount(), inits + 2);
    ASSERT_EQ(Debug::Lines().size(), 2u);
    EXPECT_EQ(Debug::Lines()[0].text, "I swear this has never happened to me before");
    EXPECT_EQ(Debug::Lines()[1].text, "Ad skipped. Son, I am dissapointed in you");
    EXPECT_EQ(wallet->Coins(), coins);
    EXPECT_EQ(FreeCoinRewardUI::isFreeAd, 2);
    EXPECT_EQ(AdManager::slotIsFreeAds, 1);
    EXPECT_TRUE(calls.empty());
}

// The finished-video rules, first match wins.
TEST_F(AdManagerTest, FinishedVideoRulesInOrder) {
    struct Case {
        const char* what;
        int dailyFlag, freeFlag, slotFlag;
        bool dailyEvent, panel;
        // expected
        int dailyAfter, freeAfter, slotAfter;
        bool paid5099;
        std::vector<std::string> calls;
        bool panelPaid;
    };
    // The first flag that matches decides alone, even when its target is absent: with the daily
    // flag at 1 and no daily event, the waiting panel is not paid and both flags stay. In
    // "blackjack before slots" the free flag 2 pays and returns to 0, while the slot flag stays 1
    // for a later advert. Only when all three flags are 0 does the video poker hook run.
    const Case cases[] = {
        {"daily event first", 1, 1, 1, true, true, 0, 1, 1, false, {}, false},
        {"daily event absent: nothing, flag kept", 1, 1, 0, false, true, 1, 1, 0, false, {}, false},
        {"free-coin panel", 0, 1, 1, false, true, 0, 0, 1, false, {}, true},
        {"free-coin panel absent: nothing, flag kept", 0, 1, 0, true, false, 0, 1, 0, false, {}, false},
        {"no flag: video poker top-up", 0, 0, 0, true, true, 0, 0, 0, false, {"GetMoreCoin"}, false},
        {"blackjack", 0, 2, 0, false, false, 0, 0, 0, true, {"ReshowStartBtn"}, false},
        {"blackjack before slots", 0, 2, 1, false, false, 0, 0, 1, true, {"ReshowStartBtn"}, false},
        {"slots", 0, 0, 1, false, false, 0, 0, 0, true, {"checktut"}, false},
        {"unknown values match nothing", 0, 3, 2, true, true, 0, 3, 2, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Calls gather over the whole test, so each row starts from an empty list.
        calls.clear();
        DailyEvent* e = c.dailyEvent ? MakeDailyEvent() : nullptr;
        FreeCoinRewardUI* panel = c.panel ? MakePanel() : nullptr;
        DailyEvent::isFreeAd = c.dailyFlag;
        FreeCoinRewardUI::isFreeAd = c.freeFlag;
        AdManager::slotIsFreeAds = c.slotFlag;
        int coins = wallet->Coins();
        size_t sounds = SoundHistory::All().size();

        // Called directly rather than through ShowAd, so the rules run at once and no frame can
        // change the flags or the balance in between.
        AdManager::ads->AdCallbackhandler(ShowResult::Finished);

        EXPECT_EQ(DailyEvent::isFreeAd, c.dailyAfter);
        EXPECT_EQ(FreeCoinRewardUI::isFreeAd, c.freeAfter);
        EXPECT_EQ(AdManager::slotIsFreeAds, c.slotAfter);
        EXPECT_EQ(calls, c.calls);
        // The wallet keeps its coins from row to row, so the gain is measured and not the total.
        int gained = wallet->Coins() - coins;
        if (c.paid5099) {
            EXPECT_TRUE(gained >= 50 && gained <= 99) << gained;
        } else {
            EXPECT_EQ(gained, 0);
        }
        if (panel) {
            // A payout hides the watch button, which makes its state the sign that the panel was
            // paid.
            EXPECT_EQ(panel->dailyRewardBtn->activeSelf(), !c.panelPaid);
        }
        bool success = false;
        for (auto& s : SoundsSince(sounds)) success |= s == "CallBackSuccess";
        // The slot flag goes from 1 to 0 only in the "slots" row, so the success sound must play
        // there and in no other row.
        EXPECT_EQ(success, c.slotFlag == 1 && c.slotAfter == 0);
        if (e) Destroy(e->gameObject);
        if (panel) Destroy(panel->gameObject);
        // Destroyed objects are flushed here because no frame runs inside the loop; a row that
        // needs the daily event or the panel absent must not find the one from the row before.
        World::FlushDestroyed();
    }
}

TEST_F(AdManagerTest, ASkippedSlotVideoIsPaidByTheNextFinishedAdvertOfAnyPlacement) {
    AdManager::slotIsFreeAds = 1;
    AdvertSdk::SetNextResult(AdvertResult::Skipped);
    AdManager::ads->ShowAd("rewardedVideo");
    Frame();
    // Skipping pays nothing but leaves the flag raised, and the flag does not record which
    // placement it was set for.
    EXPECT_EQ(AdManager::slotIsFreeAds, 1);
    int coins = wallet->Coins();
    AdvertSdk::SetNextResult(AdvertResult::Finished);
    AdManager::ads->ShowAd("video");
    Frame();
    EXPECT_EQ(calls, std::vector<std::string>{"checktut"});  // not the video poker top-up
    EXPECT_EQ(AdManager::slotIsFreeAds, 0);
    // Only the lower bound of the slot payout of 50 to 99 is checked; the video poker hook alone
    // would leave the balance unchanged.
    EXPECT_GE(wallet->Coins() - coins, 50);
}

TEST_F(AdManagerTest, AdvertPlaysForItsLengthWithoutAPanelAndShowsOneAtATime) {
    Settings::Set("ads.countdownSeconds", "2");
    AdManager::ads->ShowAd("rewardedVideo");
    EXPECT_TRUE(AdvertSdk::Showing());
    // While one advert is on, the other placements count as not ready too, so the second request
    // below is dropped and not queued.
    EXPECT_FALSE(AdManager::IsReady("video"));
    AdManager::ads->ShowAd("video");
    EXPECT_EQ(AdvertSdk::Shown().size(), 1u);
    // 1.9 seconds is 114 of the advert's 120 frames, so no result may have come yet. The next 0.2
    // seconds add 12 and pass the end.
    Seconds(1.9);
    EXPECT_TRUE(calls.empty());
    Seconds(0.2);
    EXPECT_EQ(calls, std::vector<std::string>{"GetMoreCoin"});
    EXPECT_TRUE(AdManager::IsReady("video"));
}

TEST_F(AdManagerTest, ALaterFacadeRemovesItselfButStillInitialises) {
    auto* first = AdManager::ads;
    int inits = AdvertSdk::InitializeCount();
    auto* copy = GameObject::Create("AdManager2", nullptr, false)->AddComponent<AdManager>();
    // The first facade must stay the shared one, since callers reach it through this static
    // pointer.
    EXPECT_EQ(AdManager::ads, first);
    EXPECT_TRUE(copy->gameObject->destroyed());
    // The count rises although the copy is already marked destroyed, so initialising does not
    // depend on being the one that is kept.
    EXPECT_EQ(AdvertSdk::InitializeCount(), inits + 1);
}

TEST_F(AdManagerTest, DailyEventAndVideoButtonAskOnlyWhenAVideoIsReady) {
    auto* e = MakeDailyEvent();
    auto* obj = GameObject::Create("BtnRewardVideo");
    auto* button = obj->AddComponent<Button>();
    auto* video = obj->AddComponent<RewardVideoButton>();
    // Gives the new components a frame to start before the first click.
    Frame();
    struct Case {
        bool ready, interactable;
        std::vector<std::string> sounds;
        bool shown;
    };
    // A video is asked for only when the service is ready and the button is interactable. The last
    // two rows break one condition each and expect the same refusal sound, no advert and an
    // untouched flag.
    for (Case c : {Case{true, true, {"ClickBtn"}, true}, Case{false, true, {"DisactiveButtonSound"}, false},
                   Case{true, false, {"DisactiveButtonSound"}, false}}) {
        AdvertSdk::SetReady("rewardedVideo", c.ready);
        e->timerButton->interactable = c.interactable;
        DailyEvent::isFreeAd = 0;
        size_t sounds = SoundHistory::All().size(), ads = AdvertSdk::Shown().size();
        e->FreeCoinWatchAds();
        EXPECT_EQ(SoundsSince(sounds), c.sounds);
        EXPECT_EQ(AdvertSdk::Shown().size() - ads, c.shown ? 1u : 0u);
        EXPECT_EQ(DailyEvent::isFreeAd, c.shown ? 1 : 0);
        Frames(400);  // let a shown advert end
    }
    // The daily event's gift is any whole number in its range, not rounded.
    std::set<int> seen;
    // 400 draws over 16 values make it very unlikely that an evenly drawn value is missed, and the
    // seeded generator gives the same draws on every run.
    for (int i = 0; i < 400; ++i) seen.insert(e->GetRandomRewardCoins());
    EXPECT_EQ(seen.size(), 16u);

    AdvertSdk::SetReady("rewardedVideo", false);
    // A click with no video ready must leave the button usable, or the player could not try again
    // later.
    button->onClick.Invoke();
    EXPECT_TRUE(button->interactable);
    AdvertSdk::SetReady("rewardedVideo", true);
    size_t ads = AdvertSdk::Shown().size();
    button->onClick.Invoke();
    EXPECT_EQ(AdvertSdk::Shown().size(), ads + 1);
    // Locked as soon as the advert is asked for, so a second click cannot ask for another one.
    EXPECT_FALSE(button->interactable);
    // Frees the button directly; no frame has run since the click, so this does not come from the
    // advert ending.
    video->Finalize(false);
    EXPECT_TRUE(button->interactable);
    // The click is raised by hand and so still fires on a hidden object. Silence, without even the
    // refusal sound, shows that the component has unsubscribed.
    obj->SetActive(false);  // stops listening
    size_t sounds = SoundHistory::All().size();
    button->onClick.Invoke();
    EXPECT_TRUE(SoundsSince(sounds).empty());
}

// Sets up one panel with its labels over the wallet's count of videos left and the free-video
// timer, the two things that decide what a click does.
class FreeCoinPanelTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        auto* obj = GameObject::Create("FreeCoinPanel");
        panel = obj->AddComponent<FreeCoinRewardUI>();
        panel->dailyRewardBtn = GameObject::Create("BtnFreeCoinPanel", obj);
        panel->dailyRewardBtnText = GameObject::Create("TxtFreeCoinStatus", obj)->AddComponent<Text>();
        panel->dailyRewardBtnText1 = GameObject::Create("TxtFreeCoinStatus1", obj)->AddComponent<Text>();
        panel->CountNumAds = GameObject::Create("TxtAdsLeft", obj)->AddComponent<Text>();
        Frame();
    }
    // The wallet can only add to the count, so the difference is passed: going from 10 to 3 adds
    // -7.
    void SetCount(int n) { wallet->AddFreeAdNumber(n - wallet->FreeAdNumber()); }
    FreeCoinRewardUI* panel = nullptr;
};

TEST_F(FreeCoinPanelTest, WatchButtonClicks) {
    struct Case {
        const char* what;
        int count;
        bool timerWaiting, ready;
        int countAfter;
        std::vector<std::string> sounds;
        bool videoShown, waitStarted;
    };
    // Counts from 1 to 10 show a video and drop by one. At 1 the cycle ends: the count goes back
    // to 10 and the day's wait starts. At 0 no video is shown, but the same refill and wait
    // happen. At 11 nothing changes and the refusal sound plays twice.
    const Case cases[] = {
        {"last video of the cycle", 1, false, true, 10, {"ClickBtn"}, true, true},
        {"a video with more left", 5, false, true, 4, {"ClickBtn", "DisactiveButtonSound"}, true, false},
        {"tenth from the end", 10, false, true, 9, {"ClickBtn", "DisactiveButtonSound"}, true, false},
        {"above ten", 11, false, true, 11, {"DisactiveButtonSound", "DisactiveButtonSound"}, false, false},
        {"none left refills", 0, false, true, 10, {"DisactiveButtonSound"}, false, true},
        {"while waiting", 4, true, true, 4, {"DisactiveButtonSound"}, false, false},
        {"no video ready", 4, false, false, 4, {"DisactiveButtonSound"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the wait that an earlier row may have started; otherwise every later row would
        // behave as "while waiting".
        Prefs::DeleteKey(DailyRewardController1::kKey);
        if (c.timerWaiting) freeVideo->ResetNextRewardTime();
        // Read after the row's own timer set-up, so only a change made by the click counts as a
        // restart.
        std::string storedBefore = Prefs::GetString(DailyRewardController1::kKey);
        AdvertSdk::Reset();
        // The reset also undoes initialisation, so the service is started again before its
        // readiness is set.
        AdvertSdk::Initialize("test", false);
        AdvertSdk::SetReady("rewardedVideo", c.ready);
        FreeCoinRewardUI::isFreeAd = 0;
        SetCount(c.count);
        size_t sounds = SoundHistory::All().size();

        panel->FreeCoinWatchAds();

        EXPECT_EQ(wallet->FreeAdNumber(), c.countAfter);
        EXPECT_EQ(SoundsSince(sounds), c.sounds);
        EXPECT_EQ(AdvertSdk::Shown().size(), c.videoShown ? 1u : 0u);
        // No frame runs after the click, so the advert has not ended and the flag that marks its
        // reward is still up.
        EXPECT_EQ(FreeCoinRewardUI::isFreeAd, c.videoShown ? 1 : 0);
        bool restarted = Prefs::GetString(DailyRewardController1::kKey) != storedBefore;
        EXPECT_EQ(restarted, c.waitStarted);
        if (c.waitStarted) {
            // Exactly 24 hours, which can be compared without tolerance because the stepped clock
            // has not moved since the click.
            EXPECT_EQ(freeVideo->TimeUntilReward(), TimeSpan::FromHms(24, 0, 0));
        }
    }
}

TEST_F(FreeCoinPanelTest, LabelsFollowTheTimerAndTheVideo) {
    Frame();
    EXPECT_EQ(panel->dailyRewardBtnText->text, "ACTIVE");
    EXPECT_EQ(panel->dailyRewardBtnText1->text, "ACTIVE");
    EXPECT_EQ(panel->CountNumAds->text, "10");
    AdvertSdk::SetReady("rewardedVideo", false);
    Frame();
    EXPECT_EQ(panel->dailyRewardBtnText->text, "WAIT");
    // No video is ready at this point either, so the countdown showing instead of "WAIT" means
    // that the timer takes precedence.
    freeVideo->ResetNextRewardTime();
    Frame();
    EXPECT_EQ(panel->dailyRewardBtnText->text, "23:59:59");  // the whole day is not shown as 24
    // 86399 of the day's 86400 seconds. The label reaches zero while the wait is still on, and it
    // takes the further second below to end it.
    Clock::Advance(23 * 3600 + 59 * 60 + 59);
    Frame();
    EXPECT_EQ(panel->dailyRewardBtnText1->text, "00:00:00");
    // "ACTIVE" needs both a finished wait and a ready video, so both are supplied before the next
    // frame.
    AdvertSdk::SetReady("rewardedVideo", true);
    Clock::Advance(1);
    Frame();
    EXPECT_EQ(panel->dailyRewardBtnText->text, "ACTIVE");
    // A hidden watch button keeps its labels; the count still updates.
    panel->dailyRewardBtn->SetActive(false);
    SetCount(3);
    // Would turn a visible label into a countdown; the hidden one must still read "ACTIVE".
    freeVideo->ResetNextRewardTime();
    Frame();
    EXPECT_EQ(panel->dailyRewardBtnText->text, "ACTIVE");
    EXPECT_EQ(panel->CountNumAds->text, "3");
}

}  // namespace
}  // namespace q::test
