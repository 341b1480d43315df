// The gift popup's presentation: shake, swell, count-up, the one credit, celebration, self-close, the lock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "sdk/PressShield.h"
#include "services/RewardBurstAnimation.h"
#include "tests/services/HubTestSupport.h"

namespace q::test {
namespace {

// Builds the gift popup by hand, with each object its controller drives, and counts its opened and
// closed events. A test opens it with an amount and steps frame by frame through shake, swell,
// count-up, credit and celebration, comparing the wallet, the sounds and the analytics events
// along the way.
class RewardPopupTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        bg = GameObject::Create("RewardBG");
        auto* obj = GameObject::Create("RewardUI");
        popup = obj->AddComponent<RewardUIController>();
        popup->rewardUIBG = bg;
        popup->animatedGiftBox = GameObject::Create("GiftBox", obj)->transform;
        popup->congratsText = GameObject::Create("TxtCongrats", obj);
        popup->sunburst = GameObject::Create("Sunburst", obj);
        popup->reward = GameObject::Create("Reward", obj);
        popup->coinIcon = GameObject::Create("RewardCoin", popup->reward);
        popup->rewardText = GameObject::Create("TxtReward", popup->reward)->AddComponent<Text>();
        auto* burst = GameObject::Create("Burst", obj);
        burstAnim = burst->AddComponent<Animator>();
        burstAnim->AddState("Idle", nullptr);
        burstAnim->AddState("Running", nullptr);
        burstAnim->SetDefaultState("Idle");
        // The trigger is the only transition set up here, so finding the animator in Running
        // proves that the burst was fired.
        burstAnim->AddTransition("", "Running").OnTrigger("Running");
        burst->AddComponent<RewardBurstAnimation>();
        openedSub = RewardUIController::SubscribeOpened([this] { ++opened; });
        closedSub = RewardUIController::SubscribeClosed([this] { ++closed; });
        Frame();
    }
    // Opens the popup as its owners do.
    void Open(int amount) {
        // The popup must be active before Reward is called, because the presentation lives on it:
        // switching the object off cuts the presentation short.
        popup->gameObject->SetActive(true);
        bg->SetActive(true);
        popup->Reward(amount);
    }
    RewardUIController* popup = nullptr;
    GameObject* bg = nullptr;
    Animator* burstAnim = nullptr;
    int opened = 0, closed = 0;
    // Declared after the counters, so these handles are destroyed before the numbers their
    // callbacks change.
    Subscription openedSub, closedSub;
};

