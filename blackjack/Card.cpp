/*
 * Builds a playing card as a single mesh from atlas shapes and moves it through its deal. Rebuild
 * works in the card's own plane, centred on the origin, and sorts paper, face, corner marks and
 * back into one submesh per texture; Assemble then joins these into one vertex list with matching
 * materials. Update builds the mesh on its first run and afterwards only advances the flight that
 * SetFlyTarget recorded. The last material made is shared between cards, so neighbours with the
 * same texture use the same object.
 */
#include "blackjack/Card.h"

#include <algorithm>
#include <cmath>

#include "blackjack/CardAtlas.h"
#include "blackjack/CardStock.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace q {

void Card::SubMesh::AddVertex(Vector3 position, Vector2 uv, Color color) {
    VertexList.push_back(position);
    TexCoords.push_back(uv);
    Colors.push_back(color);
}

void Card::SubMesh::AddTriangle(int32_t a, int32_t b, int32_t c) {
    IndexList.push_back(a);
    IndexList.push_back(b);
    IndexList.push_back(c);
}

// Materials and MeshList grow together: entry k of one belongs to entry k of the other, and
// Assemble relies on it.
Card::SubMesh& Card::CardMesh::NewSubMesh(std::shared_ptr<Material> material) {
    Materials.push_back(std::move(material));
    MeshList.emplace_back();
    return MeshList.back();
}

// The three GetCombined methods must walk MeshList in the same order, so that vertex i keeps its
// own texture coordinate and colour and the index offsets in Assemble hold.
std::vector<Vector3> Card::CardMesh::GetCombinedVertices() const {
    std::vector<Vector3> out;
    for (const auto& m : MeshList) out.insert(out.end(), m.VertexList.begin(), m.VertexList.end());
    return out;
}

std::vector<Vector2> Card::CardMesh::GetCombinedTexCoords() const {
    std::vector<Vector2> out;
    for (const auto& m : MeshList) out.insert(out.end(), m.TexCoords.begin(), m.TexCoords.end());
    return out;
}

std::vector<Color> Card::CardMesh::GetCombinedColors() const {
    std::vector<Color> out;
    for (const auto& m : MeshList) out.insert(out.end(), m.Colors.begin(), m.Colors.end());
    return out;
}

Vector2 Card::UV(const CardShape& shape, float tu, float tv) { return shape.UV(tu, tv); }

// An empty or unknown symbol comes out black.
Color Card::GetSymbolColor(const std::string& symbol) {
    if (symbol == "Heart" || symbol == "Diamond") return {1, 0, 0, 1};
    return {0, 0, 0, 1};
}

void Card::VertexUV(SubMesh& m, Vector3 position, Vector2 uv) { m.AddVertex(position, uv, Color::White()); }

// c is the centre and half the half extents. Corners run clockwise from the top left, the winding
// of the front side.
void Card::Square(SubMesh& m, const CardShape& shape, Vector3 c, Vector2 half, Color color) {
    int32_t b = m.Count();
    m.AddVertex({c.x - half.x, c.y + half.y, c.z}, shape.UV0(), color);
    m.AddVertex({c.x + half.x, c.y + half.y, c.z}, shape.UV1(), color);
    m.AddVertex({c.x + half.x, c.y - half.y, c.z}, shape.UV2(), color);
    m.AddVertex({c.x - half.x, c.y - half.y, c.z}, shape.UV3(), color);
    m.AddTriangle(b, b + 1, b + 2);
    m.AddTriangle(b, b + 2, b + 3);
}

