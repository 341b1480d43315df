// The home screen's popup toggle and the small UI behaviours: help pages, link button, button sounds, language.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "kit/Lang.h"
#include "services/PrizeWheel.h"
#include "shell/ButtonSound.h"
#include "shell/ControlBTNScript.h"
#include "shell/HomeHub.h"
#include "shell/HomePopup.h"
#include "shell/HowToPlay.h"
#include "tests/services/HubTestSupport.h"

namespace q::test {
namespace {

// Builds parts of the home screen by hand, calls their methods directly and reads the outcome from
// object states and from the recorded sounds, adverts, analytics events and log lines.
// HomePopupTest lays three frames away from a target and steps time to watch Move fly them there
// and back; HowToPlayTest puts together a small help book and writes its state as a short string.
// The sound history runs on through a test, so checks save its length before an action and look
// only at what follows. The link and language tests change static state and put it back before
// they end.
class HomePopupTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        auto* layer = GameObject::Create("HomePopups");
        popups = layer->AddComponent<HomePopup>();
        popups->overlay = GameObject::Create("PopupOverlay", layer);
        popups->target = GameObject::Create("PopupTarget", layer)->transform;
        // The frames below start at y 1540 and the target lies at 540, so a flight covers 1000
        // units on y alone and a value between the two means the frame is still on its way.
        popups->target->SetPosition({960, 540, 0});
        popups->SpinObj = GameObject::Create("LuckyWheel", layer);
        // Move picks the content by these object names, so renaming one breaks the match. The
        // order quit, settings, shop is also the order in which Contents() reports.
        for (const char* name : {"Quit Game", "Setting", "IAP"}) {
            auto* frame = GameObject::Create(name, layer);
            frame->transform->SetPosition({960, 1540, 0});
            frames.push_back(frame->transform);
        }
        popups->ExitGameObj = GameObject::Create("QuitContent", frames[0]->gameObject);
        popups->OptionsObj = GameObject::Create("SettingsContent", frames[1]->gameObject);
        popups->ShopGameObj = GameObject::Create("ShopContent", frames[2]->gameObject);
        // The frame comes after every field is set, because the component hides SpinObj when it
        // starts and needs the object by then.
        Frame();
    }
    std::vector<bool> Contents() const {
        return {popups->ExitGameObj->activeSelf(), popups->OptionsObj->activeSelf(), popups->ShopGameObj->activeSelf()};
    }
    HomePopup* popups = nullptr;
    std::vector<Transform*> frames;
};

TEST_F(HomePopupTest, OpeningPicksTheContentByNameAndFliesToTheTarget) {
    EXPECT_FALSE(popups->SpinObj->activeSelf());  // hidden when the scene starts
    struct Case {
        size_t frame;
        std::vector<bool> contents;
        bool video;
    };
    for (Case c : {Case{0, {true, false, false}, true}, Case{1, {false, true, false}, false},
                   Case{2, {false, false, true}, false}}) {
        SCOPED_TRACE(frames[c.frame]->gameObject->name);
        size_t sounds = SoundHistory::All().size();
        size_t ads = AdvertSdk::Shown().size();
        // Move is a toggle steered by isOpen: this call opens the popup, and the second call with
        // the same frame further down closes it.
        popups->Move(frames[c.frame]);
        EXPECT_EQ(Contents(), c.contents);
        EXPECT_TRUE(popups->overlay->activeSelf());
        EXPECT_TRUE(popups->isOpen);
        // The quit popup asks for the interstitial before it has arrived.
        EXPECT_EQ(AdvertSdk::Shown().size() - ads, c.video ? 1u : 0u);
        if (c.video) {
            EXPECT_EQ(AdvertSdk::Shown().back(), "video");
        }
        EXPECT_EQ(SoundsSince(sounds), std::vector<std::string>{"PopupShow"});
        // The starting place is kept in oriPos, as the flight home needs it once the frame has
        // left.
        EXPECT_EQ(popups->oriPos.y, 1540);
        // The frame must still be moving at 0.35 s and have arrived by 0.75 s, which leaves some
        // room for the exact length of the flight.
        Seconds(0.35);
        float midway = frames[c.frame]->position().y;
        EXPECT_LT(midway, 1540);
        EXPECT_GT(midway, 540);
        Seconds(0.4);
        EXPECT_NEAR(frames[c.frame]->position().y, 540, 0.01);

        sounds = SoundHistory::All().size();
        popups->Move(frames[c.frame]);
        // Closing hides the content at once: the frame flies back empty, and the popup counts as open until
        // it is home.
        EXPECT_EQ(Contents(), (std::vector<bool>{false, false, false}));
        EXPECT_FALSE(popups->overlay->activeSelf());
        EXPECT_EQ(SoundsSince(sounds), std::vector<std::string>{"CloseBtn"});
        // The way back is still running after 0.6 s and over by 0.75 s. isOpen has to stay true
        // for that time, since it is what makes a press during the flight count as a close.
        Seconds(0.6);
        EXPECT_TRUE(popups->isOpen);
        Seconds(0.15);
        EXPECT_FALSE(popups->isOpen);
        EXPECT_NEAR(frames[c.frame]->position().y, 1540, 0.01);
        // The advert SDK is reset and initialised again so that the next case does not start from
        // the state the quit popup left behind.
        AdvertSdk::Reset();
        AdvertSdk::Initialize("test", false);
    }
}

