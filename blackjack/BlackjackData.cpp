#include "blackjack/BlackjackData.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace q {
namespace {
using json = nlohmann::json;

bool Finite(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// A number in [lo, hi] when present; `what` names it in the error.
bool Number(const json& obj, const char* key, float lo, float hi, float& out, std::string& error,
            const std::string& what) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!Finite(*it) || it->get<double>() < lo || it->get<double>() > hi) {
        error = "field " + what + key + ": expected a number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                ", got " + it->dump();
        return false;
    }
    out = it->get<float>();
    return true;
}

bool Pair(const json& obj, const char* key, float lo, float hi, Vector2& out, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_array() || it->size() != 2 || !Finite((*it)[0]) || !Finite((*it)[1]) || (*it)[0].get<double>() < lo ||
        (*it)[0].get<double>() > hi || (*it)[1].get<double>() < lo || (*it)[1].get<double>() > hi) {
        error = std::string("field stock.") + key + ": expected two numbers from " + std::to_string(lo) + " to " +
                std::to_string(hi) + ", got " + it->dump();
        return false;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

bool Name(const json& obj, const char* key, std::string& out, std::string& error, const std::string& what) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_string() || it->get<std::string>().empty()) {
        error = "field " + what + key + ": expected a name, got " + it->dump();
        return false;
    }
    out = it->get<std::string>();
    return true;
}
}  // namespace

bool BlackjackData::Parse(const std::string& text, BlackjackData& out, std::string& error) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    BlackjackData d;
    if (!Name(j, "atlas", d.atlas, error, "")) return false;
    if (auto s = j.find("stock"); s != j.end()) {
        if (!s->is_object()) {
            error = "field stock: expected an object";
            return false;
        }
        if (!Name(*s, "paper", d.paper, error, "stock.") || !Name(*s, "back", d.back, error, "stock.") ||
            !Pair(*s, "size", 0.01f, 100, d.size, error) || !Pair(*s, "border", 0, 50, d.border, error) ||
            !Number(*s, "cornerSize", 0, 50, d.cornerSize, error, "stock."))
            return false;
        float smooth = static_cast<float>(d.smooth);
        if (!Number(*s, "smooth", 0, 16, smooth, error, "stock.")) return false;
        if (smooth != std::floor(smooth)) {
            error = "field stock.smooth: expected a whole number";
            return false;
        }
        d.smooth = static_cast<int>(smooth);
        if (auto t = s->find("twoSided"); t != s->end()) {
            if (!t->is_boolean()) {
                error = "field stock.twoSided: expected true or false, got " + t->dump();
                return false;
            }
            d.twoSided = t->get<bool>();
        }
        if (d.border.x * 2 >= d.size.x || d.border.y * 2 >= d.size.y) {
            error = "field stock.border: must leave an inner area inside stock.size";
            return false;
        }
    }
    if (auto c = j.find("camera"); c != j.end()) {
        if (!c->is_object()) {
            error = "field camera: expected an object";
            return false;
        }
        if (!Number(*c, "distance", 1, 1000, d.cameraDistance, error, "camera.") ||
            !Number(*c, "fieldOfView", 5, 120, d.fieldOfView, error, "camera.") ||
            !Number(*c, "height", -50, 50, d.cameraHeight, error, "camera.") ||
            !Number(*c, "x", -50, 50, d.cameraX, error, "camera."))
            return false;
    }
    out = std::move(d);
    return true;
}

bool BlackjackData::Load(const std::string& path, BlackjackData& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    if (!Parse(buf.str(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace q
