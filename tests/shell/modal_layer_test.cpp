// Every popup is modal: while one shows, each point of the screen reaches the popup or the blocker of its own
// layer, never the scene below it, and pressing every point of a grid there sets off no control of the scene.
// Gifts that arrive while a popup is open wait for it to close instead of opening over it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "blackjack/BlackjackScene.h"
#include "engine/Assets.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "kit/PopupQueue.h"
#include "poker/VideoPokerScene.h"
#include "sdk/AdvertSdk.h"
#include "services/DailyRewardUI.h"
#include "shell/HomeScene.h"
#include "slots/SlotScenes.h"
#include "tests/services/HubTestSupport.h"

namespace q {
namespace {

GameObject* RootOf(GameObject* o) {
    while (o && o->transform->parent()) o = o->transform->parent()->gameObject;
    return o;
}

bool Under(GameObject* o, GameObject* ancestor) {
    for (; o; o = o->transform->parent() ? o->transform->parent()->gameObject : nullptr)
        if (o == ancestor) return true;
    return false;
}

Button* ButtonNamed(const std::string& name) {
    for (Button* b : World::FindObjectsOfType<Button>())
        if (b->gameObject->name == name) return b;
    return nullptr;
}

void Press(Vector2 p) {
    InputEvent down;
    down.type = InputEvent::Type::PointerDown;
    down.position = p;
    InputEvent up = down;
    up.type = InputEvent::Type::PointerUp;
    EventSystem::Process({down});
    EventSystem::Process({up});
}

class ModalLayerTest : public test::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        Assets::Shutdown();
        Assets::Init(nullptr, QUINTARO_ASSET_DIR);
        EventSystem::Reset();
        AdvertSdk::SetReady("video", false);  // the quit popup's advert would cover it all
    }
    void TearDown() override {
        EventSystem::Reset();
        Assets::Shutdown();
        Assets::Init(nullptr, "");
        HubTest::TearDown();
    }

    // The grid points whose top-most target is neither `blocker` nor in `popup`, as "x,y: name".
    static std::vector<std::string> PointsReachingBelow(GameObject* popup, GameObject* blocker) {
        std::vector<std::string> out;
        for (float x = 20; x < 1920; x += 40)
            for (float y = 20; y < 1080; y += 40) {
                GameObject* hit = EventSystem::Raycast({x, y});
                if (hit != blocker && !Under(hit, popup))
                    out.push_back(std::to_string(int(x)) + "," + std::to_string(int(y)) + ": " +
                                  (hit ? hit->name : std::string("nothing")));
            }
        return out;
    }

    // Presses every grid point where the blocker is on top and lists the scene's controls that reacted.
    static std::vector<std::string> ReactionsBelow(GameObject* popup, GameObject* blocker) {
        std::map<std::string, int> clicks;
        std::vector<Subscription> listening;
        std::map<Slider*, float> sliders;
        for (Button* b : World::FindObjectsOfType<Button>())
            if (!Under(b->gameObject, popup)) {
                std::string name = b->gameObject->name;
                listening.push_back(b->onClick.Subscribe([&clicks, name] { ++clicks[name]; }));
            }
        for (Slider* s : World::FindObjectsOfType<Slider>()) sliders[s] = s->value();
        for (float x = 20; x < 1920; x += 40)
            for (float y = 20; y < 1080; y += 40)
                if (EventSystem::Raycast({x, y}) == blocker) Press({x, y});
        std::vector<std::string> out;
        for (auto& [name, n] : clicks) out.push_back(name + " clicked " + std::to_string(n) + " times");
        for (auto& [s, v] : sliders)
            if (s->value() != v) out.push_back(s->gameObject->name + " moved");
        if (EventSystem::focused()) out.push_back("a field below took the focus");
        return out;
    }
};