TEST_F(HomePopupTest, APressWhileFlyingBackClosesInsteadOfOpening) {
    popups->Move(frames[0]);
    Seconds(0.8);
    popups->Move(frames[0]);
    Seconds(0.3);
    ASSERT_TRUE(popups->isOpen);
    // isOpen is still true 0.3 s into the flight, so Move takes its closing path even though
    // another frame is passed in: no content is shown and the overlay stays hidden.
    popups->Move(frames[1]);  // the settings button, pressed while the quit popup flies home
    EXPECT_FALSE(popups->OptionsObj->activeSelf());
    EXPECT_FALSE(popups->overlay->activeSelf());
    Seconds(0.8);
    EXPECT_FALSE(popups->isOpen);
    // The pressed frame never left home and must not be dragged off by the close; the quit frame
    // still has to finish its own flight.
    EXPECT_NEAR(frames[1]->position().y, 1540, 0.01);
    EXPECT_NEAR(frames[0]->position().y, 1540, 0.01);
}

TEST_F(HomePopupTest, TheShopRunsTheMenuTimerUntilAPopupCloses) {
    auto* analytics = AnalyticsManager::Instance;
    popups->Move(frames[2]);
    EXPECT_TRUE(analytics->inMenu());
    Seconds(0.8);
    popups->Move(frames[2]);
    // The timer stops with the press itself, not when the frame is home, so no time is stepped
    // before this check.
    EXPECT_FALSE(analytics->inMenu());
    int starts = 0, stops = 0;
    for (auto& e : AnalyticsSdk::Events()) {
        // Each comparison adds 0 or 1. Counting over all events shows that one visit to the shop
        // gives one start and one stop, with no second stop when the frame lands.
        starts += e.type == "timerStart" && e.name == "customEventMenuTimer";
        stops += e.type == "timerStop" && e.name == "customEventMenuTimer";
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
}

TEST_F(HomePopupTest, FreeCoinVideoSetsThePanelFlagAndWheelOpens) {
    popups->ShowRewardedVideo();
    EXPECT_EQ(FreeCoinRewardUI::isFreeAd, 1);
    EXPECT_EQ(AdvertSdk::Shown(), std::vector<std::string>{"rewardedVideo"});
    // Saved after the video call, so the list below holds just the two wheel sounds, one for
    // opening and one for closing.
    size_t sounds = SoundHistory::All().size();
    popups->SpinScene();
    EXPECT_TRUE(popups->SpinObj->activeSelf());
    popups->CloseLuckyWheel();
    EXPECT_TRUE(popups->SpinObj->activeSelf());  // its own button binding hides it
    EXPECT_EQ(SoundsSince(sounds), (std::vector<std::string>{"PopupShow", "CloseBtn"}));
}

class HowToPlayTest : public HubTest {
protected:
    // Leaves the book as it looks on page 0: first page and first dot on, Previous hidden, Next
    // visible. Next is visible even when pages is 1. Dot i belongs to page i, so both lists must
    // have the same length.
    HowToPlay* Make(int pages) {
        auto* obj = GameObject::Create("Help");
        auto* h = obj->AddComponent<HowToPlay>();
        h->on = "dot_on";
        h->off = "dot_off";
        for (int i = 0; i < pages; ++i) {
            auto* page = GameObject::Create("Page" + std::to_string(i), obj);
            page->SetActive(i == 0);
            h->groups.push_back(page->transform);
            auto* dot = GameObject::Create("Dot" + std::to_string(i), obj);
            dot->AddComponent<Image>()->SetSprite(i == 0 ? h->on : h->off);
            h->onoffPos.push_back(dot->transform);
        }
        h->next = GameObject::Create("Next", obj)->transform;
        h->previous = GameObject::Create("Previous", obj)->transform;
        h->previous->gameObject->SetActive(false);
        return h;
    }
    // Packs the whole book into one string so that a single comparison covers it. "1:-.Po-. <>"
    // reads: countNext is 1, page 0 hidden with its dot off, page 1 shown with its dot on, page 2
    // hidden, and both buttons visible; "_" stands for a hidden button.
    static std::string State(HowToPlay* h) {
        std::string s = std::to_string(h->countNext) + ":";
        for (size_t i = 0; i < h->groups.size(); ++i) {
            s += h->groups[i]->gameObject->activeSelf() ? "P" : "-";
            s += h->onoffPos[i]->gameObject->GetComponent<Image>()->spriteName() == h->on ? "o" : ".";
        }
        s += h->previous->gameObject->activeSelf() ? " <" : " _";
        s += h->next->gameObject->activeSelf() ? ">" : "_";
        return s;
    }
};

TEST_F(HowToPlayTest, PagesTurnAndTheButtonsHideAtTheEnds) {
    auto* h = Make(3);
    h->Next();
    EXPECT_EQ(State(h), "1:-.Po-. <>");
    h->Next();
    EXPECT_EQ(State(h), "2:-.-.Po <_");
    // A press beyond the last page must leave the count at 2; a count of 3 would point past the
    // groups list.
    h->Next();
    EXPECT_EQ(State(h), "2:-.-.Po <_");
    h->Previous();
    EXPECT_EQ(State(h), "1:-.Po-. <>");
    h->Previous();
    EXPECT_EQ(State(h), "0:Po-.-. _>");
    // Cleared first, so the "0" looked for below can only come from the press on the first page.
    Debug::ClearCapture();
    h->Previous();
    EXPECT_EQ(State(h), "0:Po-.-. _>");
    EXPECT_TRUE(Debug::Contains("0"));

    // With a single page both calls meet an end at once: page and dot stay on, and the buttons
    // stand as Make left them.
    auto* one = Make(1);
    one->Next();
    one->Previous();
    EXPECT_EQ(State(one), "0:Po _>");
}

TEST(HelpPagesTest, ShippedPagesLoadAndBadFilesNameTheField) {
    std::string error;
    auto pages = LoadHelpPages(std::string(QUINTARO_SOURCE_DIR) + "/assets/data/help.json", error);
    EXPECT_EQ(error, "");
    std::vector<std::string> titles;
    for (auto& p : pages) titles.push_back(p.first);
    for (const char* want : {"VIDEO POKER", "BLACKJACK", "SLOTS"})
        EXPECT_NE(std::find(titles.begin(), titles.end(), want), titles.end()) << want;
    // The wheel's help says what a spin costs, in the same number the spin button shows.
    bool price = false;
    // The sentence is built from kSpinCost, so changing the price without changing the help text
    // makes this fail.
    for (auto& p : pages)
        price = price || p.second.find("LUCKY WHEEL: a spin costs " + std::to_string(PrizeWheel::kSpinCost) +
                                       " coins") != std::string::npos;
    EXPECT_TRUE(price);

    std::string path = (std::filesystem::temp_directory_path() / "quintaro-help-test.json").string();
    struct Case {
        const char* text;
        const char* field;
    };
    // In the last case the first page is good and the second has a number as title. The whole file
    // is refused, and the index in the message counts from zero.
    for (Case c : {Case{"not json", "not valid JSON"}, Case{"{\"pages\": []}", "field pages"},
                   Case{"{\"pages\": [{\"title\": \"A\", \"body\": \"b\"}, {\"title\": 3}]}", "pages[1]"}}) {
        // The unnamed stream closes at the end of the statement, so the text is on disk before
        // LoadHelpPages reads it.
        std::ofstream(path) << c.text;
        EXPECT_TRUE(LoadHelpPages(path, error).empty()) << c.text;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    std::filesystem::remove(path);
    EXPECT_TRUE(LoadHelpPages(path, error).empty());
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST(LinkButtonTest, OnlyWebAddressesOpen) {
    struct Case {
        const char* address;
        bool opens;
    };
    // An address needs http or https in either letter case and a host after the slashes. Spaces
    // and quotes are refused wherever they stand, even in front of an otherwise good address.
    const Case cases[] = {
        {"https://quintaro.example/rate", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG/x?y=1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@b.c", false},
        {"https://", false},
        {"http:///path", false},
        {"example.org", false},
        {"", false},
        {"https://a.b/ c", false},
        {"https://a.b/\"; rm -rf ~", false},
        {" https://example.org", false},
    };
    std::vector<std::string> opened;
    // Stands in for the real opener, so nothing is launched. It holds a reference to the local
    // list and must be taken out before the test returns.
    ControlBTNScript::opener = [&](const std::string& a) { opened.push_back(a); };
    Debug::SetEcho(false);
    for (const Case& c : cases) {
        Debug::ClearCapture();
        EXPECT_EQ(ControlBTNScript::OpenLink(c.address), c.opens) << c.address;
        EXPECT_EQ(Debug::Contains("link refused"), !c.opens) << c.address;
    }
    ControlBTNScript::opener = nullptr;
    EXPECT_EQ(opened.size(), 3u);
}

TEST_F(HowToPlayTest, ButtonSoundReachesOnlyTheButtonsShownAtTheStart) {
    auto* shown = GameObject::Create("Shown")->AddComponent<Button>();
    auto* own = GameObject::Create("Own")->AddComponent<Button>();
    own->onClick.Add([] { SoundController::Sound->ClickBtn(); });
    auto* popup = GameObject::Create("ClosedPopup");
    auto* hidden = GameObject::Create("Hidden", popup)->AddComponent<Button>();
    // The popup has to be closed before ButtonSound starts, as buttons are picked up at that
    // moment.
    popup->SetActive(false);
    GameObject::Create("Sounds")->AddComponent<ButtonSound>();
    Frame();
    popup->SetActive(true);
    // The added click comes on top of what a button already does: the plain one gives 1 sound, the
    // one with its own handler 2, and the one opened later 0.
    for (auto [button, clicks] : {std::pair{shown, 1}, std::pair{own, 2}, std::pair{hidden, 0}}) {
        size_t sounds = SoundHistory::All().size();
        button->onClick.Invoke();
        EXPECT_EQ(SoundsSince(sounds).size(), static_cast<size_t>(clicks)) << button->gameObject->name;
    }
}

TEST(LangTest, JapaneseTextWinsEvenWhenEmpty) {
    EXPECT_FALSE(Lang::isJP());
    EXPECT_EQ(Lang::Get("SPIN", "スピン"), "SPIN");
    Lang::ToggleLanguage();
    EXPECT_TRUE(Lang::isJP());
    // An empty Japanese text is returned as it is; there is no falling back to English.
    EXPECT_EQ(Lang::Get("SPIN", ""), "");
    // The language is static, so it is toggled back for whatever runs next in this process.
    Lang::ToggleLanguage();
    EXPECT_EQ(Lang::current, Lang::ID::EN);
}

}  // namespace
}  // namespace q::test
