// Card meshes built from atlas shapes: paper, corners, pips, court pictures, the back, materials per
// texture, failed builds, and the flight from the deck. Also the atlas look-ups and the stock's corrections.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "blackjack/Card.h"
#include "blackjack/CardAtlas.h"
#include "blackjack/CardStock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace q {
namespace {

// Makes an atlas entry in memory, so that tests need no image file. Min and Max are fractions of
// the texture, and the defaults cover it whole.
CardShape Shape(const std::string& id, const std::string& image, Vector2 min = {0, 0}, Vector2 max = {1, 1}) {
    CardShape s;
    s.Id = id;
    s.Image = image;
    s.Min = min;
    s.Max = max;
    return s;
}

// Gives each test a small atlas and a stock with round measurements, then builds cards directly
// through Build. The stock is read while a card is being built, so a test changes its settings
// before calling Build. Expected vertex counts follow the build order: front paper, pips or
// picture, corner ranks, corner suits, back.
class CardMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        Debug::ClearCapture();
        World::Clear();
        Time::Reset();
        SceneManager::Clear();
        auto* obj = GameObject::Create("Atlas", nullptr, false);
        atlas = obj->AddComponent<CardAtlas>();
        // Several tests depend on what is absent here: "10", "Star", "C-King" and "Club" have to
        // stay out of this list. The entries share one image, so a card made from them needs a
        // single submesh.
        for (const char* id : {"Paper", "Back", "A", "7", "K", "Heart", "Spade", "H-King"})
            atlas->ShapeList.push_back(Shape(id, "one.png", {0.1f, 0.2f}, {0.3f, 0.6f}));
        stock = obj->AddComponent<CardStock>();
        stock->Paper = "Paper";
        stock->Back = "Back";
        stock->Size = {2.5f, 3.5f};
        stock->Border = {0.25f, 0.25f};
        stock->CornerSize = 0.25f;
        stock->Smooth = 2;
        stock->DefaultMaterial = std::make_shared<Material>();
    }
    void TearDown() override { World::Clear(); }
    // Fills in the definition, including the picture id, before TryBuild, since the mesh is made
    // from it there. The card is returned even when the build fails, so callers can inspect that
    // case.
    Card* Build(const std::string& text, const std::string& symbol, int pattern, const std::string& image = "") {
        auto* card = GameObject::Create("Card", nullptr, false)->AddComponent<Card>();
        card->Definition = std::make_shared<CardDef>(atlas, stock, text, symbol, pattern);
        card->Definition->Image = image;
        card->TryBuild();
        return card;
    }
    // Returns null when the card has no MeshFilter or the filter has no mesh, which is how a
    // failed build shows up.
    static Mesh* MeshOf(Card* c) {
        auto* f = c->gameObject->GetComponent<MeshFilter>();
        return f ? f->mesh.get() : nullptr;
    }
    // Centre of the quad starting at vertex `first`.
    static Vector3 QuadCentre(const Mesh& m, size_t first) {
        Vector3 s{0, 0, 0};
        for (size_t i = 0; i < 4; ++i) s += m.vertices[first + i];
        return s / 4;
    }
    CardAtlas* atlas = nullptr;
    CardStock* stock = nullptr;
};

// With Smooth at 2 this is 20 + 4 * 5 = 40, so the first pip or picture vertex has index 40. Tests
// that change Smooth cannot use it.
constexpr size_t kFront = 20 + 4 * 5;  // five bands and four corners of 3 + Smooth points
// Comes to 46 with Smooth at 2; the last term is the four corners, which shrink to 3 points each
// at Smooth 0.
constexpr size_t kBack = 8 + 4 + 5 + 4 + 5 + 4 * 5;
// Half the card less the border: 2.5 / 2 - 0.25 = 1 across and 3.5 / 2 - 0.25 = 1.5 up. Pips and
// pictures are placed within this inner area.
constexpr float kIx = 1.0f, kIy = 1.5f;

bool Near(Vector3 a, Vector3 b) { return (a - b).Length() < 1e-4f; }

