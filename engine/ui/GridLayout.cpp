/*
 * Places an object's active rectangle children in equal cells. LateUpdate hashes the size,
 * settings and child ids each frame and calls LayoutNow only when the hash differs from the stored
 * one. LayoutNow picks the column and row counts, aligns the block of used cells, then writes each
 * child's anchors, size and position.
 */
#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace q {
namespace {
// An FNV-1a step over raw bytes. Order counts, so swapping two children changes the result.
void Mix(uint64_t& h, const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
}
}  // namespace

uint64_t GridLayout::Signature() const {
    uint64_t h = 1469598103934665603ull;
    Rect r = transform()->rect();
    Mix(h, &r.width, sizeof r.width);
    Mix(h, &r.height, sizeof r.height);
    Mix(h, &cellSize, sizeof cellSize);
    Mix(h, &spacing, sizeof spacing);
    Mix(h, &padding, sizeof padding);
    int e[5] = {static_cast<int>(startCorner), static_cast<int>(startAxis), static_cast<int>(childAlignment),
                static_cast<int>(constraint), constraintCount};
    Mix(h, e, sizeof e);
    for (auto& c : gameObject->children())
        if (c->activeSelf() && !c->destroyed()) {
            uint64_t id = c->id();
            Mix(h, &id, sizeof id);
        }
    return h | 1;  // never 0, which means "dirty"
}

void GridLayout::LateUpdate() {
    if (Signature() != signature_) LayoutNow();
}

void GridLayout::LayoutNow() {
    // Nothing written to the children below is part of the signature, so a layout does not trigger
    // the next one.
    signature_ = Signature();
    std::vector<Transform*> kids;
    for (auto& c : gameObject->children())
        if (c->activeSelf() && !c->destroyed() && c->transform->isRect()) kids.push_back(c->transform);
    int n = static_cast<int>(kids.size());
    Rect r = transform()->rect();
    float availW = r.width - padding.left - padding.right, availH = r.height - padding.top - padding.bottom;
    // n cells need only n - 1 gaps, hence the extra space: 320 wide with cells of 100 and gaps of
    // 10 gives 330 / 110 = 3. The small term keeps an exact fit from rounding down to 2.
    auto fit = [](float avail, float cell, float space) {
        return std::max(1, static_cast<int>(std::floor((avail + space + 0.001f) / std::max(0.001f, cell + space))));
    };
    int cols = 1, rws = 1;
    int count = std::max(1, constraintCount);
    // The other count is a division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
    if (constraint == Constraint::FixedColumnCount) {
        cols = count;
        rws = std::max(1, (n + cols - 1) / cols);
    } else if (constraint == Constraint::FixedRowCount) {
        rws = count;
        cols = std::max(1, (n + rws - 1) / rws);
    } else if (startAxis == Axis::Horizontal) {
        cols = fit(availW, cellSize.x, spacing.x);
        rws = std::max(1, (n + cols - 1) / cols);
    } else {
        rws = fit(availH, cellSize.y, spacing.y);
        cols = std::max(1, (n + rws - 1) / rws);
    }
    // A fixed count along the start axis fills that axis first; the other axis grows.
    int usedCols = std::min(cols, std::max(1, n)), usedRows = std::min(rws, std::max(1, n));
    // Alignment must measure only cells in use. Five children with a fixed count of 4 rows, filled
    // horizontally, give 2 columns, and those fill just 3 rows.
    if (startAxis == Axis::Horizontal)
        usedRows = std::max(1, (n + cols - 1) / cols);
    else
        usedCols = std::max(1, (n + rws - 1) / rws);
    columns_ = cols;
    rows_ = rws;
    float gridW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
    float gridH = usedRows * cellSize.y + (usedRows - 1) * spacing.y;
    // The spare room turns negative when the grid is larger than the padded area.
    float offX = padding.left + (availW - gridW) * AnchorX(childAlignment);
    float offY = padding.top + (availH - gridH) * AnchorY(childAlignment);
    bool flipX = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool flipY = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int col, row;
        if (startAxis == Axis::Horizontal) {
            col = i % cols;
            row = i / cols;
        } else {
            row = i % rws;
            col = i / rws;
        }
        // Mirrors within the used cells, so the block stays where the alignment put it: of 3
        // columns, 0 becomes 2.
        if (flipX) col = usedCols - 1 - col;
        if (flipY) row = usedRows - 1 - row;
        Transform* t = kids[static_cast<size_t>(i)];
        // Cells hang from the upper left corner of the grid's rectangle.
        t->anchorMin = t->anchorMax = {0, 1};
        t->sizeDelta = cellSize;
        float x = offX + col * (cellSize.x + spacing.x), y = offY + row * (cellSize.y + spacing.y);
        // The layout's y runs down and anchoredPosition's runs up. A centred pivot in the first
        // 100 x 100 cell, without offsets, lands at (50, -50).
        t->anchoredPosition = {x + t->pivot.x * cellSize.x, -(y + (1 - t->pivot.y) * cellSize.y)};
    }
}

}  // namespace q