TEST_F(RewardPopupTest, CountsUpOneNumberAFrameCreditsOnceAndClosesItself) {
    int coins = wallet->Coins();
    size_t sounds = SoundHistory::All().size();
    double start = Time::timeAsDouble;
    Open(15);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(popup->isRewarding);
    EXPECT_FALSE(popup->reward->activeSelf());

    std::vector<std::string> shown;
    std::vector<long> frames;
    long creditFrame = -1;
    double closedAt = -1;
    // The limit of 600 frames is ten seconds, about twice the expected run. If the popup never
    // closes, closedAt stays at -1 and the timing check fails instead of the test hanging.
    for (int i = 0; i < 600 && closedAt < 0; ++i) {
        Frame();
        // Only changes of the text are recorded, each with its frame, so the two lists stay in
        // step and a skipped or repeated number shows up below.
        if (shown.empty() || shown.back() != popup->rewardText->text) {
            if (!popup->rewardText->text.empty()) {
                shown.push_back(popup->rewardText->text);
                frames.push_back(Time::frameCount);
            }
        }
        if (creditFrame < 0 && wallet->Coins() != coins) creditFrame = Time::frameCount;
        if (!popup->gameObject->activeSelf()) closedAt = Time::timeAsDouble - start;
    }
    ASSERT_EQ(shown.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(shown[static_cast<size_t>(i)], std::to_string(i + 1));
        EXPECT_EQ(frames[static_cast<size_t>(i)], frames[0] + i);  // consecutive frames
    }
    // The last number is on screen for a frame before the wallet changes.
    EXPECT_EQ(creditFrame, frames.back() + 1);
    EXPECT_EQ(wallet->Coins(), coins + 15);
    EXPECT_EQ(FreeCoinEvents(15), 1);
    // About 2 s of shaking, 0.15 s of swelling, 15 frames, then 0.2 + 1 + 1 s.
    EXPECT_NEAR(closedAt, 2.0 + 0.15 + 15 / 60.0 + 2.2, 0.15);
    EXPECT_EQ(closed, 1);
    // Closed by itself: presses are swallowed for a moment, then the home screen takes them again.
    EXPECT_TRUE(PressShieldUp());
    // The extra 0.05 s is three frames, enough to be clear of the moment the shield ends.
    Seconds(kPressShieldSeconds + 0.05);
    EXPECT_FALSE(PressShieldUp());
    EXPECT_FALSE(bg->activeSelf());
    EXPECT_TRUE(popup->congratsText->activeSelf());
    EXPECT_EQ(burstAnim->CurrentState(), "Running");

    auto played = SoundsSince(sounds);
    int gift = 0, giftEnd = 0, success = 0, click = 0;
    for (auto& s : played) {
        gift += s == "OpenGift";
        giftEnd += s == "OpenGiftEnd";
        success += s == "CallBackSuccess";
        click += s == "ClickBtn";
    }
    // At 60 frames a second 0.07 s is 4.2 frames, so each wait ends on the fifth. Two seconds are
    // 120 frames, giving 24 sounds, or 25 if one more fits at the edge.
    EXPECT_GE(gift, 24);  // every 0.07 s (five frames) for two seconds
    EXPECT_LE(gift, 25);
    EXPECT_EQ(giftEnd, 9);  // every frame of 0.15 s
    EXPECT_EQ(success, 1);
    EXPECT_EQ(click, 1);
    EXPECT_EQ(played.back(), "ClickBtn");
}

TEST_F(RewardPopupTest, ShakesWithinItsRangesAndSwellsTowardsTwentyTimes) {
    Open(1);
    // The scale limits start on the wrong sides so that the first sample replaces both. The angles
    // start from rest at zero.
    float minAngle = 0, maxAngle = 0, minScale = 2, maxScale = 0;
    // 115 frames are about 1.92 s, just short of the two seconds of shaking; a swelling frame
    // among the samples would break the 1.3 limit.
    for (int i = 0; i < 115; ++i) {
        Frame();
        auto* box = popup->animatedGiftBox;
        minAngle = std::min(minAngle, box->localEulerAngles.z);
        maxAngle = std::max(maxAngle, box->localEulerAngles.z);
        for (float s : {box->localScale.x, box->localScale.y, box->localScale.z}) {
            minScale = std::min(minScale, s);
            maxScale = std::max(maxScale, s);
        }
        EXPECT_EQ(box->localEulerAngles.x, 0);
    }
    EXPECT_GE(minAngle, -10);
    EXPECT_LE(maxAngle, 10);
    // Staying within ten degrees would also hold for a box that never moved, so a swing of more
    // than three degrees each way is required.
    EXPECT_LT(minAngle, -3);
    EXPECT_GT(maxAngle, 3);
    EXPECT_GE(minScale, 0.9f);
    EXPECT_LE(maxScale, 1.3f);
    // The few shaking frames left may still change the scale by up to 0.4. Over a span of about 19
    // that shifts the ratio below by some 0.02, well inside its tolerance.
    Vector3 before = popup->animatedGiftBox->localScale;
    while (popup->animatedGiftBox->gameObject->activeSelf()) Frame();
    float x = popup->animatedGiftBox->localScale.x;
    // Nine frames of a 0.2 s lerp: about three quarters of the way.
    EXPECT_NEAR((x - before.x) / (20 - before.x), 8.0 / 12.0, 0.1);
}

