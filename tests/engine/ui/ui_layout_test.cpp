/*
 * Checks UI layout by building small object trees and reading back where they end up. The first
 * test compares the matrices and rectangles UIWalker computes on its way down with those each
 * Transform gives for itself. The next puts anchored children in a known panel and checks their
 * world corners. The last two drive GridLayout, which does its work during Step, so children are
 * set up before the step and measured after it. World y grows upward, so places below a grid's top
 * edge are negative.
 */
#include <gtest/gtest.h>

#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIWalker.h"
#include "tests/engine/ui/UITestSupport.h"

namespace q::test {
namespace {

class LayoutTest : public UITest {};

// The walk computes matrices top-down by itself; it must agree with Transform for any placement.
TEST_F(LayoutTest, WalkMatchesTransformThroughTheHierarchy) {
    struct Case {
        Vector2 amin, amax, pivot, pos, size;
        Vector3 euler, scale;
    };
    const Case cases[] = {
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -80}, {0, 0, 0}, {1, 1, 1}},              // stretched, inset
        {{1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100}, {0, 0, 0}, {1, 1, 1}},                 // top right corner
        {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {50, 0}, {300, 60}, {0, 0, 30}, {2, 0.5f, 1}},        // rotated, scaled
        {{0.2f, 0.1f}, {0.8f, 0.4f}, {0.25f, 0.75f}, {5, 7}, {10, 20}, {0, 40, 0}, {1, 1, 1}},  // turned in 3D
    };
    auto* root = Box("Root", nullptr, {960, 540}, {1600, 900});
    // Turning the root makes its rotation part of each matrix below it, so a walk that dropped the
    // parent's part would fail.
    root->transform->localEulerAngles = {0, 0, 10};
    GameObject* parent = root;
    std::vector<GameObject*> chain;
    for (auto& c : cases) {
        auto* o = GameObject::Create("N", parent);
        auto* t = o->transform;
        t->anchorMin = c.amin;
        t->anchorMax = c.amax;
        t->pivot = c.pivot;
        t->anchoredPosition = c.pos;
        t->sizeDelta = c.size;
        t->localEulerAngles = c.euler;
        t->localScale = c.scale;
        chain.push_back(o);
        // Each object hangs under the one before it, so the last row goes through five levels of
        // transforms, and its spread anchors work on the rectangle of the rotated, scaled third
        // row.
        parent = o;
    }
    int visited = 0;
    UIWalker::Walk(root, [&](GameObject* obj, const UINode*, const UIWalkState& s) {
        Matrix4 expect = obj->transform->localToWorldMatrix();
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(s.toCanvas.m[i], expect.m[i], 1e-3f) << obj->name << " " << i;
        Rect r = obj->transform->rect();
        EXPECT_NEAR(s.rect.x, r.x, 1e-3f);
        EXPECT_NEAR(s.rect.width, r.width, 1e-3f);
        EXPECT_NEAR(s.rect.height, r.height, 1e-3f);
        ++visited;
        return true;
    });
    // The root and the four nested objects. Without this count a walk that stopped early would
    // skip comparisons and still pass.
    EXPECT_EQ(visited, 5);
}

TEST_F(LayoutTest, AnchorsPlaceChildrenInTheParentRectangle) {
    auto* panel = Box("Panel", nullptr, {960, 540}, {1000, 600});  // spans x 460..1460, y 240..840
    auto* corner = GameObject::Create("Corner", panel);
    corner->transform->SetAnchors({1, 1}, {1, 1});
    corner->transform->pivot = {1, 1};
    corner->transform->sizeDelta = {100, 50};
    // The anchor is the panel's upper right corner, (1460, 840). The offset puts the pivot, the
    // child's own upper right, at (1450, 820), and a size of 100 by 50 puts the lower left at
    // (1350, 770).
    corner->transform->anchoredPosition = {-10, -20};
    auto* bar = GameObject::Create("Bar", panel);
    bar->transform->SetAnchors({0, 0}, {1, 0});
    bar->transform->pivot = {0.5f, 0};
    // With anchors spread over the panel's width, the size is added to that width: 1000 - 40 =
    // 960, centred, so x runs from 480 to 1440. The anchors share one y, so 120 is the height
    // itself, from 240 up to 360.
    bar->transform->sizeDelta = {-40, 120};
    Vector3 c[4];
    corner->transform->GetWorldCorners(c);
    EXPECT_NEAR(c[2].x, 1450, 1e-3);
    EXPECT_NEAR(c[2].y, 820, 1e-3);
    EXPECT_NEAR(c[0].x, 1350, 1e-3);
    EXPECT_NEAR(c[0].y, 770, 1e-3);
    bar->transform->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 480, 1e-3);
    EXPECT_NEAR(c[2].x, 1440, 1e-3);
    EXPECT_NEAR(c[0].y, 240, 1e-3);
    EXPECT_NEAR(c[2].y, 360, 1e-3);
}

