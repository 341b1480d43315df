#include "blackjack/CardAtlas.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Assets.h"

namespace q {

const CardShape* CardAtlas::FindById(const std::string& id) const {
    if (id.empty()) return nullptr;
    for (const CardShape& s : ShapeList)
        if (s.Id == id) return &s;
    return nullptr;
}

bool CardAtlas::LoadFromAssets(const std::string& name, std::string& error) {
    const std::string path = Assets::Root() + "/atlas/" + name + ".json";
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    if (!LoadFromJson(buf.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool CardAtlas::LoadFromJson(const std::string& text, std::string& error) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    auto texture = j.find("texture");
    auto width = j.find("width");
    auto height = j.find("height");
    auto sprites = j.find("sprites");
    if (texture == j.end() || !texture->is_string() || texture->get<std::string>().empty()) {
        error = "field texture: expected a file name";
        return false;
    }
    if (width == j.end() || height == j.end() || !width->is_number() || !height->is_number() ||
        width->get<double>() <= 0 || height->get<double>() <= 0) {
        error = "fields width and height: expected sizes above 0";
        return false;
    }
    if (sprites == j.end() || !sprites->is_array()) {
        error = "field sprites: expected a list";
        return false;
    }
    const std::string image = "atlas/" + texture->get<std::string>();
    const float w = width->get<float>(), h = height->get<float>();
    std::vector<CardShape> shapes;
    for (size_t i = 0; i < sprites->size(); ++i) {
        const auto& s = (*sprites)[i];
        auto num = [&s](const char* k, float& out) {
            auto it = s.find(k);
            if (it == s.end() || !it->is_number() || !std::isfinite(it->get<double>())) return false;
            out = it->get<float>();
            return true;
        };
        float x = 0, y = 0, sw = 0, sh = 0;
        if (!s.is_object() || !s.contains("id") || !s["id"].is_string() || !num("x", x) || !num("y", y) ||
            !num("w", sw) || !num("h", sh) || sw <= 0 || sh <= 0) {
            error = "sprites[" + std::to_string(i) + "]: expected id, x, y, w and h";
            return false;
        }
        CardShape shape;
        shape.Id = s["id"].get<std::string>();
        shape.Image = image;
        // Pixels count from the top left; shapes have v growing upward.
        shape.Min = {x / w, 1.f - (y + sh) / h};
        shape.Max = {(x + sw) / w, 1.f - y / h};
        shapes.push_back(std::move(shape));
    }
    ShapeList = std::move(shapes);
    return true;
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
