/*
 * Builds the mesh of a sprite or plain rectangle. Populate works out the colour and texture, then
 * hands over to one builder: the whole view, simple, sliced or filled. The builders append quads
 * or triangles in local space, except the screen one, which works in canvas pixels and for which
 * Draw therefore replaces the matrix. The texture is looked up on first use and kept until the
 * sprite changes.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/Screen.h"
#include "engine/Transform.h"

namespace q {
namespace {
// UV of a point of the rectangle `r` in a sprite spanning `uvMin` (top left, v down) to `uvMax`.
Vector2 UVAt(Vector2 p, Rect r, Vector2 uvMin, Vector2 uvMax) {
    // A side of zero length gives 0 instead of dividing by zero. The v ends are swapped because v
    // runs down: the rectangle's bottom samples uvMax.y.
    float tu = r.width != 0 ? (p.x - r.x) / r.width : 0;
    float tv = r.height != 0 ? (p.y - r.y) / r.height : 0;
    return {Lerp(uvMin.x, uvMax.x, tu), Lerp(uvMax.y, uvMin.y, tv)};
}
}  // namespace

void Image::SetSprite(const std::string& name) {
    spriteName_ = name;
    sprite_ = name.empty() ? nullptr : Assets::GetSprite(name);
}

// The pointer is stored as it is and read again at each draw, so the sprite must outlive its use
// here.
void Image::SetSprite(const Sprite* sprite) {
    sprite_ = sprite;
    spriteName_ = sprite ? sprite->name : std::string();
}

void Image::SetNativeSize() {
    if (sprite_ && transform()) transform()->SetSize(sprite_->size);
}

TextureId Image::Texture() {
    if (!sprite_) return kNoTexture;
    // The cache is keyed by the sprite pointer, so the setters need not reset it.
    if (textureOf_ != sprite_) {
        texture_ = Assets::TextureOf(sprite_);
        textureOf_ = sprite_;
    }
    return texture_;
}

Rect Image::AspectRect(Rect r) const {
    if (!preserveAspect || !sprite_ || sprite_->size.x <= 0 || sprite_->size.y <= 0 || r.width <= 0 || r.height <= 0)
        return r;
    // Shrink to the sprite's aspect, keeping the pivot where it is.
    float aspect = sprite_->size.x / sprite_->size.y;
    // A square sprite in a 200 x 100 rectangle gets a width of 100; with the pivot at 0.5, x moves
    // in by 50.
    Vector2 pivot = transform()->pivot;
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        float h = r.width / aspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

void Image::Populate(UIMesh& mesh) {
    auto* t = transform();
    if (!t) return;
    Rect r = t->rect();
    Color32 c = Color32::From(color);
    mesh.texture = Texture();
    // This comes before the type check, so a screen-covering image ignores type, fill and aspect.
    if (coversScreen) return PopulateScreen(mesh, c);
    // An image without a sprite always ends here, which lets the sliced and filled builders use
    // sprite_ unchecked. Sliced gets the full rectangle, so preserveAspect has no effect on it.
    if (!sprite_ || type == Type::Simple)
        PopulateSimple(mesh, AspectRect(r), c);
    else if (type == Type::Sliced)
        PopulateSliced(mesh, r, c);
    else
        PopulateFilled(mesh, AspectRect(r), c);
}

void Image::Draw(DrawList& list, const Matrix4& localToCanvas, float alpha, const Rect* clip) {
    // A screen-covering mesh is made in canvas pixels already.
    Graphic::Draw(list, coversScreen ? Matrix4{} : localToCanvas, alpha, clip);
}

bool Image::Raycast(Vector2 localPoint) const { return coversScreen || Graphic::Raycast(localPoint); }

void Image::PopulateScreen(UIMesh& mesh, Color32 c) const {
    const Rect view = Screen::View();
    const float w = Screen::kReferenceWidth, h = Screen::kReferenceHeight;
    // Only a sprite of exactly the reference size is tiled; any other, or a plain colour, is
    // stretched over the view.
    if (!sprite_ || sprite_->size.x != w || sprite_->size.y != h) {
        Vector2 uv0 = sprite_ ? sprite_->uvMin : Vector2{0, 0}, uv1 = sprite_ ? sprite_->uvMax : Vector2{1, 1};
        mesh.AddQuad({view.xMin(), view.yMin()}, {view.xMax(), view.yMax()}, uv0, uv1, c);
        return;
    }
    // Copies of the play area tile the view, every other one mirrored, so the seams continue the picture. The
    // copies reach a pixel under their neighbours (no gap where their edges round apart) and the play area's
    // own picture comes last, on top.
    const Vector2 uv0 = sprite_->uvMin, uv1 = sprite_->uvMax;
    // Odd tiles read the picture backwards; comparing with != 0 also catches negative ones, as -1
    // % 2 is -1. A quarter width left of the play area, tile -1 has f = 0.75 and samples 0.25, the
    // mirror image of the point a quarter inside. The clamp holds the padded pixel at the
    // picture's edge.
    auto at = [](float lo, float hi, float f, int k) { return Lerp(lo, hi, Clamp01(k % 2 != 0 ? 1 - f : f)); };
    auto tile = [&](int kx, int ky) {
        const float pad = kx == 0 && ky == 0 ? 0.f : 1.f;
        const float x0 = std::max(view.xMin(), kx * w - pad), x1 = std::min(view.xMax(), (kx + 1) * w + pad);
        const float y0 = std::max(view.yMin(), ky * h - pad), y1 = std::min(view.yMax(), (ky + 1) * h + pad);
        if (x1 <= x0 || y1 <= y0) return;
        auto u = [&](float x) { return at(uv0.x, uv1.x, x / w - static_cast<float>(kx), kx); };
        auto v = [&](float y) { return at(uv1.y, uv0.y, y / h - static_cast<float>(ky), ky); };  // v runs down
        mesh.AddQuad({x0, y0}, {x1, y1}, {u(x0), v(y1)}, {u(x1), v(y0)}, c);
    };
    // If w were 1000 and the view ran from -150 to 1150, kx would go from -1 to 1; kx1 itself is
    // excluded.
    const int kx0 = static_cast<int>(std::floor(view.xMin() / w)), kx1 = static_cast<int>(std::ceil(view.xMax() / w));
    const int ky0 = static_cast<int>(std::floor(view.yMin() / h)), ky1 = static_cast<int>(std::ceil(view.yMax() / h));
    for (int ky = ky0; ky < ky1; ++ky)
        for (int kx = kx0; kx < kx1; ++kx)
            if (kx != 0 || ky != 0) tile(kx, ky);
    tile(0, 0);
}

void Image::PopulateSimple(UIMesh& mesh, Rect r, Color32 c) const {
    Vector2 uv0 = sprite_ ? sprite_->uvMin : Vector2{0, 0}, uv1 = sprite_ ? sprite_->uvMax : Vector2{1, 1};
    mesh.AddQuad({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, uv0, uv1, c);
}

void Image::PopulateSliced(UIMesh& mesh, Rect r, Color32 c) const {
    const Sprite& s = *sprite_;
    // Without borders there is nothing to slice, and an empty size would divide by zero in the UVs
    // below.
    if (!s.sliced() || s.size.x <= 0 || s.size.y <= 0) return PopulateSimple(mesh, r, c);
    float left = s.border[0], bottom = s.border[1], right = s.border[2], top = s.border[3];
    // A rectangle smaller than the borders squeezes them proportionally.
    if (left + right > r.width && left + right > 0) {
        // Borders of 30 and 10 in a width of 20 become 15 and 5. They meet exactly, and the empty
        // middle column is skipped below.
        float f = r.width / (left + right);
        left *= f;
        right *= f;
    }
    if (top + bottom > r.height && top + bottom > 0) {
        float f = r.height / (top + bottom);
        top *= f;
        bottom *= f;
    }
    float du = s.uvMax.x - s.uvMin.x, dv = s.uvMax.y - s.uvMin.y;
    const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    // The UVs use the sprite's own borders, not the squeezed ones, so a squeezed corner still
    // shows its whole picture.
    const float us[4] = {s.uvMin.x, s.uvMin.x + s.border[0] / s.size.x * du, s.uvMax.x - s.border[2] / s.size.x * du,
                         s.uvMax.x};
    // v runs down: the bottom row of the rectangle samples the bottom of the sprite (uvMax.y).
    const float vs[4] = {s.uvMax.y, s.uvMax.y - s.border[1] / s.size.y * dv, s.uvMin.y + s.border[3] / s.size.y * dv,
                         s.uvMin.y};
    uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    // The 16 vertices are shared by the nine cells and stored row by row from the bottom, so the
    // vertex above any other is 4 further on.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) mesh.vertices.push_back({{xs[x], ys[y]}, c, {us[x], vs[y]}});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            uint32_t i0 = base + static_cast<uint32_t>(y * 4 + x);
            uint32_t i1 = i0 + 4, i2 = i0 + 5, i3 = i0 + 1;  // lower left, upper left, upper right, lower right
            mesh.indices.insert(mesh.indices.end(), {i0, i1, i2, i0, i2, i3});
        }
}

void Image::PopulateFilled(UIMesh& mesh, Rect r, Color32 c) const {
    float amount = Clamp01(fillAmount);
    if (amount <= 0) return;
    Vector2 uv0 = sprite_->uvMin, uv1 = sprite_->uvMax;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Rect f = r;
        if (fillMethod == FillMethod::Horizontal) {
            f.width = r.width * amount;
            if (fillOrigin == 1) f.x = r.xMax() - f.width;
        } else {
            f.height = r.height * amount;
            if (fillOrigin == 1) f.y = r.yMax() - f.height;
        }
        // UVs are taken against the full rectangle, so a partial fill uncovers the picture instead
        // of squashing it: 0.25 from the left shows its left quarter.
        Vector2 a = UVAt({f.xMin(), f.yMax()}, r, uv0, uv1), b = UVAt({f.xMax(), f.yMin()}, r, uv0, uv1);
        mesh.AddQuad({f.xMin(), f.yMin()}, {f.xMax(), f.yMax()}, a, b, c);
        return;
    }
    // Radial 360: a fan from the centre, sweeping from the origin side round the edge of the rectangle.
    static const float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    float start = kStart[std::clamp(fillOrigin, 0, 3)];
    // Angles grow anticlockwise, so a clockwise fill has a negative sweep: a quarter from the
    // bottom runs from -90 to -180, the left side.
    float sweep = 360.f * amount * (fillClockwise ? -1.f : 1.f);
    Vector2 centre = r.center();
    // Dividing by the larger component puts the point on the edge of a square, which is then
    // stretched to the rectangle. That is why 45 degrees hits a corner whatever the proportions.
    auto edge = [&](float deg) {
        float a = deg * Deg2Rad, cx = std::cos(a), cy = std::sin(a);
        float m = std::max(std::fabs(cx), std::fabs(cy));
        Vector2 p{centre.x + cx / m * r.width / 2, centre.y + cy / m * r.height / 2};
        return p;
    };
    uint32_t ci = mesh.AddVertex(centre, c, UVAt(centre, r, uv0, uv1));
    auto add = [&](float deg) {
        Vector2 p = edge(deg);
        return mesh.AddVertex(p, c, UVAt(p, r, uv0, uv1));
    };
    uint32_t prev = add(start);
    // Step through the corners (at 45 + k*90 degrees) that lie inside the sweep.
    float end = start + sweep, dir = sweep < 0 ? -1.f : 1.f;
    // Finds the first corner past the start in the sweep's direction: from -90 that is -135
    // clockwise and -45 anticlockwise.
    float corner = dir > 0 ? std::floor((start - 45) / 90) * 90 + 135 : std::ceil((start - 45) / 90) * 90 - 45;
    if (dir > 0 && corner - 90 > start) corner -= 90;
    if (dir < 0 && corner + 90 < start) corner += 90;
    // Each corner passed needs its own vertex, or a straight chord would cut it off. A clockwise
    // quarter from -90 passes only -135 and makes two triangles; a full turn makes five. A corner
    // exactly at the end is left to the last vertex.
    while ((corner - end) * dir < 0) {
        uint32_t v = add(corner);
        mesh.AddTriangle(ci, prev, v);
        prev = v;
        corner += 90 * dir;
    }
    uint32_t last = add(end);
    mesh.AddTriangle(ci, prev, last);
}

}  // namespace q
