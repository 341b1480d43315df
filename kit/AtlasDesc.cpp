/*
 * Lays out a list of images in one target texture and derives a shape with texture coordinates for
 * each. Pack checks its inputs, asks Place for a layout, and only then clears the target, copies
 * pixels and replaces the shape list, so a refused call leaves both as they were. Fits runs the
 * same Place on a trial size and touches no pixels.
 */
#include "kit/AtlasDesc.h"

#include <algorithm>
#include <cstring>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// Packs the items' rectangles (each grown by Padding on its right and bottom) into the area inside the
// target's top and left padding. Returns false when something does not fit.
bool Place(const std::vector<AtlasDesc::Item>& list, int padding, int width, int height,
           std::vector<AtlasPlacement>& out) {
    // Padding comes off once because each grown rectangle already brings its own right and bottom
    // gap. At width 100 and padding 2 the area is 98, so a 96 pixel image just fits: it lands at x
    // = 2 and ends at 98.
    int areaW = width - padding;
    int areaH = height - padding;
    if (areaW <= 0 || areaH <= 0) return false;
    std::vector<stbrp_rect> rects(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const AtlasImage& img = list[i].Image;
        if (img.Width <= 0 || img.Height <= 0) return false;
        // The id carries the list index through the packer, so each result reaches its item's slot
        // whatever the order of the rectangles.
        rects[i].id = static_cast<int>(i);
        rects[i].w = img.Width + padding;
        rects[i].h = img.Height + padding;
    }
    // One node per pixel of width lets the packer work with exact widths instead of rounding them
    // up.
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(areaW));
    stbrp_context ctx;
    stbrp_init_target(&ctx, areaW, areaH, nodes.data(), areaW);
    stbrp_setup_heuristic(&ctx, STBRP_HEURISTIC_Skyline_BL_sortHeight);
    if (!stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) return false;
    out.assign(list.size(), {});
    for (const stbrp_rect& r : rects) {
        const AtlasImage& img = list[static_cast<std::size_t>(r.id)].Image;
        out[static_cast<std::size_t>(r.id)] = {r.x + padding, r.y + padding, img.Width, img.Height};
    }
    return true;
}

}  // namespace

std::optional<std::string> AtlasDesc::Validate() const {
    if (Atlas == nullptr) return "Atlas property is not set.";
    if (List.empty()) return "List of shapes is empty.";
    return std::nullopt;
}

bool AtlasDesc::Fits(int width, int height) const {
    std::vector<AtlasPlacement> tmp;
    return !List.empty() && Place(List, std::max(Padding, 0), width, height, tmp);
}

std::optional<std::string> AtlasDesc::Pack(std::vector<AtlasPlacement>* placements) const {
    if (auto err = Validate()) return err;
    if (Target == nullptr) return "Target property is not set.";
    for (const Item& item : List) {
        const AtlasImage& img = item.Image;
        // The copy below reads through At, which checks no bounds, so the buffer must hold exactly
        // four bytes per pixel.
        if (img.Width <= 0 || img.Height <= 0 ||
            img.Pixels.size() != static_cast<std::size_t>(img.Width) * static_cast<std::size_t>(img.Height) * 4)
            return "Image of shape '" + item.AtlasShape + "' is empty or damaged.";
    }
    const int padding = std::max(Padding, 0);
    std::vector<AtlasPlacement> placed;
    if (!Place(List, padding, Target->Width, Target->Height, placed))
        return "Shapes do not fit into " + std::to_string(Target->Width) + "x" + std::to_string(Target->Height) +
               " with padding " + std::to_string(padding) + ".";

    AtlasImage& dst = *Target;
    // Also gives the buffer its size, so a target may arrive with only Width and Height set.
    dst.Pixels.assign(static_cast<std::size_t>(dst.Width) * static_cast<std::size_t>(dst.Height) * 4, 0);
    std::vector<CardShape> shapes;
    shapes.reserve(List.size());
    const float w = static_cast<float>(dst.Width), h = static_cast<float>(dst.Height);
    for (std::size_t i = 0; i < List.size(); ++i) {
        const Item& item = List[i];
        const AtlasPlacement& p = placed[i];
        // Half the padding at most, so two neighbours' rings never meet.
        const int bleed = std::clamp(static_cast<int>(item.BorderPixels), 0, padding / 2);
        // Copy with clamped source coordinates: the ring of `bleed` pixels repeats the edge.
        for (int y = -bleed; y < p.H + bleed; ++y) {
            // With H = 10 and a bleed of 2, y runs from -2 to 11: rows -2 and -1 read source row
            // 0, rows 10 and 11 read row 9.
            int sy = std::clamp(y, 0, p.H - 1);
            for (int x = -bleed; x < p.W + bleed; ++x) {
                int sx = std::clamp(x, 0, p.W - 1);
                // Stays inside the target, as items keep `padding` pixels from its edges and the
                // ring takes at most half of that.
                std::memcpy(dst.At(p.X + x, p.Y + y), item.Image.At(sx, sy), 4);
            }
        }
        CardShape s;
        s.Id = item.AtlasShape;
        s.Image = dst.Name;
        // Pixel rows count from the top but texture v from the bottom, hence the flip. In a target
        // 100 high, Y = 20 and H = 30 give v from 0.5 to 0.8. The ring is left out.
        s.Min = {static_cast<float>(p.X) / w, 1.f - static_cast<float>(p.Y + p.H) / h};
        s.Max = {static_cast<float>(p.X + p.W) / w, 1.f - static_cast<float>(p.Y) / h};
        shapes.push_back(std::move(s));
    }
    *Atlas = std::move(shapes);
    if (placements) *placements = std::move(placed);
    return std::nullopt;
}