// The flips move only the texture coordinates, never the corners, so the winding stays the same.
// Both together turn the picture by half a turn: v0 then takes UV2, the opposite corner.
void Card::Square4(SubMesh& m, const CardShape& shape, Vector3 v0, Vector3 v1, Vector3 v2, Vector3 v3, Color color,
                   bool vflip, bool hflip) {
    Vector2 uv[4];
    if (!vflip && !hflip) {
        uv[0] = shape.UV0(), uv[1] = shape.UV1(), uv[2] = shape.UV2(), uv[3] = shape.UV3();
    } else if (!vflip) {
        uv[0] = shape.UV1(), uv[1] = shape.UV0(), uv[2] = shape.UV3(), uv[3] = shape.UV2();
    } else if (!hflip) {
        uv[0] = shape.UV3(), uv[1] = shape.UV2(), uv[2] = shape.UV1(), uv[3] = shape.UV0();
    } else {
        uv[0] = shape.UV2(), uv[1] = shape.UV3(), uv[2] = shape.UV0(), uv[3] = shape.UV1();
    }
    int32_t b = m.Count();
    m.AddVertex(v0, uv[0], color);
    m.AddVertex(v1, uv[1], color);
    m.AddVertex(v2, uv[2], color);
    m.AddVertex(v3, uv[3], color);
    m.AddTriangle(b, b + 1, b + 2);
    m.AddTriangle(b, b + 2, b + 3);
}

// A quad with a fifth point, v4, on the edge between v3 and v0. The side strips of the back use it
// to share the point where the two halves of the back picture meet. All three triangles fan out
// from v4, which takes the middle of the texture's Min.x edge.
void Card::Square5(SubMesh& m, const CardShape& shape, Vector3 v0, Vector3 v1, Vector3 v2, Vector3 v3, Vector3 v4,
                   Color color, bool flip) {
    int32_t b = m.Count();
    if (flip) {
        m.AddVertex(v0, shape.UV0(), color);
        m.AddVertex(v1, shape.UV1(), color);
        m.AddVertex(v2, shape.UV2(), color);
        m.AddVertex(v3, shape.UV3(), color);
    } else {
        m.AddVertex(v0, shape.UV3(), color);
        m.AddVertex(v1, shape.UV2(), color);
        m.AddVertex(v2, shape.UV1(), color);
        m.AddVertex(v3, shape.UV0(), color);
    }
    m.AddVertex(v4, {shape.Min.x, (shape.Min.y + shape.Max.y) / 2}, color);
    m.AddTriangle(b + 4, b, b + 1);
    m.AddTriangle(b + 4, b + 1, b + 2);
    m.AddTriangle(b + 4, b + 2, b + 3);
}

// Fills a quarter round as a fan about v0, from v1 to v2, with smooth extra points between them.
// With smooth 4 the step is 90 / 5 = 18 degrees, giving 7 vertices and 5 triangles. Unequal
// borders give a quarter ellipse. Swapping v1 and v2 reverses the winding, which is how the back
// gets its corners.
void Card::BuildCorner3(SubMesh& m, const CardShape& shape, Vector3 v0, Vector3 v1, Vector3 v2, int smooth) {
    const int n = std::max(0, smooth);
    int32_t b = m.Count();
    VertexUV(m, v0, shape.UV(0, 1));
    VertexUV(m, v1, shape.UV(0, 1));
    VertexUV(m, v2, shape.UV(1, 0));
    for (int j = 1; j <= n; ++j) {
        float a = static_cast<float>(j) * (kPi / 2) / static_cast<float>(n + 1);
        float s = std::sin(a), c = std::cos(a);
        VertexUV(m, v0 + (v2 - v0) * s + (v1 - v0) * c, shape.UV(s, c));
    }
    for (int k = 0; k <= n; ++k) {
        // The arc's ends sit at b + 1 and b + 2 and its inner points from b + 3 on, so the first
        // and last triangles need their own index. With no inner points the single triangle is b,
        // b + 1, b + 2.
        int32_t p = k == 0 ? b + 1 : b + k + 2;
        int32_t q = k < n ? b + k + 3 : b + 2;
        m.AddTriangle(b, p, q);
    }
}

bool Card::IsValid() const {
    return Definition && Definition->Atlas && Definition->Stock && Definition->Stock->DefaultMaterial;
}

