/*
 * Tests how source images are packed into one target image and how the resulting shapes describe
 * their places. CardShape is checked first, because the packing test relies on its coordinates,
 * where v grows upward while pixel rows count downward. The AtlasDesc tests then cover the
 * messages for incomplete input, a successful pack compared with both the shapes and the pixels,
 * and a pack that does not fit.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/AtlasDesc.h"
#include "kit/CardShape.h"

namespace {

AtlasImage Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    AtlasImage img("src", w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.At(x, y);
            // Alpha is 255 so that copied pixels can be told from the target's empty ones, whose
            // alpha is 0.
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    return img;
}

}  // namespace

TEST(CardShape, CornersAndFractionsUseUpwardV) {
    CardShape s;
    EXPECT_EQ(s.Min, q::Vector2(0, 0));
    EXPECT_EQ(s.Max, q::Vector2(1, 1));
    s.Min = {0.25f, 0.5f};
    s.Max = {0.75f, 1.0f};
    // The corners go clockwise from the upper left: UV0 upper left, UV1 upper right, UV2 lower
    // right, UV3 lower left.
    EXPECT_EQ(s.UV0(), q::Vector2(0.25f, 1.0f));
    EXPECT_EQ(s.UV1(), q::Vector2(0.75f, 1.0f));
    EXPECT_EQ(s.UV2(), q::Vector2(0.75f, 0.5f));
    EXPECT_EQ(s.UV3(), q::Vector2(0.25f, 0.5f));
    // UV maps fractions of the shape into its rectangle: (0.5, 0.5) gives 0.25 + 0.5 * 0.5 = 0.5
    // and 0.5 + 0.5 * 0.5 = 0.75. Fractions outside 0 to 1 are clamped, so (-3, 2) lands on the
    // upper left corner.
    struct Case {
        float tu, tv;
        q::Vector2 want;
    } cases[] = {{0, 0, {0.25f, 0.5f}},
                 {1, 1, {0.75f, 1.0f}},
                 {0.5f, 0.5f, {0.5f, 0.75f}},
                 {-3, 2, {0.25f, 1.0f}},
                 {7, -1, {0.75f, 0.5f}}};
    for (const Case& c : cases) EXPECT_EQ(s.UV(c.tu, c.tv), c.want) << c.tu << "," << c.tv;
}

TEST(AtlasDesc, ValidateMessages) {
    std::vector<CardShape> shapes;
    AtlasDesc none;
    EXPECT_EQ(none.Validate(), std::optional<std::string>("Atlas property is not set."));
    AtlasDesc empty;
    empty.Atlas = &shapes;
    EXPECT_EQ(empty.Validate(), std::optional<std::string>("List of shapes is empty."));
    AtlasDesc ok;
    ok.Atlas = &shapes;
    ok.List.push_back({"a", Solid(2, 2, 1, 2, 3), 0});
    EXPECT_EQ(ok.Validate(), std::nullopt);
    // The atlas is checked first.
    AtlasDesc both;
    both.List.clear();
    EXPECT_EQ(both.Validate(), std::optional<std::string>("Atlas property is not set."));
}

TEST(AtlasDesc, PackPlacesWithoutOverlapRespectingPadding) {
    std::vector<CardShape> shapes;
    AtlasImage target("t.png", 128, 96);
    AtlasDesc d;
    d.Atlas = &shapes;
    d.Target = &target;
    d.Padding = 3;
    const int sizes[][2] = {{40, 20}, {10, 10}, {25, 33}, {60, 12}, {7, 41}, {30, 30}, {16, 5}};
    std::uint8_t tone = 10;
    for (auto& s : sizes) {
        std::string id = std::to_string(tone);
        d.List.push_back({id, Solid(s[0], s[1], tone, 0, 0), 1});
        // Gives each image its own red value and id. Seven images go from 10 to 190, and the last
        // addition makes 220, so the byte does not wrap.
        tone += 30;
    }
    std::vector<AtlasPlacement> placed;
    ASSERT_EQ(d.Pack(&placed), std::nullopt);
    ASSERT_EQ(shapes.size(), d.List.size());
    ASSERT_EQ(placed.size(), d.List.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const AtlasPlacement& p = placed[i];
        EXPECT_EQ(shapes[i].Id, d.List[i].AtlasShape);  // list order kept
        EXPECT_EQ(shapes[i].Image, "t.png");
        EXPECT_EQ(p.W, d.List[i].Image.Width);
        EXPECT_EQ(p.H, d.List[i].Image.Height);
        // Padding to the target's edges.
        EXPECT_GE(p.X, 3);
        EXPECT_GE(p.Y, 3);
        EXPECT_LE(p.X + p.W, 128 - 3);
        EXPECT_LE(p.Y + p.H, 96 - 3);
        // v grows upward: the top pixel row is Max.y.
        EXPECT_FLOAT_EQ(shapes[i].Min.x, p.X / 128.f);
        EXPECT_FLOAT_EQ(shapes[i].Max.x, (p.X + p.W) / 128.f);
        // Flips the pixel row: an item at row 3 of 96 has its top at 1 - 3 / 96 = 0.96875.
        EXPECT_FLOAT_EQ(shapes[i].Max.y, 1.f - p.Y / 96.f);
        EXPECT_FLOAT_EQ(shapes[i].Min.y, 1.f - (p.Y + p.H) / 96.f);
        // Pixels landed where the shape says, with a one-pixel ring repeating the edge.
        EXPECT_EQ(target.At(p.X, p.Y)[0], d.List[i].Image.At(0, 0)[0]);
        EXPECT_EQ(target.At(p.X + p.W - 1, p.Y + p.H - 1)[0], d.List[i].Image.At(0, 0)[0]);
        EXPECT_EQ(target.At(p.X - 1, p.Y - 1)[3], 255);
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const AtlasPlacement& o = placed[j];
            // Two items are apart if a gap of at least 3 separates them on either axis, in either
            // order. An item at x 3 and 40 wide, for example, needs its right neighbour to start
            // at 46 or later.
            bool apart = p.X + p.W + 3 <= o.X || o.X + o.W + 3 <= p.X || p.Y + p.H + 3 <= o.Y || o.Y + o.H + 3 <= p.Y;
            EXPECT_TRUE(apart) << "items " << i << " and " << j << " closer than the padding";
        }
    }
    // Beyond the ring the padding stays empty: the pixel two left of the first item is clear unless another
    // item's ring is there, which the spacing above rules out.
    EXPECT_EQ(target.At(placed[0].X - 2, placed[0].Y)[3], 0);
}

TEST(AtlasDesc, PackFailsCleanlyWhenItemsDoNotFit) {
    std::vector<CardShape> shapes{{"keep", "x.png", {0, 0}, {1, 1}}};
    AtlasImage target("t.png", 32, 32);
    AtlasDesc d;
    d.Atlas = &shapes;
    d.Target = &target;
    d.Padding = 2;
    d.List.push_back({"big", Solid(30, 30, 1, 1, 1), 0});  // 30 + 2 * 2 > 32
    auto err = d.Pack();
    ASSERT_TRUE(err.has_value());
    EXPECT_NE(err->find("do not fit"), std::string::npos);
    // A failed pack must leave the caller's shapes as they were, so the old entry is still the
    // only one.
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].Id, "keep");
    EXPECT_FALSE(d.Fits(32, 32));
    // The padding counts on both sides: 2 + 30 + 2 = 34, so a 34 by 34 target is an exact fit.
    EXPECT_TRUE(d.Fits(34, 34));

    // Validate accepts a description without a target, as the earlier test shows; Pack is what
    // needs one and reports it.
    AtlasDesc noTarget;
    noTarget.Atlas = &shapes;
    noTarget.List.push_back({"a", Solid(2, 2, 1, 1, 1), 0});
    EXPECT_EQ(noTarget.Pack(), std::optional<std::string>("Target property is not set."));
}
