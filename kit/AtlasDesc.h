#pragma once
// How an atlas is assembled: source images placed into one target texture, producing the shape list.
// Used by the build-time packer; at run time only Validate is of interest.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/CardShape.h"

// Straight (not premultiplied) RGBA8 pixels, rows top to bottom.
struct AtlasImage {
    std::string Name;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;

    AtlasImage() = default;
    AtlasImage(std::string name, int width, int height)
        : Name(std::move(name)),
          Width(width),
          Height(height),
          Pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0) {}
    std::uint8_t* At(int x, int y) { return Pixels.data() + (static_cast<std::size_t>(y) * Width + x) * 4; }
    const std::uint8_t* At(int x, int y) const { return Pixels.data() + (static_cast<std::size_t>(y) * Width + x) * 4; }
};

// Where an item landed in the target, in pixels from the top left.
struct AtlasPlacement {
    int X = 0, Y = 0, W = 0, H = 0;
};

class AtlasDesc {
public:
    struct Item {
        std::string AtlasShape;  // id the shape gets
        AtlasImage Image;
        // Edge pixels are repeated this far outward (at most half the Padding), so filtering at the shape's
        // edge samples the shape itself and not its neighbour.
        float BorderPixels = 0;
    };

    std::vector<CardShape>* Atlas = nullptr;
    AtlasImage* Target = nullptr;  // its Width and Height give the space to fill
    int Padding = 0;               // free pixels between items and around the target's edge
    std::vector<Item> List;

    std::optional<std::string> Validate() const;

    // Places every item into Target (cleared first) and replaces the shape list. On failure nothing in
    // Atlas changes and the message says why. Placements are in List order.
    std::optional<std::string> Pack(std::vector<AtlasPlacement>* placements = nullptr) const;

    // True when all items would fit a target of the given size.
    bool Fits(int width, int height) const;
};