TEST_F(RewardPopupTest, LockedWhilePresentingThenClosableByItsOwner) {
    int coins = wallet->Coins();
    Open(20);
    Seconds(1);
    // One second in, the box is still shaking. Both calls are dropped, not queued: the popup stays
    // open and the 50 coins are never paid.
    popup->Close();
    popup->Reward(50);
    EXPECT_TRUE(popup->gameObject->activeSelf());
    EXPECT_EQ(closed, 0);
    // That makes 4.4 s in all. With 20 coins the popup would close itself after about 2 + 0.15 +
    // 20 / 60 + 2.2 = 4.68 s, so this falls between the unlock and the self-close.
    Seconds(3.4);  // past the credit and the celebration: no longer locked
    ASSERT_FALSE(popup->isRewarding);
    EXPECT_EQ(wallet->Coins(), coins + 20);
    popup->Close();
    EXPECT_FALSE(popup->gameObject->activeSelf());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(PressShieldUp());  // the player closed it: nothing to swallow
    // Runs past the time of the self-close, which must not report a second closing after the
    // owner's.
    Seconds(2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(wallet->Coins(), coins + 20);
    EXPECT_EQ(FreeCoinEvents(20), 1);
    EXPECT_EQ(FreeCoinEvents(50), 0);
}

TEST_F(RewardPopupTest, APresentationCutShortStillPaysOnce) {
    int coins = wallet->Coins();
    Open(10);
    Seconds(0.5);
    // Switched off in the middle of the shake. The coins are checked without another frame, so the
    // credit must happen during this very call, and the lock must go with it or the next gift
    // would be refused.
    popup->gameObject->SetActive(false);
    EXPECT_EQ(wallet->Coins(), coins + 10);
    EXPECT_FALSE(popup->isRewarding);
    Open(5);  // the next gift is shown and paid normally
    Seconds(6);
    EXPECT_EQ(wallet->Coins(), coins + 15);
    EXPECT_EQ(FreeCoinEvents(10), 1);
    EXPECT_EQ(FreeCoinEvents(5), 1);
}

TEST_F(RewardPopupTest, AFinishedHomeVideoPaysAMultipleOfFiveThroughThePanel) {
    auto* obj = GameObject::Create("Gifts");
    auto* panel = obj->AddComponent<FreeCoinRewardUI>();
    panel->dailyRewardBtn = GameObject::Create("BtnFreeCoinPanel", obj);
    panel->rewardUI = popup->gameObject;
    panel->rewardUIBG = bg;
    // Hidden first, so that finding it active later shows that the panel opened it.
    popup->gameObject->SetActive(false);
    Frame();
    // The amount varies from round to round, so several rounds are played and each accepts any of
    // the four values.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        int coins = wallet->Coins();
        int ads = wallet->FreeAdNumber();
        // Must be set before the advert is shown, since it marks the advert as one for free coins;
        // the panel puts it back to 0 when it takes up the result.
        FreeCoinRewardUI::isFreeAd = 1;  // as the home screen's free-coin button sets it
        AdvertSdk::SetNextResult(AdvertResult::Finished);
        AdManager::ads->ShowAd("rewardedVideo");
        Frame();
        EXPECT_EQ(FreeCoinRewardUI::isFreeAd, 0);
        EXPECT_FALSE(panel->dailyRewardBtn->activeSelf());
        EXPECT_TRUE(popup->gameObject->activeSelf());
        // Even the largest gift, 20 coins, is over after about 4.7 s, so the popup has closed and
        // the button is back by then.
        Seconds(6);
        int gained = wallet->Coins() - coins;
        EXPECT_TRUE(gained == 5 || gained == 10 || gained == 15 || gained == 20) << gained;
        EXPECT_EQ(FreeCoinEvents(gained), 1) << gained;
        EXPECT_EQ(wallet->FreeAdNumber(), ads);
        EXPECT_TRUE(panel->dailyRewardBtn->activeSelf());
        // Two rounds may pay the same amount, and without this reset the second would count two
        // events.
        AnalyticsSdk::Reset();
    }
}

}  // namespace
}  // namespace q::test