// Shapes on the same texture image share one submesh and so one material.
Card::SubMesh& Card::GetMesh(CardMesh& mesh, TextureTable& table, const CardShape& shape) {
    if (auto it = table.find(shape.Image); it != table.end()) return mesh.MeshList[it->second];
    const auto& def = Stock()->DefaultMaterial;
    // The material's name carries the texture it shows.
    if (!(LastMat && LastMat->name == shape.Image && LastMat->shader == def->shader)) {
        // A copy, because the name and texture set next must not change the stock's default
        // material. Cards built earlier keep their own reference to the material replaced here.
        LastMat = std::make_shared<Material>(*def);
        LastMat->name = shape.Image;
        if (const Sprite* tex = CardAtlas::TextureSprite(shape.Image)) LastMat->SetTexture(tex);
    }
    // The size before the append is the index the new submesh will get.
    table[shape.Image] = mesh.MeshList.size();
    return mesh.NewSubMesh(LastMat);
}

// Reuses the components on a second build but always makes a new Mesh, so nothing of the previous
// geometry remains.
std::shared_ptr<Mesh> Card::SetupMesh() {
    auto* renderer = gameObject->GetComponent<MeshRenderer>();
    if (!renderer) renderer = gameObject->AddComponent<MeshRenderer>();
    auto* filter = gameObject->GetComponent<MeshFilter>();
    if (!filter) filter = gameObject->AddComponent<MeshFilter>();
    filter->mesh = std::make_shared<Mesh>();
    return filter->mesh;
}

