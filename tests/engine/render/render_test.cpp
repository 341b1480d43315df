/*
 * Checks how live scene objects become vertices, indices and draw commands. Most tests place
 * objects with the fixture's helpers and call SceneRenderer::Build, which takes no scene argument
 * and gathers whatever is live, so each object a test creates counts in its expected lists. Others
 * call Populate or Draw on one component to check its geometry alone. Camera projection and
 * particle life are tested through their own calls, with time moved on by hand through TickAll.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UIPolyline.h"
#include "tests/engine/ui/UITestSupport.h"

namespace q::test {
namespace {

class RenderTest : public UITest {
protected:
    // Each quad is told apart by the red channel of its colour.
    Image* Quad(const std::string& name, GameObject* parent, int red, Vector2 centre = {960, 540}) {
        auto* o = Box(name, parent, centre, {100, 100});
        auto* img = o->AddComponent<Image>();
        // A red of 3 is stored as 3 / 255 and comes back as the byte 3 in the vertex colour, so
        // expected orders can be written as small whole numbers.
        img->color = {static_cast<float>(red) / 255.f, 0, 0, 1};
        return img;
    }
    // Red channels of the drawn triangles' first vertices, in drawing order.
    static std::vector<int> Reds(const DrawList& list) {
        // Steps six indices at a time, the two triangles of one quad, so a quad gives one entry. A
        // sliced image of 54 indices would give nine, so use this with plain quads and cards.
        std::vector<int> out;
        for (auto& c : list.cmds)
            if (c.kind == DrawCmd::Kind::Triangles)
                for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; i += 6)
                    out.push_back(list.vertices[list.indices[i]].color.r);
        return out;
    }
    static DrawList Build() {
        DrawList list;
        SceneRenderer::Build(list);
        return list;
    }
    // A unit quad in the z = 0 plane, facing a camera that looks along +z (clockwise as seen from it).
    static std::shared_ptr<Mesh> CardMesh(Color c) {
        auto m = std::make_shared<Mesh>();
        // Corners run top left, top right, bottom right, bottom left. The triangles below share
        // the diagonal from corner 0 to corner 2, and their winding decides which side is the
        // front. The bounds are computed last, from the finished vertices.
        m->vertices = {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
        m->uv = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        m->colors = {c, c, c, c};
        m->SetTriangles({0, 1, 2, 0, 2, 3});
        m->RecalculateBounds();
        return m;
    }
    MeshRenderer* Card(const std::string& name, Vector3 pos, Color c, bool twoSided = false) {
        auto* o = GameObject::Create(name, nullptr, false);
        o->transform->SetLocalPosition(pos);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = CardMesh(c);
        auto mat = std::make_shared<Material>();
        mat->twoSided = twoSided;
        r->materials.push_back(mat);
        return r;
    }
    static Camera* MakeCamera(bool ortho) {
        auto* o = GameObject::Create("Camera", nullptr, false);
        // Ten units back from the cards at z = 0. The orthographic size of 5 is half the view's
        // height, so 540 canvas pixels cover 5 units, or 108 pixels a unit.
        o->transform->SetLocalPosition({0, 0, -10});
        auto* cam = o->AddComponent<Camera>();
        cam->orthographic = ortho;
        cam->orthographicSize = 5;
        return cam;
    }
};

TEST_F(RenderTest, DrawOrderFollowsHierarchyAndCanvasOrder) {
    auto* a = Quad("A", nullptr, 1)->gameObject;
    Quad("A1", a, 2);
    Quad("A2", a, 3);
    auto* b = Quad("B", nullptr, 4)->gameObject;
    Quad("C", nullptr, 5);
    EXPECT_EQ(Reds(Build()), (std::vector<int>{1, 2, 3, 4, 5}));
    // A1 goes behind A2 in the sibling list, which turns 2, 3 into 3, 2 in the next expected
    // order.
    a->children()[0]->SetAsLastSibling();
    b->AddComponent<Canvas>()->sortingOrder = 10;  // an advert panel above everything
    auto* back = Quad("Back", nullptr, 6)->gameObject;
    back->AddComponent<Canvas>()->sortingOrder = -1;  // behind the world
    Card("Card", {0, 0, 0}, {7.f / 255, 0, 0, 1});
    MakeCamera(true);
    // The canvas at -1 comes first, then the world's card, then the objects without a canvas of
    // their own in hierarchy order, and last B's canvas at 10.
    EXPECT_EQ(Reds(Build()), (std::vector<int>{6, 7, 1, 3, 2, 5, 4}));
    b->SetActive(false);
    EXPECT_EQ(Reds(Build()), (std::vector<int>{6, 7, 1, 3, 2, 5}));
}

TEST_F(RenderTest, GroupsMasksAndDisabledControlsShapeTheDrawing) {
    auto* panel = Box("Panel", nullptr, {960, 540}, {400, 400});
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    panel->AddComponent<RectMask>();
    auto* inner = Box("Inner", panel, {400, 200}, {200, 200});  // canvas x 1060..1260
    // The panel covers x 760 to 1160 and y 340 to 740. Measured from its lower left corner, (400,
    // 200) puts the centre at (1160, 540), so half of the inner box lies outside the panel and the
    // two masks must be intersected.
    inner->transform->SetAnchors({0, 0}, {0, 0});
    inner->AddComponent<RectMask>();
    inner->AddComponent<Image>()->color = {1, 0, 0, 1};
    auto* btn = Quad("Btn", nullptr, 255, {200, 200})->gameObject;
    auto* b = btn->AddComponent<Button>();
    b->interactable = false;
    DrawList list = Build();
    // The panel has masks and a group but no graphic, so it adds no command. The image and the
    // button differ in clipping and cannot share one.
    ASSERT_EQ(list.cmds.size(), 2u);
    const DrawCmd& clipped = list.cmds[0];
    ASSERT_TRUE(clipped.clip);
    EXPECT_FLOAT_EQ(clipped.clipRect.x, 1060);
    EXPECT_FLOAT_EQ(clipped.clipRect.xMax(), 1160);  // the outer mask ends at 1160
    EXPECT_FLOAT_EQ(clipped.clipRect.y, 440);
    // The group's 0.5 reaches the child's image: 0.5 * 255 = 127.5, rounded up to 128.
    EXPECT_EQ(list.vertices[list.indices[clipped.firstIndex]].color.a, 128);
    const Vertex& grey = list.vertices[list.indices[list.cmds[1].firstIndex]];
    EXPECT_FALSE(list.cmds[1].clip);
    EXPECT_EQ(grey.color.a, 153);  // 60 %
    EXPECT_LT(grey.color.r, 255);  // desaturated towards grey
    EXPECT_GT(grey.color.g, 0);
}

TEST_F(RenderTest, NineSliceKeepsBordersAndScalesTheMiddle) {
    Sprite s;
    s.name = "frame";
    s.texturePath = "atlas/ui.png";
    s.uvMin = {0.5f, 0};
    s.uvMax = {1, 0.5f};
    s.size = {30, 30};
    s.border[0] = s.border[1] = s.border[2] = s.border[3] = 10;
    const Sprite* sp = Assets::AddSprite(s);
    auto* o = Box("Frame", nullptr, {960, 540}, {100, 60});
    auto* img = o->AddComponent<Image>();
    img->SetSprite("frame");
    img->type = Image::Type::Sliced;
    ASSERT_EQ(img->sprite(), sp);
    EXPECT_EQ(img->spriteName(), "frame");
    UIMesh mesh;
    img->Populate(mesh);
    // A grid of 4 by 4 vertices makes nine cells, and nine cells of six indices make 54.
    ASSERT_EQ(mesh.vertices.size(), 16u);
    EXPECT_EQ(mesh.indices.size(), 54u);
    EXPECT_EQ(mesh.texture, 7);
    // The borders stay 10 pixels wide whatever the box: from -50 the first cut is at -40, and the
    // middle takes the other 80.
    const float xs[4] = {-50, -40, 40, 50}, ys[4] = {-30, -20, 20, 30};
    // The sprite's 30 pixels span half the texture, so a 10 pixel border is 10 / 30 * 0.5 = 1/6 in
    // uv. The v values fall as y rises, since canvas y runs up and texture v runs down.
    const float us[4] = {0.5f, 0.5f + 1.f / 6, 1 - 1.f / 6, 1}, vs[4] = {0.5f, 0.5f - 1.f / 6, 1.f / 6, 0};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const Vertex& v = mesh.vertices[static_cast<size_t>(y * 4 + x)];
            EXPECT_FLOAT_EQ(v.pos.x, xs[x]);
            EXPECT_FLOAT_EQ(v.pos.y, ys[y]);
            EXPECT_NEAR(v.uv.x, us[x], 1e-6);
            EXPECT_NEAR(v.uv.y, vs[y], 1e-6);
        }
    // Hollow, and narrower than its borders: the borders share the width.
    img->fillCenter = false;
    // Two borders of 10 do not fit in a width of 10, so each gets 5 and both inner cuts meet at x
    // = 0. That leaves two columns of three cells to draw.
    o->transform->sizeDelta = {10, 60};
    mesh.Clear();
    img->Populate(mesh);
    EXPECT_FLOAT_EQ(mesh.vertices[1].pos.x, 0);
    EXPECT_EQ(mesh.indices.size(), 6u * 6);  // the zero-width middle column and the centre are skipped
    // A missing sprite keeps its name (scripts check it) and draws a plain rectangle.
    img->SetSprite("no-such-sprite");
    EXPECT_EQ(img->spriteName(), "no-such-sprite");
    mesh.Clear();
    img->Populate(mesh);
    EXPECT_EQ(mesh.texture, kNoTexture);
    EXPECT_EQ(mesh.vertices.size(), 4u);
}

TEST_F(RenderTest, RadialFillCoversTheSweptShare) {
    Sprite s;
    s.name = "disc";
    s.size = {100, 100};
    Assets::AddSprite(s);
    auto* img = Box("Timer", nullptr, {960, 540}, {100, 100})->AddComponent<Image>();
    img->SetSprite("disc");
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = 2;  // top, clockwise
    auto area = [&] {
        UIMesh m;
        img->Populate(m);
        float a = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vector2 p = m.vertices[m.indices[i]].pos, q = m.vertices[m.indices[i + 1]].pos,
                    r = m.vertices[m.indices[i + 2]].pos;
            // Half the cross product of two edges is a triangle's area. The absolute value ignores
            // winding, and overlapping triangles would count twice, so a wrong fan shows up as a
            // wrong sum.
            a += std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) / 2;
        }
        return std::pair{a, m};
    };
    // The sweep is by angle, so the area matches the share at every eighth.
    for (float amount : {0.f, 0.125f, 0.25f, 0.5f, 0.875f, 1.f}) {
        // Holds at eighths because their edges meet the square's corners and side middles: 0.125
        // is a 45 degree triangle of 50 * 50 / 2 = 1250. Between them area and angle part: 0.0625
        // would cover about 518, not 625.
        img->fillAmount = amount;
        EXPECT_NEAR(area().first, 10000 * amount, 1) << amount;
    }
    img->fillAmount = 0.6f;  // ends 216 degrees clockwise from the top
    // Relies on Populate adding the sweep's end point last. From the top at 90 degrees, 216
    // clockwise gives 90 - 216 = -126.
    Vector2 end = area().second.vertices.back().pos;
    EXPECT_NEAR(std::atan2(end.y, end.x) * Rad2Deg, -126, 1e-3);
    img->fillAmount = 0.25f;
    for (auto& v : area().second.vertices) {
        EXPECT_GE(v.pos.x, -1e-3);  // the upper right quarter
        EXPECT_GE(v.pos.y, -1e-3);
    }
}

TEST_F(RenderTest, CameraProjectsTheWorldOntoTheCanvas) {
    Camera* ortho = MakeCamera(true);
    Vector3 p;
    ASSERT_TRUE(ortho->WorldToCanvasPoint({0, 0, 0}, p));
    EXPECT_NEAR(p.x, 960, 1e-3);
    EXPECT_NEAR(p.y, 540, 1e-3);
    EXPECT_NEAR(p.z, 10, 1e-4);
    // At 108 pixels a unit, x is 960 + 108 and y is 540 + 540. The depth of 3 moves neither, as
    // the projection is orthographic.
    ASSERT_TRUE(ortho->WorldToCanvasPoint({1, 5, 3}, p));  // 5 units = half the height
    EXPECT_NEAR(p.x, 960 + 108, 1e-3);
    EXPECT_NEAR(p.y, 1080, 1e-3);

    ortho->orthographic = false;
    ortho->fieldOfView = 90;  // tan(45) = 1: y / z maps to half the height
    // The camera still stands at z = -10, so the point is 20 ahead. At half the height per unit of
    // slope, x moves by 540 / 20 = 27 and y by 54.
    ASSERT_TRUE(ortho->WorldToCanvasPoint({1, 2, 10}, p));
    EXPECT_NEAR(p.x, 960 + 540 * 1 / 20.f, 1e-3);
    EXPECT_NEAR(p.y, 540 + 540 * 2 / 20.f, 1e-3);
    EXPECT_FALSE(ortho->WorldToCanvasPoint({0, 0, -10.1f}, p));  // behind the camera

    // A camera turned to look along -x sees a point on the -x axis in the middle.
    ortho->transform()->SetLocalPosition({0, 0, 0});
    // A yaw of -90 degrees turns the view from +z to -x, so the point is 5 straight ahead and p.z
    // gives that distance.
    ortho->transform()->localEulerAngles = {0, -90, 0};
    ASSERT_TRUE(ortho->WorldToCanvasPoint({-5, 0, 0}, p));
    EXPECT_NEAR(p.x, 960, 1e-3);
    EXPECT_NEAR(p.z, 5, 1e-4);
}

TEST_F(RenderTest, BackFacesAreCulledAndMeshesDrawFarToNear) {
    MakeCamera(true);
    MeshRenderer* card = Card("Card", {0, 0, 0}, {10.f / 255, 0, 0, 1});
    DrawList list = Build();
    ASSERT_EQ(list.indices.size(), 6u);
    // uv v runs up in meshes and down in the draw list.
    EXPECT_FLOAT_EQ(list.vertices[list.indices[0]].uv.y, 0);
    // The first vertex is the card's top left corner at x = -1, one unit or 108 pixels left of the
    // centre.
    EXPECT_NEAR(list.vertices[list.indices[0]].pos.x, 960 - 108, 1e-3);
    card->transform()->localEulerAngles = {0, 180, 0};  // showing its back
    EXPECT_TRUE(Build().indices.empty());
    card->materials[0]->twoSided = true;
    EXPECT_EQ(Build().indices.size(), 6u);
    // Turned to the front again, so the next lists depend on depth and not on facing.
    card->transform()->localEulerAngles = {0, 0, 0};

    Card("Near", {0.5f, 0, -2}, {20.f / 255, 0, 0, 1});
    Card("Far", {0.2f, 0, 3}, {30.f / 255, 0, 0, 1});
    // The distances from the camera are 13 for Far, 10 for Card and 8 for Near. Creation order
    // would have given 10, 20, 30.
    EXPECT_EQ(Reds(Build()), (std::vector<int>{30, 10, 20}));
    card->SetEnabled(false);
    EXPECT_EQ(Reds(Build()), (std::vector<int>{30, 20}));
}

TEST_F(RenderTest, PolylineDrawsAStripAlongItsPoints) {
    auto* o = Box("Line", nullptr, {960, 540}, {10, 10});
    auto* line = o->AddComponent<UIPolyline>();
    line->points = {{0, 0}, {100, 0}, {100, 100}};
    line->width = 10;
    UIMesh m;
    line->Populate(m);
    // Each point gives two vertices, one on either side of the line, and each of the two segments
    // gives six indices.
    ASSERT_EQ(m.vertices.size(), 6u);
    EXPECT_EQ(m.indices.size(), 12u);
    EXPECT_NEAR(m.vertices[0].pos.y, 5, 1e-4);   // offset by half the width
    // The left edge of the first segment runs along y = 5 and that of the upward one along x = 95.
    // They cross at (95, 5), which both segments share as their corner.
    EXPECT_NEAR(m.vertices[2].pos.x, 95, 1e-4);  // mitred corner inside the turn
    EXPECT_NEAR(m.vertices[2].pos.y, 5, 1e-4);
    EXPECT_EQ(EventSystem::Raycast({960, 540}), nullptr);  // paths take no input
}

TEST_F(RenderTest, ParticlesBurstLiveAndDieDeterministically) {
    auto make = [&](uint64_t seed) {
        auto* ps = Box("Fx", nullptr, {960, 540}, {10, 10})->AddComponent<ParticleSystem>();
        ps->seed = seed;
        // Equal limits give all particles a life of exactly one second, so a burst dies together.
        ps->lifetimeMin = ps->lifetimeMax = 1;
        ps->maxParticles = 50;
        return ps;
    };
    ParticleSystem* a = make(42);
    ParticleSystem* b = make(42);
    a->Emit(80);
    b->Emit(80);
    EXPECT_EQ(a->particleCount(), 50);  // capped
    EXPECT_TRUE(ParticleSystem::AnyAlive());
    ParticleSystem::TickAll(0.5f);
    DrawList la, lb;
    a->Draw(la, Matrix4{}, 1, nullptr);
    b->Draw(lb, Matrix4{}, 1, nullptr);
    ASSERT_EQ(la.vertices.size(), 200u);
    // The same seed and the same ticks must give the same positions, vertex by vertex. The 200
    // vertices are 50 particles of four corners.
    for (size_t i = 0; i < la.vertices.size(); ++i) EXPECT_EQ(la.vertices[i].pos, lb.vertices[i].pos);
    // Brings the age to 1.1 s, past the one second life. The second emitter empties here too,
    // which the last check of this test needs.
    ParticleSystem::TickAll(0.6f);
    EXPECT_EQ(a->particleCount(), 0);
    EXPECT_FALSE(ParticleSystem::AnyAlive());

    a->rate = 10;
    a->duration = 1;
    a->Play();
    // Ten a second over 0.5 s makes five. The steps are small because emission adds up over ticks.
    for (int i = 0; i < 5; ++i) ParticleSystem::TickAll(0.1f);
    EXPECT_EQ(a->particleCount(), 5);
    for (int i = 0; i < 5; ++i) ParticleSystem::TickAll(0.1f);
    EXPECT_FALSE(a->isPlaying());  // its duration ran out
    // Playing and being alive differ: emission has stopped, but the particles already sent out
    // still have life left.
    EXPECT_TRUE(a->IsAlive());
    a->gameObject->SetActive(false);
    EXPECT_FALSE(ParticleSystem::AnyAlive());  // a hidden emitter keeps nothing awake
}

}  // namespace
}  // namespace q::test
