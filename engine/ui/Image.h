#pragma once
// A sprite (or a plain colour rectangle without one): simple, 9-sliced by the sprite's border, or filled
// (horizontal, vertical, radial 360).
#include <string>

#include "engine/Assets.h"
#include "engine/ui/Graphic.h"

namespace q {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool fillCenter = true;  // sliced: draw the middle
    bool preserveAspect = false;
    // Drawn over the whole view whatever its rectangle, and takes presses everywhere (a dim layer, a room's
    // background). A full-screen picture lies over the play area and is mirrored beyond it, so what the layout
    // placed on it stays where it was.
    bool coversScreen = false;

    // By sprite id; the name is kept even when the sprite is missing (logged by the asset catalogue).
    void SetSprite(const std::string& name);
    void SetSprite(const Sprite* sprite);
    const Sprite* sprite() const { return sprite_; }
    const std::string& spriteName() const { return spriteName_; }
    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();

    void Populate(UIMesh& mesh) override;
    void Draw(DrawList& list, const Matrix4& localToCanvas, float alpha, const Rect* clip) override;
    bool Raycast(Vector2 localPoint) const override;

private:
    void PopulateScreen(UIMesh& mesh, Color32 c) const;
    void PopulateSimple(UIMesh& mesh, Rect r, Color32 c) const;
    void PopulateSliced(UIMesh& mesh, Rect r, Color32 c) const;
    void PopulateFilled(UIMesh& mesh, Rect r, Color32 c) const;
    Rect AspectRect(Rect r) const;
    TextureId Texture();

    const Sprite* sprite_ = nullptr;
    std::string spriteName_;
    const Sprite* textureOf_ = nullptr;  // sprite whose texture is cached in texture_
    TextureId texture_ = kNoTexture;
};

}  // namespace q