// Lays out the whole card. An invalid definition or a missing paper shape stops before Assemble,
// so any earlier mesh stays; a missing symbol or text is logged and the rest is still built.
void Card::Rebuild() {
    if (!IsValid()) {
        Debug::LogError("The card definition is not valid.");
        return;
    }
    CardStock& stock = *Stock();
    const CardAtlas& atlas = *Atlas();
    const CardDef& def = *Definition;
    stock.Validate();
    TextureTable table;
    CardMesh mesh;

    const CardShape* paper = atlas.FindById(stock.Paper);
    if (!paper) {
        Debug::LogError("Paper does not exist in atlas = " + (atlas.gameObject ? atlas.gameObject->name : "") +
                        "::" + stock.Paper);
        return;
    }
    // For a 2.5 by 3.5 card with a 0.25 border, hx, hy are 1.25, 1.75 and ix, iy are 1, 1.5. P1 to
    // P4 are the corners of the inner area, T, R, B and L the ends of the straight outer edges,
    // and M1 and M2 the middles of the inner left and right sides.
    const float hx = stock.Size.x / 2, hy = stock.Size.y / 2;
    const float bx = stock.Border.x, by = stock.Border.y;
    const float ix = hx - bx, iy = hy - by;
    const Vector3 P1{-ix, iy}, P2{ix, iy}, P3{ix, -iy}, P4{-ix, -iy};
    const Vector3 M1{-ix, 0}, M2{ix, 0};
    const Vector3 T1{-ix, hy}, T2{ix, hy}, R1{hx, iy}, R2{hx, -iy};
    const Vector3 B1{ix, -hy}, B2{-ix, -hy}, L1{-hx, -iy}, L2{-hx, iy};
    const Color white = Color::White();
    const float w = std::max(kTextHalf, kSymbolHalf / 2);

    {
        SubMesh& m = GetMesh(mesh, table, *paper);
        // Without smoothing one quad covers the card with square corners. Otherwise the paper is
        // the inner area, four edge strips and four rounded corners.
        if (stock.Smooth < 1) {
            Square4(m, *paper, {-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}, white, false, false);
        } else {
            Square4(m, *paper, P1, P2, P3, P4, white, false, false);
            Square4(m, *paper, T1, T2, P2, P1, white, false, false);
            Square4(m, *paper, P2, R1, R2, P3, white, false, false);
            Square4(m, *paper, P4, P3, B1, B2, white, false, false);
            Square4(m, *paper, L2, P1, P4, L1, white, false, false);
            BuildCorner3(m, *paper, P1, L2, T1, stock.Smooth);
            BuildCorner3(m, *paper, P2, T2, R1, stock.Smooth);
            BuildCorner3(m, *paper, P3, R2, B1, stock.Smooth);
            BuildCorner3(m, *paper, P4, B2, L1, stock.Smooth);
        }
    }

    const CardShape* symbol = atlas.FindById(def.Symbol);
    if (!symbol && !def.Symbol.empty()) Debug::LogError("Symbol shape '" + def.Symbol + "' is not defined in atlas.");
    const CardShape* full = def.FullImage ? atlas.FindById(def.Image) : nullptr;
    const CardShape* half = def.FullImage ? nullptr : atlas.FindById(def.Image);
    const Color suit = GetSymbolColor(def.Symbol);
    // Moves the print off the paper's plane, so the two do not compete for the same depth.
    auto lift = [](Vector3 v) { return Vector3{v.x, v.y, kZOffset}; };

    if (full) {
        Square4(GetMesh(mesh, table, *full), *full, P1, P2, P3, P4, white, false, false);
    } else if (half) {
        SubMesh& m = GetMesh(mesh, table, *half);
        // A half image is drawn in the upper half and again, turned by half a turn, in the lower,
        // so the face reads the same either way up.
        Square4(m, *half, lift(P1), lift(P2), lift(M2), lift(M1), white, false, false);
        Square4(m, *half, lift(M1), lift(M2), lift(P3), lift(P4), white, true, true);
    } else if (def.Pattern != 0 && symbol) {
        // The range is checked before Pattern is used as an index into patternBits.
        if (def.Pattern >= 1 && def.Pattern <= 10) {
            SubMesh& m = GetMesh(mesh, table, *symbol);
            const int32_t bits = patternBits[static_cast<size_t>(def.Pattern)];
            const float size = def.Pattern == 1 ? kSymbolHalf * 2.5f : kSymbolHalf;
            for (size_t i = 0; i < patternPos.size(); ++i) {
                // Bit i of the mask puts a symbol at patternPos[i].
                if (!(bits & (1 << i))) continue;
                Vector2 p = patternPos[i];
                // Positions are fractions of the inner area, measured from its top left. On the
                // 2.5 by 3.5 card, (0.5, 0.25) lands at x = -1 + 2 * 0.5 = 0 and y = 1.5 - 3 *
                // 0.25 = 0.75.
                Square(m, *symbol, {-ix + 2 * ix * p.x, iy - 2 * iy * p.y, kZOffset}, {size, size}, white);
            }
        } else {
            Debug::LogError("Pattern value '" + std::to_string(def.Pattern) + "' is not valid.");
        }
    }

    // Distance of the corner marks' centre from the card's side edge. The second mark of each pair
    // is the first mirrored through the card's centre.
    const float cx = (w + bx) / 2;
    if (const CardShape* text = atlas.FindById(def.Text)) {
        SubMesh& m = GetMesh(mesh, table, *text);
        Square(m, *text, {cx - hx, hy - by, kZOffset}, {kTextHalf, kTextHalf}, suit);
        Square(m, *text, {hx - cx, by - hy, kZOffset}, {kTextHalf, kTextHalf}, suit);
    } else if (!def.Text.empty()) {
        Debug::LogError("Text shape '" + def.Text + "' is not defined in atlas.");
    }
    if (symbol) {
        SubMesh& m = GetMesh(mesh, table, *symbol);
        // Stacks the symbol under the text: down from the text's centre by half its height, then a
        // gap of a third of the symbol's half size, then that half size.
        const float y0 = hy - by - kTextHalf - kCornerSymbolHalf / 3 - kCornerSymbolHalf;
        Square(m, *symbol, {cx - hx, y0, kZOffset}, {kCornerSymbolHalf, kCornerSymbolHalf}, suit);
        Square(m, *symbol, {hx - cx, -y0, kZOffset}, {kCornerSymbolHalf, kCornerSymbolHalf}, suit);
    }

    // The back repeats the front's layout with the corner order reversed, so its triangles face
    // the other way. Its picture is drawn in two halves, the lower one turned, so it looks the
    // same either way up.
    if (stock.TwoSided) {
        if (const CardShape* back = atlas.FindById(stock.Back)) {
            SubMesh& m = GetMesh(mesh, table, *back);
            Square4(m, *back, P2, P1, M1, M2, white, false, false);
            Square4(m, *back, M2, M1, P4, P3, white, true, true);
            Square4(m, *paper, T2, T1, P1, P2, white, false, false);
            Square5(m, *paper, P3, R2, R1, P2, M2, white, false);
            Square4(m, *paper, P3, P4, B2, B1, white, false, false);
            Square5(m, *paper, P1, L2, L1, P4, M1, white, false);
            BuildCorner3(m, *paper, P2, R1, T2, stock.Smooth);
            BuildCorner3(m, *paper, P3, B1, R2, stock.Smooth);
            BuildCorner3(m, *paper, P4, L1, B2, stock.Smooth);
            BuildCorner3(m, *paper, P1, T1, L2, stock.Smooth);
        }
    }
    Assemble(mesh);
}

