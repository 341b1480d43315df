// The top bar's two groups: placed from their edges in the order appended, one spacing between neighbours,
// and a thumb gap between a control kept apart and the controls beside it (not the art).
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "kit/TopBarLayout.h"

namespace q {
namespace {

using ui::BarItem;
using ui::BarSide;
using L = ui::TopBarLayout;

class TopBarLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Clear();
        SceneManager::Clear();
        bar = GameObject::Create("TopBar");
        layout = bar->AddComponent<L>();
    }
    void TearDown() override { World::Clear(); }
    // Appends an item `w` wide and returns its position.
    float Add(BarSide side, float w, BarItem kind) {
        auto* o = GameObject::Create("Item", bar);
        o->transform->sizeDelta = {w, 100};
        layout->Append(side, o, kind);
        EXPECT_EQ(o->transform->pivot, o->transform->anchorMin);
        return o->transform->anchoredPosition.x;
    }
    GameObject* bar = nullptr;
    L* layout = nullptr;
};

TEST_F(TopBarLayoutTest, GroupsFillFromTheirEdgesWithTheThumbGapOnlyBetweenControls) {
    // Left: art, a control kept apart, two controls.
    EXPECT_EQ(Add(BarSide::Left, 260, BarItem::Art), L::kEdge);
    const float quit = Add(BarSide::Left, 112, BarItem::KeptApart);
    EXPECT_EQ(quit, L::kEdge + 260 + L::kSpacing);
    const float share = Add(BarSide::Left, 112, BarItem::Control);
    EXPECT_EQ(share, quit + 112 + L::kThumbGap);
    EXPECT_EQ(Add(BarSide::Left, 112, BarItem::Control), share + 112 + L::kSpacing);
    // Right: mirrored, and unaffected by the left group.
    EXPECT_EQ(Add(BarSide::Right, 112, BarItem::Control), -L::kEdge);
    EXPECT_EQ(Add(BarSide::Right, 164, BarItem::Control), -(L::kEdge + 112 + L::kSpacing));
    EXPECT_EQ(Add(BarSide::Right, 112, BarItem::KeptApart), -(L::kEdge + 112 + 164 + L::kSpacing + L::kThumbGap));
}

}  // namespace
}  // namespace q
