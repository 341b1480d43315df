// The slot decorations (banners, balloons, money amounts) and the controller's spin button rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "kit/Lang.h"
#include "slots/CustomSlot.h"
#include "slots/SlotEffects.h"
#include "slots/Vimo.h"
#include "tests/slots/SlotTestSupport.h"
#include "tests/support/TestFrame.h"

namespace fs = std::filesystem;

namespace q {
namespace {

class SlotEffectsTest : public test::SlotWalletTest {
protected:
    void TearDown() override {
        SlotWalletTest::TearDown();
        // The language is a static that would otherwise carry over into the next test.
        Lang::current = Lang::ID::EN;
    }
};

// The figure's size depends on the amount, and the hint under it is smaller: 43 beside 62. In the
// balloon's text a # stands for a line break.
TEST_F(SlotEffectsTest, MoneySizesBalloonLinesAndTalk) {
    EXPECT_EQ(VimoEffectMoney::FontSizeFor(10), 62);
    EXPECT_EQ(VimoEffectMoney::FontSizeFor(500), 150);
    EXPECT_EQ(VimoEffectMoney::FontSizeFor(-100), 60);
    auto* layer = GameObject::Create("Layer");
    auto* money = VimoEffectMoney::Create(layer, {0, 0})->SetText(10, "3 in a row!");
    EXPECT_EQ(money->textAmount->fontSize, 62);
    EXPECT_EQ(money->textHint->fontSize, 43);
    EXPECT_EQ(money->textAmount->text, "10");
    auto* balloon = VimoEffectBalloon::Create(layer, {0, 0});
    balloon->Play("Great#pick!", 0.5f);
    EXPECT_EQ(balloon->textMain->text, "Great\npick!");
    // Only the list of the current language counts. In English the filled Japanese list is not
    // borrowed, and the fixed phrase is used; the last RandomTalk call shows the same the other
    // way round.
    EXPECT_EQ(RandomTalk({}, {"jp"}), "Mew mew?");
    Lang::current = Lang::ID::JP;
    EXPECT_EQ(RandomTalk({"en"}, {"jp"}), "jp");
    EXPECT_EQ(RandomTalk({"en"}, {}), "Mew mew?");
    for (int i = 0; i < 60; ++i) test::StepFrame();
    std::vector<VimoEffectBalloon*> left;
    layer->GetComponentsInChildren<VimoEffectBalloon>(left, true);
    EXPECT_TRUE(left.empty());  // removed itself
}

// Play shows a copy beside the template, under the same parent. A count of 1 therefore means that
// only the template is left, and 2 that a copy is on show.
TEST_F(SlotEffectsTest, BannerCopiesAndText) {
    auto* layer = GameObject::Create("Layer");
    auto* tmpl = GameObject::Create("Banner", layer);
    auto* ts = tmpl->AddComponent<TweenSprite>();
    ts->text = GameObject::Create("Text", tmpl)->AddComponent<Text>();
    ts->text->fontSize = 90;
    ts->SetText("5-IN-A-ROW!", 200);
    EXPECT_EQ(ts->text->fontSize, 200);
    // A size of 0 asks for the text's own size, which must be the 90 from before and not the 200
    // set last.
    ts->SetText("BONUS!", 0);
    EXPECT_EQ(ts->text->fontSize, 90);  // back to the size before the first change
    // No steps: the copy goes at once.
    ts->Play();
    test::StepFrame();
    EXPECT_EQ(layer->children().size(), 1u);
    TSTween step;
    step.duration = 0.5f;
    step.easeScale = Ease::OutBack;
    ts->tweens = {step, step};
    ts->Play(5);  // the template's delay is 0: the argument is ignored
    test::StepFrame();
    ASSERT_EQ(layer->children().size(), 2u);
    // Enough frames for both steps of half a second to end, after which the copy must have removed
    // itself.
    for (int i = 0; i < 66; ++i) test::StepFrame();
    EXPECT_EQ(layer->children().size(), 1u);
}

TEST_F(SlotEffectsTest, SpinButtonTestsTheWalletWithoutDebt) {
    auto* obj = GameObject::Create("Slot");
    auto* slot = obj->AddComponent<CustomSlot>();
    for (int i = 0; i < 2; ++i) {
        Line l;
        l.row = i;
        slot->lines.push_back(l);
    }
    slot->reels.resize(5);
    auto s = std::make_unique<Symbol>();
    s->_pays = "0,0,0";
    // The bare pointer is taken before the move; the symbol stays at the same address, now owned
    // by the symbols list.
    slot->defaultSymbol = s.get();
    slot->symbols.push_back(std::move(s));
    // 5 per line on the two lines above makes the round cost of 10 checked below.
    slot->modes.defaultMode.costPerLine = 5;
    auto* vimo = obj->AddComponent<Vimo>();
    vimo->slot = slot;
    vimo->allowDebt = false;
    vimo->Finger = GameObject::Create("Finger", obj);
    vimo->Finger->SetActive(false);
    test::StepFrame();
    test::StepFrame();
    slot->SwitchAllLines(true, true, false);
    ASSERT_EQ(slot->gameInfo.roundCost(), 10);
    struct Case {
        int coins;
        bool spins, hint;
    };
    // The case that spins has to come last: nothing in the loop stops the machine, so later cases
    // would find it busy. With 5 coins the spin is refused without a hint, with 4 the hint appears
    // too.
    for (const Case c : {Case{5, false, false}, Case{4, false, true}, Case{10, true, true}}) {
        wallet->AddCoins(c.coins - wallet->Coins());
        vimo->Play();
        EXPECT_EQ(!slot->isIdle(), c.spins) << c.coins;
        EXPECT_EQ(Vimo::checktut, c.hint) << c.coins;
        // A refused spin costs nothing; the accepted one takes 10 from 10 and leaves 0.
        EXPECT_EQ(wallet->Coins(), c.spins ? c.coins - 10 : c.coins) << c.coins;
    }
}

}  // namespace
}  // namespace q
