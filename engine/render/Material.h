#pragma once
// How a submesh is drawn: a texture (a sprite's texture, or a texture id), a colour, and whether back
// faces show.
#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/DrawList.h"
#include "engine/Math.h"

namespace q {

class Material {
public:
    std::string name;
    std::string shader = "Unlit/Transparent";  // compared by builders that share materials
    Color color{1, 1, 1, 1};
    bool twoSided = false;

    // The texture a sprite lives in (mesh UVs then address that whole texture), or a texture id.
    void SetTexture(const Sprite* sprite) {
        sprite_ = sprite;
        texture_ = kNoTexture;
        resolved_ = false;
    }
    void SetTexture(TextureId id) {
        sprite_ = nullptr;
        texture_ = id;
        resolved_ = true;
    }
    const Sprite* sprite() const { return sprite_; }
    TextureId texture() {
        if (!resolved_) {
            texture_ = Assets::TextureOf(sprite_);
            resolved_ = true;
        }
        return texture_;
    }
    // Same texture source (what "the material's main texture" compares).
    bool SameTexture(const Material& o) const {
        return sprite_ ? sprite_ == o.sprite_ || (o.sprite_ && sprite_->texturePath == o.sprite_->texturePath)
                       : !o.sprite_ && texture_ == o.texture_;
    }

private:
    const Sprite* sprite_ = nullptr;
    TextureId texture_ = kNoTexture;
    bool resolved_ = true;
};

}  // namespace q
