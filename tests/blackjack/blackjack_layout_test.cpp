// The real blackjack scene, built from the shipped data: eight cards in either hand stay on screen and clear
// of the totals' badges, the action buttons, the result banner, the bet plate and the top bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "blackjack/BlackjackData.h"
#include "blackjack/BlackjackScene.h"
#include "blackjack/CardGame.h"
#include "engine/Assets.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "tests/services/HubTestSupport.h"

namespace q {
namespace {

// Axis-aligned rectangle in canvas units. The comparisons are strict, so two boxes that merely
// share an edge, one ending at x 100 and the other starting there, do not overlap.
struct Box {
    float x0, y0, x1, y1;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Starts from corner 0 and widens over the four corners, so the result does not depend on the
// order in which they come.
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

class BlackjackLayoutTest : public test::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // The assets are opened again on the shipped folder after the base set-up, because the
        // scene needs the real data; TearDown undoes this before the base class cleans up.
        Assets::Shutdown();
        Assets::Init(nullptr, QUINTARO_ASSET_DIR);
    }
    void TearDown() override {
        Assets::Shutdown();
        Assets::Init(nullptr, "");
        HubTest::TearDown();
    }
};

TEST_F(BlackjackLayoutTest, EightCardsInEitherHandStayInFrameAndClearOfTheControls) {
    BlackjackData data;
    std::string error;
    // The card size read here gives the corner offsets below, so a change of size in the data
    // moves the tested edges with it.
    ASSERT_TRUE(BlackjackData::Load(std::string(QUINTARO_ASSET_DIR) + "/data/blackjack.json", data, error)) << error;
    BuildBlackjackScene();
    test::Frames(2);
    auto* cam = World::FindObjectOfType<Camera>();
    ASSERT_NE(cam, nullptr);
    auto* game = World::FindObjectOfType<CardGame>();
    ASSERT_NE(game, nullptr);
    // Hidden ones (the badges and the banner before a hand) are reached through the table's fields.
    const std::pair<const char*, GameObject*> keepClear[] = {
        {"the dealer's badge", game->dealerScoreBadge}, {"the player's badge", game->playerScoreBadge},
        {"the result banner", game->InfoPanelObj},      {"the action buttons", World::Find("Actions")},
        {"the bet plate", World::Find("BetPanel")},     {"the top bar", World::Find("TopBar")}};
    for (bool dealer : {true, false})
        for (int i = 0; i < 8; ++i) {
            // Where CardGame puts the card once it has landed.
            const float f = static_cast<float>(i);
            // Must match the table's own landing places. The eighth card (f = 7) has its centre at
            // x = 11, y = 2 for the dealer and at x = 7.5, y = -4.05 for the player.
            const Vector3 at =
                dealer ? Vector3{2 * f - 3, 2, -0.1f * f} : Vector3{1.5f * f - 3, -3 - 0.15f * f, -0.1f * f};
            // Starts inside out, so the first projected corner sets the four edges and the later
            // ones can just widen them. Projecting the corners through the camera puts the card in
            // the same 1920 x 1080 space as the controls.
            Box card{1e9f, 1e9f, -1e9f, -1e9f};
            for (float dx : {-0.5f, 0.5f})
                for (float dy : {-0.5f, 0.5f}) {
                    Vector3 p;
                    ASSERT_TRUE(cam->WorldToCanvasPoint(at + Vector3{dx * data.size.x, dy * data.size.y, 0}, p));
                    card.x0 = std::min(card.x0, p.x), card.y0 = std::min(card.y0, p.y);
                    card.x1 = std::max(card.x1, p.x), card.y1 = std::max(card.y1, p.y);
                }
            const std::string which = std::string(dealer ? "dealer" : "player") + " card " + std::to_string(i + 1);
            EXPECT_GE(card.x0, 0) << which;
            EXPECT_LE(card.x1, 1920) << which;
            EXPECT_GE(card.y0, 0) << which;
            EXPECT_LE(card.y1, 1080) << which;
            for (const auto& [name, obj] : keepClear) {
                // Has to stop the test before CanvasBox, which follows the pointer; a control
                // renamed in the scene would end up here as null.
                ASSERT_NE(obj, nullptr) << name;
                EXPECT_FALSE(card.Overlaps(CanvasBox(obj))) << which << " runs under " << name;
            }
        }
}

}  // namespace
}  // namespace q