struct GridCase {
    const char* name;
    GridLayout::Corner corner;
    GridLayout::Axis axis;
    GridLayout::Constraint constraint;
    int count;
    // Expected upper-left corners (relative to the grid's upper-left) of the first four children.
    Vector2 cells[4];
};

TEST_F(LayoutTest, GridPlacesActiveChildrenInCells) {
    // Cells are 100 by 50 with gaps of 10, so columns start 110 apart and rows 60 apart. After the
    // padding of 10 at the left and 5 at the top, columns start at 10, 120, 230 and rows at -5,
    // -65, -125.
    const GridCase cases[] = {
        {"columns",
         GridLayout::Corner::UpperLeft,
         GridLayout::Axis::Horizontal,
         GridLayout::Constraint::FixedColumnCount,
         2,
         {{10, -5}, {120, -5}, {10, -65}, {120, -65}}},
        {"rows-vertical",
         GridLayout::Corner::UpperLeft,
         GridLayout::Axis::Vertical,
         GridLayout::Constraint::FixedRowCount,
         2,
         {{10, -5}, {10, -65}, {120, -5}, {120, -65}}},
        // 5 cells in 2 columns: 3 rows; from the lower right corner the first cell is bottom right.
        {"lower-right",
         GridLayout::Corner::LowerRight,
         GridLayout::Axis::Horizontal,
         GridLayout::Constraint::FixedColumnCount,
         2,
         {{120, -125}, {10, -125}, {120, -65}, {10, -65}}},
        // Flexible: as many 100-wide cells (+10 spacing) as fit in 400 - 10 - 10: three.
        {"flexible",
         GridLayout::Corner::UpperLeft,
         GridLayout::Axis::Horizontal,
         GridLayout::Constraint::Flexible,
         0,
         {{10, -5}, {120, -5}, {230, -5}, {10, -65}}},
    };
    for (auto& gc : cases) {
        World::Clear();
        auto* grid = Box("Grid", nullptr, {960, 540}, {400, 300});
        grid->transform->pivot = {0, 1};  // local origin at the upper left corner
        auto* g = grid->AddComponent<GridLayout>();
        g->cellSize = {100, 50};
        g->spacing = {10, 10};
        g->padding = {10, 10, 5, 5};
        g->startCorner = gc.corner;
        g->startAxis = gc.axis;
        g->constraint = gc.constraint;
        g->constraintCount = gc.count;
        std::vector<GameObject*> kids;
        for (int i = 0; i < 6; ++i) {
            kids.push_back(GameObject::Create(std::to_string(i), grid));
            kids.back()->transform->pivot = {0.5f, 0.5f};
        }
        kids[2]->SetActive(false);  // left out: the others close up
        // Keeps kids in step with the expected cells: after the erase, index 2 is the child named
        // 3, which should take the third cell.
        kids.erase(kids.begin() + 2);
        Step();  // lays out in LateUpdate
        for (int i = 0; i < 4; ++i) {
            Vector3 c[4];
            kids[static_cast<size_t>(i)]->transform->GetWorldCorners(c);
            Vector3 origin = grid->transform->position();
            EXPECT_NEAR(c[1].x - origin.x, gc.cells[i].x, 1e-3) << gc.name << " cell " << i;
            EXPECT_NEAR(c[1].y - origin.y, gc.cells[i].y, 1e-3) << gc.name << " cell " << i;
            EXPECT_NEAR(c[2].x - c[0].x, 100, 1e-3);
        }
    }
}

TEST_F(LayoutTest, GridKeepsTweenedPositionsUntilSomethingChanges) {
    auto* grid = Box("Grid", nullptr, {960, 540}, {400, 300});
    auto* g = grid->AddComponent<GridLayout>();
    g->constraint = GridLayout::Constraint::FixedColumnCount;
    auto* a = GameObject::Create("a", grid);
    GameObject::Create("b", grid);
    Step();
    Vector2 placed = a->transform->anchoredPosition;
    a->transform->anchoredPosition = placed + Vector2{0, 30};  // a tween moves it
    Step();
    // Nothing the grid lays out by had changed before the second step, so it left the moved child
    // alone.
    EXPECT_EQ(a->transform->anchoredPosition.y, placed.y + 30);
    GameObject::Create("c", grid);  // a new child lays the grid out again
    Step();
    EXPECT_EQ(a->transform->anchoredPosition.y, placed.y);
}

}  // namespace
}  // namespace q::test
