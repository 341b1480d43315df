/*
 * Builds each frame's draw list on the CPU from the object tree and the mesh renderers. Build
 * gathers the UI roots and hands each to DrawRoot, which walks its tree, and between the two
 * groups of roots it calls BuildWorld. BuildWorld picks the usable cameras and, for each one,
 * makes a sorted list of renderers that DrawMesh projects and appends to the draw list. All of
 * them work in one shared static Scratch, so they must not run on two threads at once or be
 * nested.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIWalker.h"

namespace q {
namespace {
// Buffers reused from frame to frame so building a frame does not allocate once they have grown.
struct Scratch {
    std::vector<GameObject*> roots;
    std::vector<Camera*> cameras;
    struct Item {
        float key;
        // Index in MeshRenderer::All(), the tie-breaker for equal keys.
        size_t order;
        MeshRenderer* renderer;
        Matrix4 toView;
    };
    std::vector<Item> items;
    std::vector<Vector3> view;  // per mesh vertex: canvas x, y and view depth
    // Parallel to `view`: 1 when the vertex is within the depth range and could be projected.
    std::vector<uint8_t> valid;
    std::vector<Vertex> verts;
    std::vector<uint32_t> idx;
};
Scratch& S() {
    static Scratch s;
    return s;
}

void DrawRoot(DrawList& list, GameObject* root) {
    UIWalker::Walk(root, [&list](GameObject*, const UINode* node, const UIWalkState& s) {
        // Each exit of the callback returns true, so an object with no node or no alpha does not
        // keep its children from being drawn.
        if (!node) return true;
        // The tint is set before this node's graphics are drawn, so a control that tints its own
        // graphic shows its new state in the same frame.
        if (node->selectable && node->selectable->enabled() && node->selectable->targetGraphic) {
            bool usable = node->selectable->interactable && s.groupInteractable;
            node->selectable->targetGraphic->tint = node->selectable->StateTint(usable);
        }
        if (s.alpha <= 0) return true;  // children may have groups that ignore this one
        for (Graphic* g : node->graphics) {
            if (!g->enabled()) continue;
            g->drawSaturation = s.saturation;
            g->Draw(list, s.toCanvas, s.alpha, s.Clip());
        }
        return true;
    });
}

bool Drawable(const Behaviour* b) { return b->isActiveAndEnabled() && !b->gameObject->destroyed(); }

// Needs a renderer whose ResolvedMesh() is not null; BuildWorld filters out the others.
void DrawMesh(DrawList& list, const Camera& cam, MeshRenderer& r, const Matrix4& toView, const Rect* clip) {
    Mesh* mesh = r.ResolvedMesh();
    auto& s = S();
    size_t n = mesh->vertices.size();
    s.view.resize(n);
    s.valid.resize(n);
    const Camera::Projection projection = cam.GetProjection();
    for (size_t i = 0; i < n; ++i) {
        Vector3 v = toView.MultiplyPoint(mesh->vertices[i]);
        Vector2 c;
        // An orthographic camera has no near limit here, only the far one: with a far plane of
        // 1000, a vertex at depth -5 is kept and one at 1200 is not.
        bool ok = v.z >= (cam.orthographic ? -1e30f : cam.nearClipPlane) && v.z <= cam.farClipPlane &&
                  projection.ToCanvas(v, c);
        s.view[i] = {c.x, c.y, v.z};
        s.valid[i] = ok ? 1 : 0;
    }
    for (int sm = 0; sm < mesh->subMeshCount(); ++sm) {
        const auto& tris = mesh->GetTriangles(sm);
        // The check for an empty material list also keeps `size() - 1` below from wrapping round.
        // With 2 materials, submesh 3 takes index min(3, 1) = 1.
        if (tris.empty() || r.materials.empty()) continue;
        Material& mat = *r.materials[std::min(static_cast<size_t>(sm), r.materials.size() - 1)];
        s.verts.clear();
        s.idx.clear();
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            uint32_t i0 = tris[t], i1 = tris[t + 1], i2 = tris[t + 2];
            if (i0 >= n || i1 >= n || i2 >= n) continue;  // a broken index drops its triangle
            // Triangles are not cut at the near or far plane: one vertex out of range drops the
            // whole triangle.
            if (!s.valid[i0] || !s.valid[i1] || !s.valid[i2]) continue;
            // For a (0,0), b (0,10), c (10,0) the area is 0*0 - 10*10 = -100, so the triangle
            // faces the camera. Zero area counts as a back face.
            Vector3 a = s.view[i0], b = s.view[i1], c = s.view[i2];
            // Front faces wind clockwise on screen (canvas y up: negative signed area).
            float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (!mat.twoSided && area >= 0) continue;
            // Each corner gets a vertex of its own, so the index is simply the vertex count before
            // the push. The v coordinate is flipped from v up: 0.25 becomes 0.75.
            for (uint32_t i : {i0, i1, i2}) {
                Color col = i < mesh->colors.size() ? mesh->colors[i] * mat.color : mat.color;
                Vector2 uv = i < mesh->uv.size() ? mesh->uv[i] : Vector2{0, 0};
                s.idx.push_back(static_cast<uint32_t>(s.verts.size()));
                s.verts.push_back({{s.view[i].x, s.view[i].y}, Color32::From(col), {uv.x, 1 - uv.y}});
            }
        }
        list.AddTriangles(mat.texture(), s.verts.data(), s.verts.size(), s.idx.data(), s.idx.size(), clip);
    }
}
}  // namespace

void SceneRenderer::BuildWorld(DrawList& list) {
    auto& s = S();
    s.cameras.clear();
    for (Camera* c : Camera::All())
        if (Drawable(c)) s.cameras.push_back(c);
    if (s.cameras.empty()) return;
    // A stable sort keeps cameras of equal depth in the order of Camera::All().
    std::stable_sort(s.cameras.begin(), s.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* cam : s.cameras) {
        // The list has one clear colour, so the last camera in depth order that asks for one
        // decides it.
        if (cam->clearBackground) list.clearColor = cam->backgroundColor;
        Matrix4 w2c = cam->worldToCameraMatrix();
        s.items.clear();
        const auto& all = MeshRenderer::All();
        for (size_t i = 0; i < all.size(); ++i) {
            MeshRenderer* r = all[i];
            if (!Drawable(r) || !r->ResolvedMesh() || r->ResolvedMesh()->vertices.empty()) continue;
            Matrix4 toView = w2c * r->transform()->localToWorldMatrix();
            Vector3 c = toView.MultiplyPoint(r->ResolvedMesh()->boundsCenter());
            // For a centre at (3, 0, 4) in view space the key is 4 in Orthographic mode and 5 in
            // Perspective mode.
            float key = cam->transparencySortMode == Camera::SortMode::Orthographic ? c.z : c.Length();
            s.items.push_back({key, i, r, toView});
        }
        // Far to near; equal distances keep the order the renderers were made in.
        std::sort(s.items.begin(), s.items.end(), [](const Scratch::Item& a, const Scratch::Item& b) {
            return a.key != b.key ? a.key > b.key : a.order < b.order;
        });
        // A viewport that covers the whole reference canvas needs no clip rectangle.
        bool full = cam->viewport.x <= 0 && cam->viewport.y <= 0 && cam->viewport.xMax() >= Screen::kReferenceWidth &&
                    cam->viewport.yMax() >= Screen::kReferenceHeight;
        const Rect* clip = full ? nullptr : &cam->viewport;
        for (auto& it : s.items) DrawMesh(list, *cam, *it.renderer, it.toView, clip);
    }
}

void SceneRenderer::Build(DrawList& list) {
    auto& s = S();
    UIWalker::CollectRoots(s.roots);
    // Both loops share `i`, so this relies on the roots coming in ascending sorting order: the
    // second loop resumes at the first root that is not negative.
    size_t i = 0;
    for (; i < s.roots.size() && UIWalker::SortingOrder(s.roots[i]) < 0; ++i) DrawRoot(list, s.roots[i]);
    BuildWorld(list);
    for (; i < s.roots.size(); ++i) DrawRoot(list, s.roots[i]);
}

}  // namespace q
