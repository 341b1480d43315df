#pragma once
// Lays out the active children in a grid of equal cells: cell size, spacing, padding, start corner and
// axis, alignment of the whole grid, and a fixed column or row count. It lays out again when the children,
// its size or its settings change (so tweens of a child's position last until then), or on LayoutNow().
#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/ui/UITypes.h"

namespace q {

class GridLayout : public Behaviour {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Padding padding;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void LayoutNow();
    void SetDirty() { signature_ = 0; }
    // Columns and rows the last layout used.
    int columns() const { return columns_; }
    int rows() const { return rows_; }

    void OnEnable() override { SetDirty(); }
    void LateUpdate() override;

private:
    uint64_t Signature() const;
    uint64_t signature_ = 0;
    int columns_ = 0, rows_ = 0;
};

}  // namespace q