TEST_F(CardMeshTest, SevenOfHeartsHasPipsCornersAndBackInOneSubmesh) {
    Card* card = Build("7", "Heart", 7);
    Mesh* m = MeshOf(card);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->subMeshCount(), 1);
    // 40 front, 28 for seven pips, 8 for two ranks, 8 for two suits and 46 back make 130.
    ASSERT_EQ(m->vertices.size(), kFront + 7 * 4 + 8 + 8 + kBack);
    ASSERT_EQ(m->colors.size(), m->vertices.size());
    ASSERT_EQ(m->uv.size(), m->vertices.size());
    auto* r = card->gameObject->GetComponent<MeshRenderer>();
    ASSERT_EQ(r->materials.size(), 1u);
    // Pips at positions 0, 2, 4, 6, 8, 12, 14, white, in front of the paper.
    const int used[] = {0, 2, 4, 6, 8, 12, 14};
    for (size_t k = 0; k < 7; ++k) {
        Vector2 p = Card::patternPos[static_cast<size_t>(used[k])];
        // Pattern positions run from 0 to 1 with y downwards, so y = 0 maps to 1.5 at the top and
        // y = 1 to -1.5. The negative z puts the pip on the viewer's side of the paper, which lies
        // at 0.
        Vector3 want{-kIx + 2 * kIx * p.x, kIy - 2 * kIy * p.y, -0.01f};
        EXPECT_TRUE(Near(QuadCentre(*m, kFront + 4 * k), want)) << "pip " << k;
        EXPECT_EQ(m->colors[kFront + 4 * k], Color::White());
    }
    // Corner ranks then corner suits, red.
    const size_t texts = kFront + 28;
    // The centre works out to x = -1.0375, y = 1.5. The second rank has both signs reversed, as a
    // half turn about the card's middle requires.
    EXPECT_TRUE(Near(QuadCentre(*m, texts), {(0.175f + 0.25f) / 2 - 1.25f, 1.5f, -0.01f}));
    EXPECT_TRUE(Near(QuadCentre(*m, texts + 4), {1.25f - (0.175f + 0.25f) / 2, -1.5f, -0.01f}));
    // The suit sits below the rank in the same column; the sum gives about 1.158.
    const float y0 = 1.75f - 0.25f - 0.175f - 0.125f / 3 - 0.125f;
    EXPECT_TRUE(Near(QuadCentre(*m, texts + 8), {(0.175f + 0.25f) / 2 - 1.25f, y0, -0.01f}));
    for (size_t i = texts; i < texts + 16; ++i) EXPECT_EQ(m->colors[i], Color(1, 0, 0, 1));
    // Spades are black.
    Mesh* spade = MeshOf(Build("7", "Spade", 7));
    EXPECT_EQ(spade->colors[texts], Color(0, 0, 0, 1));
    // Every index stays inside the mesh.
    for (uint32_t i : m->GetTriangles(0)) EXPECT_LT(i, m->vertices.size());
}

TEST_F(CardMeshTest, AceHasOneLargePipInTheMiddle) {
    Mesh* m = MeshOf(Build("A", "Spade", 1));
    ASSERT_EQ(m->vertices.size(), kFront + 4 + 16 + kBack);
    EXPECT_TRUE(Near(QuadCentre(*m, kFront), {0, 0, -0.01f}));
    // The first two vertices are the ends of a horizontal edge, so their distance is the pip's
    // width: 1.25, half the card's 2.5.
    EXPECT_NEAR(m->vertices[kFront + 1].x - m->vertices[kFront].x, 2 * 0.625f, 1e-5f);
}

