/*
 * Reads atlas JSON, from an asset file or from a string, into shapes that each carry the texture
 * path and normalised bounds, and finds them by id. Both loaders run through ReadShapes, which
 * collects the shapes in a local list and moves it out only after every sprite has passed. A
 * texture can also be wrapped as a sprite of its own, registered under a name derived from its
 * path, without touching the shape list.
 */
#include "blackjack/CardAtlas.h"

#include <cmath>
#include <cstdint>

#include "engine/Assets.h"
#include "engine/JsonFields.h"

namespace q {

// The result points into ShapeList, so it must not be kept across a successful load or any other
// change to that list.
const CardShape* CardAtlas::FindById(const std::string& id) const {
    if (id.empty()) return nullptr;
    for (const CardShape& s : ShapeList)
        if (s.Id == id) return &s;
    return nullptr;
}

namespace {
// texture, width, height, and sprites with id, x, y, w, h in pixels from the top left.
bool ReadShapes(JsonFile& file, std::vector<CardShape>& out) {
    auto root = file.Root();
    if (!root->is_object()) return file.Fail("not a JSON object");
    std::string texture;
    float w = 0, h = 0;
    auto sprites = root["sprites"];
    // Both sizes must be above 0 because every sprite's bounds are divided by them.
    if (!root["texture"].Text(texture, JsonField::Required) ||
        !root["width"].Check(root["width"].Number(w, 0, HUGE_VALF) && w > 0, "expected a size above 0") ||
        !root["height"].Check(root["height"].Number(h, 0, HUGE_VALF) && h > 0, "expected a size above 0") ||
        !sprites.List(0, SIZE_MAX, "expected a list", JsonField::Required))
        return false;
    const std::string image = "atlas/" + texture;
    std::vector<CardShape> shapes;
    for (size_t i = 0; i < sprites.size(); ++i) {
        const auto s = sprites[i];
        CardShape shape;
        float x = 0, y = 0, sw = 0, sh = 0;
        if (!s.Object(JsonField::Required) || !s["id"].Text(shape.Id, JsonField::Required, true) ||
            !s["x"].Number(x, -HUGE_VALF, HUGE_VALF, JsonField::Required) ||
            !s["y"].Number(y, -HUGE_VALF, HUGE_VALF, JsonField::Required) ||
            !s["w"].Number(sw, -HUGE_VALF, HUGE_VALF, JsonField::Required) ||
            !s["h"].Number(sh, -HUGE_VALF, HUGE_VALF, JsonField::Required) ||
            !s.Check(sw > 0 && sh > 0, "expected a width and a height above 0"))
            return false;
        shape.Image = image;
        // Pixels count from the top left; shapes have v growing upward.
        shape.Min = {x / w, 1.f - (y + sh) / h};
        // On a texture 200 high, a sprite at y 50 and 100 high gets v from 1 - 150 / 200 = 0.25 up
        // to 1 - 50 / 200 = 0.75.
        shape.Max = {(x + sw) / w, 1.f - y / h};
        shapes.push_back(std::move(shape));
    }
    out = std::move(shapes);
    return true;
}
}  // namespace

bool CardAtlas::LoadFromAssets(const std::string& name, std::string& error) {
    JsonFile file(Assets::Root() + "/atlas/" + name + ".json");
    if (file.Load() && ReadShapes(file, ShapeList)) return true;
    error = file.error();
    return false;
}

bool CardAtlas::LoadFromJson(const std::string& text, std::string& error) {
    JsonFile file("");
    if (file.Parse(text) && ReadShapes(file, ShapeList)) return true;
    error = file.error();
    return false;
}

const Sprite* CardAtlas::TextureSprite(const std::string& image) {
    if (image.empty()) return nullptr;
    const std::string name = "#texture:" + image;
    if (Assets::HasSprite(name)) return Assets::GetSprite(name);
    Sprite s;
    s.name = name;
    s.texturePath = image;
    s.uvMin = {0, 0};
    s.uvMax = {1, 1};
    return Assets::AddSprite(std::move(s));
}

}  // namespace q