TEST_F(ModalLayerTest, NothingBelowAnOpenPopupReactsInAnyScene) {
    struct Case {
        const char* scene;
        std::function<void()> build;
        const char* opener;           // the button that opens the popup
        const char* blocker;          // its blocker, full screen under it
        const char* popup = nullptr;  // the popup beside the blocker; else the object holding both
    };
    const Case cases[] = {
        {"home", BuildHomeScene, "BtnQuit", "PopupOverlay"},
        {"home", BuildHomeScene, "BtnSettings", "PopupOverlay"},
        {"home", BuildHomeScene, "BtnShop", "PopupOverlay"},
        {"home", BuildHomeScene, "BtnHelp", "PopupOverlay"},
        {"home", BuildHomeScene, "BtnLuckyWheel", "LuckyWheelBlocker"},
        {"home", BuildHomeScene, "BtnSlots", "Blocker"},
        {"home", BuildHomeScene, "BtnStats", "StatsBlocker"},
        {"video poker", BuildVideoPokerScene, "BtnMenu", "MenuOverlay"},
        {"video poker", BuildVideoPokerScene, "BtnHelp", "Overlay", "HelpPopup"},
        {"blackjack", BuildBlackjackScene, "BtnMenu", "MenuOverlay"},
        {"first slot machine", BuildSlotMachineScene, "BtnMenu", "MenuOverlay"},
        {"first slot machine", BuildSlotMachineScene, "BtnPayTable", "Shade"},
        {"second slot machine", BuildSlotMachine2Scene, "BtnMenu", "MenuOverlay"},
        {"second slot machine", BuildSlotMachine2Scene, "BtnPayTable", "Shade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.opener);
        World::Clear();
        SceneManager::Clear();
        Tweens::KillAll();
        EventSystem::Reset();
        c.build();
        test::Seconds(3.5);  // past the scene's entrance
        Button* opener = ButtonNamed(c.opener);
        ASSERT_NE(opener, nullptr);
        opener->Click();
        test::Seconds(1);
        GameObject* blocker = World::Find(c.blocker);
        ASSERT_NE(blocker, nullptr) << "no popup shows";
        GameObject* popup = c.popup ? World::Find(c.popup) : blocker->transform->parent()->gameObject;
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(PointsReachingBelow(popup, blocker), std::vector<std::string>{});
        EXPECT_EQ(ReactionsBelow(popup, blocker), std::vector<std::string>{});
    }
}

TEST_F(ModalLayerTest, AGiftArrivingOverAnOpenPopupWaitsForItToClose) {
    BuildHomeScene();
    test::Seconds(3.5);
    ButtonNamed("BtnQuit")->Click();
    test::Seconds(1);
    const int coins = wallet->Coins();
    auto* gifts = World::FindObjectOfType<DailyRewardUI>();
    ASSERT_NE(gifts, nullptr);
    gifts->ShowRewardUI(25);
    test::Frame();
    GameObject* reward = gifts->rewardUI;
    ASSERT_NE(reward, nullptr);
    EXPECT_FALSE(reward->activeSelf()) << "stacked over QUIT GAME";
    EXPECT_EQ(PopupQueue::Waiting(), 1u);

    ButtonNamed("BtnQuitCancel")->Click();
    test::Seconds(0.4);
    EXPECT_FALSE(reward->activeSelf()) << "opened while QUIT GAME still flies away";
    test::Seconds(0.5);
    EXPECT_TRUE(reward->activeSelf());
    EXPECT_TRUE(PopupQueue::IsOpen(RewardUIController::kPopupName));
    test::Seconds(6);
    EXPECT_FALSE(reward->activeSelf());
    EXPECT_EQ(wallet->Coins(), coins + 25);
    EXPECT_FALSE(PopupQueue::AnyOpen());

    // Two gifts in a row: the second waits for the first and is paid too.
    gifts->ShowRewardUI(10);
    gifts->ShowRewardUI(15);
    EXPECT_EQ(PopupQueue::Waiting(), 1u);
    test::Seconds(12);
    EXPECT_EQ(wallet->Coins(), coins + 50);
    EXPECT_FALSE(PopupQueue::AnyOpen());
    EXPECT_EQ(PopupQueue::Waiting(), 0u);

    // A gift still waiting when the screen goes (the player quits from QUIT GAME) is paid all the same.
    ButtonNamed("BtnQuit")->Click();
    test::Seconds(1);
    gifts->ShowRewardUI(40);
    EXPECT_EQ(PopupQueue::Waiting(), 1u);
    Destroy(RootOf(reward));
    test::Frame();
    EXPECT_EQ(wallet->Coins(), coins + 90);
}

}  // namespace
}  // namespace q
