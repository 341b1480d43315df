/*
 * Inspects the UI as it stands and returns one message per problem: text too small or spilling out
 * of its box, controls whose surrounding square is caught by something else, and controls drawn
 * over or too near each other. Texts looks at the collected labels without asking whether they are
 * active, while Controls and Crowding start from Reachable, which keeps only controls that a
 * raycast at their centre finds. Limits are in points and layout is in canvas pixels, with
 * Screen::PointScale converting between them. An empty list means that the check found nothing.
 */
#include "engine/ui/TouchAudit.h"

#include <algorithm>
#include <cmath>

#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRegistry.h"
#include "engine/ui/UIWalker.h"

namespace q::TouchAudit {
namespace {

// Rounds down so that 11.9 under a limit of 12 is not printed as 12; the 0.05 lets 11.98 still
// read as 12.
std::string Pt(float v) { return std::to_string(static_cast<int>(std::floor(v + 0.05f))); }

// Controls: what takes presses of its own (buttons, sliders, fields, cards and other pointer handlers).
void CollectAll(GameObject* obj, std::vector<GameObject*>& controls, std::vector<Text*>& texts) {
    if (obj->destroyed()) return;
    if (const UINode* n = UIRegistry::Find(obj)) {
        if (n->selectable || n->pointer) controls.push_back(obj);
        for (Graphic* g : n->graphics)
            if (auto* t = dynamic_cast<Text*>(g)) texts.push_back(t);
    }
    for (auto& c : obj->children()) CollectAll(c.get(), controls, texts);
}

Rect ArtOf(GameObject* obj) { return UIWalker::Bounds(obj->transform->localToWorldMatrix(), obj->transform->rect()); }

// The controls a press at their middle reaches now.
std::vector<GameObject*> Reachable() {
    std::vector<GameObject*> controls, out;
    std::vector<Text*> texts;
    for (auto& r : World::Roots()) CollectAll(r.get(), controls, texts);
    for (GameObject* obj : controls) {
        if (!obj->activeInHierarchy()) continue;
        // Not checked for null, because CollectAll takes only objects that have a node.
        const UINode* n = UIRegistry::Find(obj);
        if (n->selectable && !(n->selectable->enabled() && n->selectable->interactable)) continue;
        const Vector2 c = ArtOf(obj).center();
        if (!Screen::View().Contains(c)) continue;  // parked off the screen
        GameObject* hit = EventSystem::Raycast(c);
        // The hit may be a child graphic, so its handler is compared. A control covered at its
        // centre, for example by an open panel, is left out and not reported.
        if (hit && EventSystem::HandlerOf(hit) == obj) out.push_back(obj);
    }
    return out;
}

}  // namespace

std::vector<std::string> Texts(float minText) {
    std::vector<GameObject*> controls;
    std::vector<Text*> texts;
    for (auto& r : World::Roots()) CollectAll(r.get(), controls, texts);
    const float scale = Screen::PointScale();
    std::vector<std::string> out;
    for (Text* t : texts) {
        // An empty label has nothing to fit, so its size comes from its settings, raised to the
        // legible size.
        const int px = t->text.empty() ? std::max(Text::LegibleSize(), t->bestFit ? t->bestFitMaxSize : t->fontSize)
                                       : t->ResolvedFontSize();
        const float size = static_cast<float>(px) * scale;
        if (size < minText) {
            out.push_back(t->gameObject->Path() + ": text " + Pt(size) + " under " + Pt(minText));
            continue;
        }
        // A size grown to be legible must still fit its box, or it spills over what lies beside it or loses
        // the lines that no longer fit.
        const int designed = t->bestFit ? std::min(t->bestFitMinSize, t->bestFitMaxSize) : t->fontSize;
        if (t->text.empty() || px <= designed) continue;
        const Vector2 box = t->transform()->size();
        const auto& lines = t->Lines();
        const FontMetrics m = t->ResolvedMetrics();
        float wide = 0;
        for (const auto& l : lines) wide = std::max(wide, l.width);
        // One line needs its em; more need the whole block with its line gaps.
        const float tall = lines.size() <= 1 ? static_cast<float>(px)
                                             : m.lineHeight * t->lineSpacing * static_cast<float>(lines.size() - 1) +
                                                   m.ascent + m.descent;
        // Lines that were cut are already missing from `lines`, so the measured height alone would
        // look fine; Truncated() reports them.
        if (wide > box.x + 1 || tall > box.y + 1 || t->Truncated())
            out.push_back(t->gameObject->Path() + ": text grown to " + Pt(size) + " spills out of its box (" +
                          Pt(wide * scale) + "x" + Pt(tall * scale) + " in " + Pt(box.x * scale) + "x" +
                          Pt(box.y * scale) + ")");
    }
    return out;
}

std::vector<std::string> Controls(float minControl) {
    const std::vector<GameObject*> live = Reachable();
    // A limit of 44 points at a scale of 0.5 becomes a square of 88 canvas pixels.
    const float side = minControl / Screen::PointScale();
    constexpr int kGrid = 5;
    std::vector<std::string> out;
    for (size_t i = 0; i < live.size(); ++i) {
        GameObject* obj = live[i];
        const Vector2 c = ArtOf(obj).center();
        int missed = 0;
        std::string where;
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x) {
                // Corner to corner, a hair inside the square.
                auto at = [&](int i) { return side * 0.98f * (static_cast<float>(i) / (kGrid - 1) - 0.5f); };
                // The five steps run from -0.49 to 0.49 of the side around the centre, so a side
                // of 88 is probed from -43.12 to 43.12. The square may be larger than the
                // control's own art.
                const Vector2 p{c.x + at(x), c.y + at(y)};
                if (!Screen::View().Contains(p)) continue;  // past the screen's edge: nobody presses there
                GameObject* hit = EventSystem::Raycast(p);
                GameObject* handler = hit ? EventSystem::HandlerOf(hit) : nullptr;
                if (handler == obj) continue;
                ++missed;
                // Only the first miss is named: its handler, else the object hit, else "nothing".
                if (where.empty()) where = handler ? handler->Path() : hit ? hit->Path() : "nothing";
            }
        if (missed > 0)
            out.push_back(obj->Path() + ": " + std::to_string(missed) + " of " + std::to_string(kGrid * kGrid) +
                          " presses in its " + Pt(minControl) + "-point square go elsewhere (" + where + ")");
        const Rect a = ArtOf(obj);
        // Starting at i + 1 reports each pair once. An overlap of up to one canvas pixel is
        // tolerated on either axis, while a control nested inside another does count.
        for (size_t j = i + 1; j < live.size(); ++j) {
            const Rect b = ArtOf(live[j]);
            if (a.xMin() < b.xMax() - 1 && b.xMin() < a.xMax() - 1 && a.yMin() < b.yMax() - 1 &&
                b.yMin() < a.yMax() - 1)
                out.push_back(obj->Path() + " and " + live[j]->Path() + ": drawn over each other");
        }
    }
    return out;
}

std::vector<std::string> Crowding(GameObject* control, float gap) {
    const Rect mine = ArtOf(control);
    std::vector<std::string> out;
    for (GameObject* other : Reachable()) {
        if (other == control) continue;
        const Rect b = ArtOf(other);
        // Each axis gives 0 where the two extents overlap, and the larger axis counts as the
        // distance: 30 pixels across and 4 down is 30, or 15 points at a scale of 0.5. Overlapping
        // controls give 0 and are reported for any positive gap.
        const float dx = std::max({0.f, b.xMin() - mine.xMax(), mine.xMin() - b.xMax()});
        const float dy = std::max({0.f, b.yMin() - mine.yMax(), mine.yMin() - b.yMax()});
        const float g = std::max(dx, dy) * Screen::PointScale();
        if (g < gap) out.push_back(other->Path() + ": " + Pt(g) + " from " + control->name + ", under " + Pt(gap));
    }
    return out;
}

}  // namespace q::TouchAudit
