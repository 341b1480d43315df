#pragma once
// The card pictures: shapes of one texture atlas, looked up by id. The table reads them from the atlas
// files the art build writes (atlas/<name>.json of the asset folder).
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "kit/CardShape.h"

namespace q {

struct Sprite;

class CardAtlas : public Behaviour {
public:
    std::vector<CardShape> ShapeList;

    // The first shape whose id matches exactly; nullptr for an empty or unknown id.
    const CardShape* FindById(const std::string& id) const;

    // Fills ShapeList from the atlas `name` of the asset folder. False, with the reason in `error`, when the
    // file is missing or damaged; ShapeList is then left as it was.
    bool LoadFromAssets(const std::string& name, std::string& error);
    // Parses atlas JSON text (texture, width, height, sprites with id, x, y, w, h in pixels from the top left).
    bool LoadFromJson(const std::string& text, std::string& error);

    // A sprite covering the whole texture `image`, for materials (registered with the assets on first use).
    static const Sprite* TextureSprite(const std::string& image);
};

}  // namespace q