TEST_F(CardMeshTest, KingShowsTwoHalvesOfItsPictureAndNoPips) {
    Mesh* m = MeshOf(Build("K", "Heart", 0, "H-King"));
    // Two quads of 4 replace the pips, followed by the usual 16 corner vertices.
    ASSERT_EQ(m->vertices.size(), kFront + 8 + 16 + kBack);
    const CardShape* pic = atlas->FindById("H-King");
    // Upper half as is, from P1 to M1; lower half turned 180 degrees.
    EXPECT_TRUE(Near(m->vertices[kFront], {-kIx, kIy, -0.01f}));
    EXPECT_EQ(m->uv[kFront], pic->UV0());
    EXPECT_TRUE(Near(m->vertices[kFront + 4], {-kIx, 0, -0.01f}));
    // The lower half's first vertex takes UV2 and its third UV0, the reverse of the upper half,
    // and this swap is what turns the picture around.
    EXPECT_EQ(m->uv[kFront + 4], pic->UV2());
    EXPECT_EQ(m->uv[kFront + 6], pic->UV0());
    // A court card whose picture is missing shows no pips.
    Mesh* bare = MeshOf(Build("K", "Heart", 0, "C-King"));
    // Pattern is 0 for a court card, so with no picture there is nothing between the paper and the
    // corner marks.
    EXPECT_EQ(bare->vertices.size(), kFront + 16 + kBack);
}

TEST_F(CardMeshTest, SmoothnessAndSidesShapeThePaper) {
    stock->Smooth = 0;
    stock->CornerSize = 0.25f;
    Mesh* m = MeshOf(Build("A", "Spade", 1));
    // A plain front rectangle; the back keeps its corners as one triangle each.
    EXPECT_EQ(m->vertices.size(), 4 + 4 + 16 + (8 + 4 + 5 + 4 + 5 + 4 * 3));
    EXPECT_TRUE(Near(m->vertices[0], {-1.25f, 1.75f, 0}));
    stock->Smooth = 2;
    stock->TwoSided = false;
    // Without a back the total is 40 + 4 + 16 = 60, and the 46 back vertices are gone.
    EXPECT_EQ(MeshOf(Build("A", "Spade", 1))->vertices.size(), kFront + 4 + 16);
    EXPECT_FALSE(Debug::Contains("Back must be set"));
}

TEST_F(CardMeshTest, CornerFansFollowTheQuarterArc) {
    Card::SubMesh sm;
    CardShape s = Shape("x", "one.png");
    Card::BuildCorner3(sm, s, {0, 0, 0}, {-1, 0, 0}, {0, 1, 0}, 2);
    ASSERT_EQ(sm.VertexList.size(), 5u);
    // Vertex 0 is the centre, 1 and 2 are the arc's ends, and the smoothing points follow from 3.
    // The fan therefore runs 1, 3, 4, 2 around the arc, and sorting the indices would break it.
    ASSERT_EQ(sm.IndexList, (std::vector<int32_t>{0, 1, 3, 0, 3, 4, 0, 4, 2}));
    // Two extra points cut the quarter circle into three steps of 30 degrees, so vertex 3 lies at
    // about (-0.866, 0.5).
    float a = 3.14159265f / 6;
    EXPECT_TRUE(Near(sm.VertexList[3], {-std::cos(a), std::sin(a), 0}));
    Card::SubMesh one;
    Card::BuildCorner3(one, s, {0, 0, 0}, {-1, 0, 0}, {0, 1, 0}, 0);
    // With no extra points the corner is one triangle between the centre and both ends.
    EXPECT_EQ(one.IndexList, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(CardMeshTest, MissingShapesAreLoggedAndTheRestIsBuilt) {
    Mesh* m = MeshOf(Build("10", "Heart", 10));
    EXPECT_TRUE(Debug::Contains("Text shape '10' is not defined in atlas."));
    // Only the two corner ranks are lost: ten pips, two suits, the front and the back remain.
    EXPECT_EQ(m->vertices.size(), kFront + 10 * 4 + 8 + kBack);

    Debug::ClearCapture();
    m = MeshOf(Build("A", "Star", 1));
    EXPECT_TRUE(Debug::Contains("Symbol shape 'Star' is not defined in atlas."));
    // A missing suit shape costs the pip as well as the corner suits, which leaves the 8 vertices
    // of the ranks.
    EXPECT_EQ(m->vertices.size(), kFront + 8 + kBack);

    // Clearing the capture before each case keeps an earlier message from satisfying the next
    // check.
    Debug::ClearCapture();
    Build("A", "Spade", 12);
    EXPECT_TRUE(Debug::Contains("Pattern value '12' is not valid."));

    Debug::ClearCapture();
    stock->Paper = "Nothing";
    Card* noPaper = Build("A", "Spade", 1);
    EXPECT_TRUE(Debug::Contains("Paper does not exist in atlas = Atlas::Nothing"));
    // Unlike a missing rank or suit, missing paper stops the whole build and no mesh is set.
    EXPECT_EQ(MeshOf(noPaper), nullptr);
    EXPECT_TRUE(noPaper->m_built);  // not tried again

    Debug::ClearCapture();
    auto* bad = GameObject::Create("Card", nullptr, false)->AddComponent<Card>();
    // This card has no Definition, and Update is enough to attempt the build. The failure still
    // marks it as built, so the error is not repeated on later updates.
    bad->Update();
    EXPECT_TRUE(Debug::Contains("The card definition is not valid."));
    EXPECT_TRUE(bad->m_built);
}

TEST_F(CardMeshTest, CardsShareTheMaterialOfTheirTexture) {
    atlas->ShapeList.push_back(Shape("Club", "two.png"));
    // Returns a copy of the material list, so each result is a snapshot that later builds do not
    // alter.
    auto mat = [](Card* c) { return c->gameObject->GetComponent<MeshRenderer>()->materials; };
    auto a = mat(Build("A", "Spade", 1));
    auto b = mat(Build("7", "Heart", 7));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0], b[0]);
    // Clubs live in a second texture: two submeshes, the second's indices after the first's vertices.
    Card* club = Build("7", "Club", 7);
    auto c = mat(club);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0], a[0]);
    EXPECT_EQ(c[0]->name, "one.png");
    EXPECT_EQ(c[1]->name, "two.png");
    Mesh* m = MeshOf(club);
    ASSERT_EQ(m->subMeshCount(), 2);
    uint32_t lowest = UINT32_MAX;
    for (uint32_t i : m->GetTriangles(1)) lowest = std::min(lowest, i);
    // The first submesh holds the paper, ranks and back, 40 + 8 + 46 = 94 vertices. Pips and suits
    // come from the other texture, so their indices have to start at 94.
    EXPECT_EQ(lowest, static_cast<uint32_t>(kFront + 8 + kBack));
    // The club material came in between: the next card makes a new one.
    auto d = mat(Build("A", "Spade", 1));
    // Reuse reaches back only to the latest material, so cards that alternate between textures do
    // not share, even when the name is the same.
    EXPECT_NE(d[0], a[0]);
    EXPECT_EQ(d[0]->name, "one.png");
}

