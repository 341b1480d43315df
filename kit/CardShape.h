#pragma once
// A named rectangle of a texture: one picture on a card (paper, back, rank text, suit, court picture).
#include <algorithm>
#include <string>

#include "engine/Math.h"

struct CardShape {
    std::string Id;
    std::string Image;     // texture file name inside the atlas folder, e.g. "cards_bj.png"
    q::Vector2 Min{0, 0};  // lower left, texture coordinates with v growing upward
    q::Vector2 Max{1, 1};  // upper right

    q::Vector2 UV0() const { return {Min.x, Max.y}; }  // top left
    q::Vector2 UV1() const { return {Max.x, Max.y}; }  // top right
    q::Vector2 UV2() const { return {Max.x, Min.y}; }  // bottom right
    q::Vector2 UV3() const { return {Min.x, Min.y}; }  // bottom left

    // Texture coordinates of the point (tu, tv) of the shape; (0, 0) is its bottom left, (1, 1) its top right.
    q::Vector2 UV(float tu, float tv) const {
        tu = std::clamp(tu, 0.f, 1.f);
        tv = std::clamp(tv, 0.f, 1.f);
        return {Min.x + (Max.x - Min.x) * tu, Min.y + (Max.y - Min.y) * tv};
    }
};
