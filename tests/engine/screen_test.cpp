#include "engine/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/SceneRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestSupport.h"

namespace q::test {
namespace {

class ScreenTest : public UITest {
protected:
    void TearDown() override {
        Screen::Reset();
        UITest::TearDown();
    }
    static GameObject* Root() {
        auto* root = GameObject::Create("Root");
        root->transform->Stretch();
        root->AddComponent<Canvas>();
        return root;
    }
    // Canvas bounds of everything drawn.
    static Rect Drawn() {
        DrawList list;
        SceneRenderer::Build(list);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto& v : list.vertices) {
            x0 = std::min(x0, v.pos.x), x1 = std::max(x1, v.pos.x);
            y0 = std::min(y0, v.pos.y), y1 = std::max(y1, v.pos.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

void ExpectRect(Rect got, Rect want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.1f) << what;
    EXPECT_NEAR(got.y, want.y, 0.1f) << what;
    EXPECT_NEAR(got.width, want.width, 0.1f) << what;
    EXPECT_NEAR(got.height, want.height, 0.1f) << what;
}

// The play area keeps its coordinates and fits the safe area; the view grows on the window's long side.
TEST_F(ScreenTest, TheViewGrowsAroundThePlayAreaToTheWindowsShape) {
    struct Case {
        const char* what;
        float w, h;
        Insets insets;
        Rect view, safe;
        float scale;
    };
    const Case cases[] = {
        {"16:9", 1280, 720, {}, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 2 / 3.f},
        {"phone tab 915x356", 915, 356, {}, {-427.92f, 0, 2775.84f, 1080}, {-427.92f, 0, 2775.84f, 1080}, 356 / 1080.f},
        {"4:3 tablet", 1024, 768, {}, {0, -180, 1920, 1440}, {0, -180, 1920, 1440}, 1024 / 1920.f},
        {"portrait tablet",
         1024,
         1366,
         {},
         {0, -740.63f, 1920, 2561.25f},
         {0, -740.63f, 1920, 2561.25f},
         1024 / 1920.f},
        // A notch on the left and a home bar below: the play area sits in the middle of what is left.
        {"notched 844x390",
         844,
         390,
         {47, 0, 47, 21},
         {-275.12f, -61.46f, 2470.24f, 1141.46f},
         {-137.56f, 0, 2195.12f, 1080},
         369 / 1080.f},
    };
    for (const auto& c : cases) {
        Screen::Fit(c.w, c.h, c.insets);
        ExpectRect(Screen::View(), c.view, c.what);
        ExpectRect(Screen::SafeArea(), c.safe, c.what);
        EXPECT_NEAR(Screen::Scale(), c.scale, 1e-4f) << c.what;
        const Vector2 topLeft = Screen::ToCanvas(0, 0);
        EXPECT_NEAR(topLeft.x, c.view.x, 0.05f) << c.what;
        EXPECT_NEAR(topLeft.y, c.view.yMax(), 0.05f) << c.what;
    }
    Screen::Fit(0, 100);  // a window of nothing keeps the last view
    ExpectRect(Screen::View(), cases[4].view, "empty window");
}

// Controls anchored to a corner go to the safe area's corner; a dim and a bar reach the view's edges.
TEST_F(ScreenTest, RootsLieInTheSafeAreaAndDimsCoverTheView) {
    Screen::Fit(844, 390, {47, 0, 47, 21});
    const Rect safe = Screen::SafeArea(), view = Screen::View();
    auto* root = Root();
    auto* corner = Box("Corner", root, {0, 0}, {100, 100});
    corner->transform->SetAnchors({1, 1}, {1, 1});
    corner->transform->pivot = {1, 1};
    Vector3 c[4];
    corner->transform->GetWorldCorners(c);
    EXPECT_NEAR(c[2].x, safe.xMax(), 0.05f);
    EXPECT_NEAR(c[2].y, safe.yMax(), 0.05f);

    // A dim inside a popup that is still growing in, off centre.
    auto* popup = Box("Popup", root, {700, 500}, {800, 600});
    popup->transform->localScale = {0.6f, 0.6f, 1};
    auto* dim = GameObject::Create("Dim", popup);
    dim->transform->Stretch();
    auto* shade = dim->AddComponent<Image>();
    shade->coversScreen = true;
    ExpectRect(Drawn(), view, "dim");
    EXPECT_EQ(EventSystem::Raycast({view.xMin() + 1, view.yMin() + 1}), dim) << "it takes presses everywhere";

    // A bar across the safe area is drawn out to the view's sides, and only there.
    dim->SetActive(false);
    auto* bar = GameObject::Create("Bar", root);
    bar->transform->SetAnchors({0, 1}, {1, 1});
    bar->transform->pivot = {0.5f, 1};
    bar->transform->sizeDelta = {0, 120};
    auto* art = bar->AddComponent<Image>();
    art->bleedsToEdges = true;
    art->raycastTarget = false;
    ExpectRect(Drawn(), {view.x, safe.yMax() - 120, view.width, view.yMax() - safe.yMax() + 120}, "bar");
    EXPECT_EQ(EventSystem::Raycast({view.xMin() + 1, view.yMax() - 1}), nullptr);
}

// A control smaller than a thumb takes presses within a thumb's reach on the screen now; a press on another
// control's own art is that control's, the nearer of two reaches wins, and a popup's frame does not shield the
// small close button on it.
TEST_F(ScreenTest, SmallControlsTakePressesWithinAThumbsReach) {
    Screen::Fit(915, 356);  // 44 points are 133.5 canvas pixels
    // The play area, so the boxes below are placed in canvas pixels.
    auto* root = Box("Play", Root(), {960 - Screen::SafeArea().x, 540}, {1920, 1080});
    auto control = [&](const char* name, GameObject* parent, Vector2 at, Vector2 size) {
        auto* o = Box(name, parent, at, size);
        o->AddComponent<Button>()->targetGraphic = o->AddComponent<Image>();
        return o;
    };
    auto* left = control("Left", root, {500, 500}, {100, 100});
    auto* right = control("Right", root, {620, 500}, {100, 100});  // 20 px between their art
    EXPECT_EQ(EventSystem::Raycast({500, 566}), left) << "16 px above its art, within the reach";
    EXPECT_EQ(EventSystem::Raycast({500, 568}), nullptr) << "past the reach";
    EXPECT_EQ(EventSystem::Raycast({555, 500}), left) << "nearer the left one";
    EXPECT_EQ(EventSystem::Raycast({565, 500}), right);
    EXPECT_EQ(EventSystem::Raycast({571, 500}), right) << "on its own art";
    EXPECT_EQ(EventSystem::RaycastAll({555, 500}).size(), 0u) << "no target holds the point itself";

    auto* frame = Box("Frame", root, {1200, 500}, {400, 300});
    frame->AddComponent<Image>();
    auto* close = control("Close", frame, {390, 290}, {40, 40});
    EXPECT_EQ(EventSystem::Raycast({1200 - 200 + 390 - 40, 500 - 150 + 290}), close);
    EXPECT_EQ(EventSystem::Raycast({1200, 500}), frame);

    // Under a dim layer nothing is reached, however near.
    auto* dim = GameObject::Create("Dim", root);
    dim->transform->Stretch();
    dim->AddComponent<Image>()->coversScreen = true;
    EXPECT_EQ(EventSystem::Raycast({500, 566}), dim);

    // A desktop window: the reach is 44 canvas pixels, and these controls are bigger than that.
    dim->SetActive(false);
    Screen::Reset();
    root->transform->anchoredPosition = {960, 540};
    EXPECT_EQ(EventSystem::Raycast({500, 556}), nullptr);
    EXPECT_EQ(EventSystem::Raycast({500, 549}), left);
}

// No text reads smaller than 12 points: on a phone the small sizes grow (best fit included), on a desktop
// window they stay as laid out.
TEST_F(ScreenTest, SmallTextsGrowToTheLegibleSizeOnSmallScreens) {
    auto* root = Root();
    auto* caption = Box("Caption", root, {500, 500}, {400, 60})->AddComponent<Text>();
    caption->text = "BET";
    caption->fontSize = 26;
    auto* fitted = Box("Fitted", root, {500, 300}, {100, 60})->AddComponent<Text>();
    fitted->text = "STOP ON BIG WIN";
    fitted->bestFit = true;
    fitted->bestFitMinSize = 18;
    fitted->bestFitMaxSize = 30;
    fitted->horizontalOverflow = Text::HorizontalWrap::Overflow;
    EXPECT_EQ(caption->ResolvedFontSize(), 26);
    EXPECT_EQ(fitted->ResolvedFontSize(), 18);
    Screen::Fit(915, 356);
    EXPECT_EQ(Text::LegibleSize(), 37);  // 12 / (356 / 1080), rounded up
    EXPECT_EQ(caption->ResolvedFontSize(), 37);
    EXPECT_EQ(fitted->ResolvedFontSize(), 37);
    Screen::Fit(915 * 2.625f, 356 * 2.625f, {}, 2.625f);  // the same page on a dense screen
    EXPECT_EQ(caption->ResolvedFontSize(), 37);
    Screen::Fit(1280, 720);
    EXPECT_EQ(caption->ResolvedFontSize(), 26);
}

}  // namespace
}  // namespace q::test