TEST_F(CardMeshTest, FlightRisesTurnsAndLands) {
    Card* card = Build("A", "Spade", 1);
    card->SetFlyTarget({-7, 0, 0}, {1, 2, -0.1f}, 0.5f);
    card->AdvanceFlight(0.125f);
    // A quarter of the way through the 0.5 flight the card is still turned fully away.
    EXPECT_NEAR(card->transform()->localEulerAngles.y, -180, 1e-3f);
    card->AdvanceFlight(0.25f);
    Vector3 p = card->transform()->position();
    // The expected values match an argument of time since the start, not a step: 0.25 of 0.5 is
    // halfway, so x = -7 + 8 * 0.5 = -3.
    EXPECT_NEAR(p.x, -3, 1e-4f);
    // Halfway between 0 and -0.1 is -0.05, and the arc lifts the card about 2 further towards the
    // viewer. The 3.14 is part of the expected formula.
    EXPECT_NEAR(p.z, -0.05f - 2 * std::sin(3.14f * 0.5f), 1e-4f);
    // One ninth of the turn is done here, leaving -160 degrees, so the rotation lags behind the
    // movement.
    EXPECT_NEAR(card->transform()->localEulerAngles.y, -180 * (1 - 1.f / 9), 1e-3f);
    card->AdvanceFlight(0.5f);
    EXPECT_FALSE(card->m_flying);
    EXPECT_TRUE(Near(card->transform()->position(), {1, 2, -0.1f}));
    // Landing sets the angles to exactly zero, so no rounding remainder leaves a resting card
    // slightly tilted.
    EXPECT_EQ(card->transform()->localEulerAngles, Vector3(0, 0, 0));
}