// Each submesh counts its indices from 0, so they are shifted by the vertices before it: after a
// first submesh of 4 vertices, index 0 of the second becomes 4.
void Card::Assemble(CardMesh& cm) {
    std::shared_ptr<Mesh> mesh = SetupMesh();
    mesh->vertices = cm.GetCombinedVertices();
    mesh->uv = cm.GetCombinedTexCoords();
    mesh->colors = cm.GetCombinedColors();
    mesh->SetSubMeshCount(static_cast<int>(std::max<size_t>(1, cm.MeshList.size())));
    uint32_t offset = 0;
    for (size_t k = 0; k < cm.MeshList.size(); ++k) {
        const SubMesh& sm = cm.MeshList[k];
        std::vector<uint32_t> idx;
        idx.reserve(sm.IndexList.size());
        for (int32_t i : sm.IndexList) idx.push_back(static_cast<uint32_t>(i) + offset);
        mesh->SetTriangles(std::move(idx), static_cast<int>(k));
        offset += static_cast<uint32_t>(sm.VertexList.size());
    }
    mesh->RecalculateBounds();
    if (auto* renderer = gameObject->GetComponent<MeshRenderer>()) renderer->materials = cm.Materials;
}

// The flag is set even when Rebuild gives up, so a bad definition is logged once and not every
// frame. A definition changed later needs a direct call to Rebuild.
void Card::TryBuild() {
    if (m_built) return;
    Rebuild();
    m_built = true;
}

// Only records the flight; the card moves at the next AdvanceFlight. Until it lands, m_flying also
// holds back the table advice.
void Card::SetFlyTarget(Vector3 source, Vector3 target, float duration) {
    m_flying = true;
    m_flyTime = Time::time;
    m_flyDuration = duration;
    m_flySource = source;
    m_flyTarget = target;
}

void Card::AdvanceFlight(float now) {
    if (!m_flying) return;
    const float t = now - m_flyTime;
    Transform* tr = transform();
    // A duration of zero fails this test at once, so the card goes straight to its target and
    // nothing is divided by zero.
    if (t < m_flyDuration) {
        const float f = t / m_flyDuration;
        Vector3 pos = m_flySource + (m_flyTarget - m_flySource) * f;
        // Lifts the card towards the table camera, by about 2 units halfway.
        pos.z += -2 * std::sin(3.14f * f);
        tr->SetPosition(pos);
        // The card stays face down for the first quarter, then turns over with growing speed: at f
        // = 0.5, s is 1/3 and the angle -160 degrees; at f = 1 it is 0, face up.
        const float s = std::clamp(f - 0.25f, 0.f, 1.f) / 0.75f;
        tr->localEulerAngles = {0, -180 * (1 - s * s), 0};
    } else {
        m_flying = false;
        // Sets the exact end pose, as the last frame in flight rarely falls on it.
        tr->SetPosition(m_flyTarget);
        tr->localEulerAngles = {0, 0, 0};
    }
}

void Card::Update() {
    if (!m_built) TryBuild();
    AdvanceFlight(Time::time);
}

}  // namespace q
