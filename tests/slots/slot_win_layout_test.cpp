// How the machines present a win: winning symbols grow only within their cells, the words of every ribbon sit
// on its band, MEGA WIN's count-up sits clear under its ribbon, and each machine shows ribbons of its own.
#include <gtest/gtest.h>

#include <string>

#include "engine/Assets.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/UiKit.h"
#include "slots/CustomSlot.h"
#include "slots/SlotEffects.h"
#include "slots/SlotScenes.h"
#include "slots/SlotWinShow.h"
#include "slots/Vimo.h"
#include "tests/services/HubTestSupport.h"

namespace q {
namespace {

struct Box {
    float x0, y0, x1, y1;
    bool Inside(const Box& o, float slack = 0.5f) const {
        return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
    }
};

Box CanvasBox(GameObject* obj) {
    Vector3 c[4];
    obj->transform->GetWorldCorners(c);
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const auto& p : c) {
        b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// The band's lettering area of a ribbon picture drawn in `art` (centred, keeping the art's shape).
Box BandOf(GameObject* art) {
    const Box a = CanvasBox(art);
    const Vector2 size{a.x1 - a.x0, a.y1 - a.y0};
    const ui::RibbonSpot band = ui::RibbonLettering(size);
    const Vector2 c{(a.x0 + a.x1) / 2 + band.pos.x, (a.y0 + a.y1) / 2 + band.pos.y};
    return {c.x - band.size.x / 2, c.y - band.size.y / 2, c.x + band.size.x / 2, c.y + band.size.y / 2};
}

class SlotWinLayoutTest : public test::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        Assets::Shutdown();
        Assets::Init(nullptr, QUINTARO_ASSET_DIR);
        Assets::LoadCatalog();
    }
    void TearDown() override {
        Assets::Shutdown();
        Assets::Init(nullptr, "");
        HubTest::TearDown();
    }
};

TEST_F(SlotWinLayoutTest, WinningSymbolsGrowOnlyWithinTheirCells) {
    CustomSlot slot;
    slot.cellSize = {170, 170};
    struct Case {
        Vector3 asked;
        Vector2 symbol;
        float most;  // the largest size the symbol may reach, the ease's overshoot included
    };
    const Case cases[] = {
        {{1.4f, 1.4f, 1}, {160, 160}, 170},                                        // the five-in-a-row pop
        {{1.3f, 1.3f, 1}, {160, 160}, 170}, {{1.02f, 1.02f, 1}, {160, 160}, 170},  // small enough already: as asked
        {{1.3f, 1.3f, 1}, {170, 170}, 170},                                        // no room: stays as it is
        {{1.3f, 1.3f, 1}, {200, 200}, 200},
    };
    for (const Case& c : cases) {
        const Vector3 s = slot.FitInCell(c.asked, c.symbol);
        EXPECT_GE(s.x, 1);
        EXPECT_LE(s.x, c.asked.x);
        if (c.asked.x * c.symbol.x <= c.most) {
            EXPECT_FLOAT_EQ(s.x, c.asked.x);
        }
        EXPECT_LE(c.symbol.x * (1 + (s.x - 1) * 1.1f), c.most + 0.01f) << c.asked.x << " on " << c.symbol.x;
        EXPECT_LE(c.symbol.y * (1 + (s.y - 1) * 1.1f), c.most + 0.01f);
    }
}

TEST_F(SlotWinLayoutTest, WordsSitOnTheBandsAndEachMachineHasItsOwnRibbons) {
    struct Case {
        const char* machine;
        void (*build)();
        const char* win;
        const char* bigWin;
    };
    const Case cases[] = {
        {"Lucky Sevens", BuildSlotMachineScene, "banner_win", "banner_bigwin"},
        {"Golden Pharaoh", BuildSlotMachine2Scene, "s2_ribbon_win", "s2_ribbon_bigwin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        World::Clear();
        SceneManager::Clear();
        c.build();
        test::Frame();
        auto* show = World::FindObjectOfType<SlotWinShow>();
        ASSERT_NE(show, nullptr);
        ASSERT_TRUE(Assets::HasSprite(c.win));
        ASSERT_TRUE(Assets::HasSprite(c.bigWin));

        // MEGA WIN: the title on the band, the count-up wholly under the ribbon's band.
        show->bigWin->SetActive(true);
        GameObject* bigArt = show->bigWin->Find("Art");
        EXPECT_EQ(bigArt->GetComponent<Image>()->spriteName(), c.bigWin);
        const Box band = BandOf(bigArt);
        EXPECT_TRUE(CanvasBox(show->bigWinTitle->gameObject).Inside(band));
        EXPECT_TRUE(show->bigWinTitle->bestFit);
        EXPECT_LE(CanvasBox(show->bigWinAmount->gameObject).y1, band.y0) << "the count-up reaches into the band";
        show->featurePanel->SetActive(true);
        GameObject* featureArt = show->featurePanel->Find("Art");
        EXPECT_EQ(featureArt->GetComponent<Image>()->spriteName(), c.win);
        EXPECT_TRUE(CanvasBox(show->featureTitle->gameObject).Inside(BandOf(featureArt)));

        // The banners over the marquee: every copy's words on its band, in the machine's ribbons.
        auto& tw = World::FindObjectOfType<Vimo>()->assets.tweens;
        const std::pair<TweenSprite*, const char*> banners[] = {
            {tw.tsWin, c.bigWin}, {tw.tsWinSpecial, c.win}, {tw.BonusTxt, c.bigWin}, {tw.tsIntro1, c.win}};
        for (auto [banner, sprite] : banners) {
            ASSERT_NE(banner, nullptr);
            EXPECT_EQ(banner->sprite, sprite);
            GameObject* copy = banner->SetText("5-IN-A-ROW!", 200)->Play(0);
            copy->transform->localScale = {1, 1, 1};
            GameObject* art = copy->Find("Art");
            ASSERT_NE(art, nullptr);
            EXPECT_TRUE(art->GetComponent<Image>()->preserveAspect);
            auto* words = copy->Find("Text")->GetComponent<Text>();
            EXPECT_TRUE(CanvasBox(words->gameObject).Inside(BandOf(art))) << banner->gameObject->name;
            EXPECT_TRUE(words->bestFit);
        }
    }
}

}  // namespace
}  // namespace q