TEST(CardAtlasShapes, LookUpsAreExactAndTheFirstWins) {
    CardAtlas atlas;
    atlas.ShapeList = {Shape("Heart", "a.png", {0, 0}, {0.5f, 0.5f}), Shape("Heart", "b.png")};
    ASSERT_NE(atlas.FindById("Heart"), nullptr);
    EXPECT_EQ(atlas.FindById("Heart")->Image, "a.png");
    EXPECT_EQ(atlas.FindById("heart"), nullptr);
    EXPECT_EQ(atlas.FindById(""), nullptr);
}

TEST(CardAtlasShapes, ReadsPixelRectanglesWithVUpAndRejectsDamage) {
    CardAtlas atlas;
    std::string error;
    ASSERT_TRUE(atlas.LoadFromJson(
        R"({"texture": "c.png", "width": 200, "height": 100, "sprites": [{"id": "A", "x": 20, "y": 10, "w": 40, "h": 30}]})",
        error))
        << error;
    ASSERT_EQ(atlas.ShapeList.size(), 1u);
    EXPECT_EQ(atlas.ShapeList[0].Image, "atlas/c.png");
    // 20 / 200 = 0.1. Pixel rows count down from the top while v counts up, so the rectangle's
    // bottom row, 10 + 30, becomes 1 - 0.4 = 0.6 and its top row 1 - 0.1 = 0.9.
    EXPECT_NEAR(atlas.ShapeList[0].Min.x, 0.1f, 1e-6f);
    EXPECT_NEAR(atlas.ShapeList[0].Min.y, 0.6f, 1e-6f);
    EXPECT_NEAR(atlas.ShapeList[0].Max.y, 0.9f, 1e-6f);
    for (const char* bad : {"[]", "{\"texture\": \"c.png\"}", "not json",
                            R"({"texture": "c.png", "width": 2, "height": 1, "sprites": [{"id": "A"}]})"}) {
        EXPECT_FALSE(atlas.LoadFromJson(bad, error)) << bad;
        // A failed load leaves the shapes of the earlier good one in place.
        EXPECT_EQ(atlas.ShapeList.size(), 1u);
    }
}

TEST(CardStockCorrections, SizesCornersAndMissingIds) {
    // There is no fixture here, so the test turns off the log echo itself.
    Debug::SetEcho(false);
    struct Case {
        Vector2 size;
        float corner;
        Vector2 wantSize;
        float wantCorner;
        int wantSmooth;
    };
    // A zero size is raised to 0.01 and a corner of 1 is cut to 0.5. Smooth is not set by the
    // cases: it stays at 2 for the larger corners and falls to 0 for corners of 0 and 0.02.
    const Case cases[] = {
        {{0, 0}, 0, {0.01f, 0.01f}, 0, 0},
        {{2, 3}, 1, {2, 3}, 0.5f, 2},
        {{2, 3}, 0.02f, {2, 3}, 0.02f, 0},
        {{2, 3}, 0.2f, {2, 3}, 0.2f, 2},
    };
    for (const auto& c : cases) {
        CardStock s;
        s.Paper = "Paper";
        s.Back = "Back";
        s.Size = c.size;
        s.CornerSize = c.corner;
        s.Validate();
        EXPECT_EQ(s.Size, c.wantSize);
        EXPECT_FLOAT_EQ(s.CornerSize, c.wantCorner);
        EXPECT_EQ(s.Smooth, c.wantSmooth);
    }
    Debug::ClearCapture();
    CardStock s;
    // A negative count is raised to 0, which the mesh builder treats as a corner without extra
    // points.
    s.Smooth = -3;
    s.Validate();
    EXPECT_EQ(s.Smooth, 0);
    EXPECT_TRUE(Debug::Contains("Paper must be set to a valid shape from your atlas."));
    EXPECT_TRUE(Debug::Contains("Back must be set to a valid shape from your atlas."));
    Debug::ClearCapture();
    // A one-sided card has no use for a back shape, so Validate stops asking for one although Back
    // is still unset.
    s.TwoSided = false;
    s.Validate();
    EXPECT_FALSE(Debug::Contains("Back must be set"));
}

}  // namespace
}  // namespace q
