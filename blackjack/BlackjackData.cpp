/*
 * Turns the table's JSON into a checked BlackjackData. Load and Parse differ only in where the
 * JsonFile gets its text; both then pass it to Read, which stops at the first field that fails.
 * The JsonFile holds the message, and it is copied into error only on failure.
 */
#include "blackjack/BlackjackData.h"

#include <cmath>

#include "engine/JsonFields.h"

namespace q {
namespace {
// Two numbers from lo to hi, when present.
bool Pair(const JsonField& f, float lo, float hi, Vector2& out) {
    if (!f.List(2, 2,
                "expected two numbers from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " +
                    (f.present() ? f->dump() : "")))
        return false;
    // An absent pair succeeds without touching out, so the default stays.
    return !f.present() || (f[0].Number(out.x, lo, hi) && f[1].Number(out.y, lo, hi));
}

bool Read(JsonFile& file, BlackjackData& out) {
    auto root = file.Root();
    if (!root->is_object()) return file.Fail("not a JSON object");
    // Values gather in a local that starts from the defaults, so a late failure leaves out as the
    // caller had it.
    BlackjackData d;
    if (!root["atlas"].Text(d.atlas)) return false;
    if (auto s = root["stock"]; s.present()) {
        // Read as a float so that 4.5 can be refused as not whole instead of being cut to 4.
        float smooth = static_cast<float>(d.smooth);
        if (!s.Object() || !s["paper"].Text(d.paper) || !s["back"].Text(d.back) ||
            !Pair(s["size"], 0.01f, 100, d.size) || !Pair(s["border"], 0, 50, d.border) ||
            !s["cornerSize"].Number(d.cornerSize, 0, 50) || !s["smooth"].Number(smooth, 0, 16) ||
            !s["smooth"].Check(smooth == std::floor(smooth), "expected a whole number") ||
            !s["twoSided"].Bool(d.twoSided))
            return false;
        d.smooth = static_cast<int>(smooth);
        // Compared once both pairs are read: at the default width of 2.5, a border of 1.25 is
        // refused because twice it equals the width.
        if (!s["border"].Check(d.border.x * 2 < d.size.x && d.border.y * 2 < d.size.y,
                               "must leave an inner area inside stock.size"))
            return false;
    }
    if (auto c = root["camera"]; c.present()) {
        if (!c.Object() || !c["distance"].Number(d.cameraDistance, 1, 1000) ||
            !c["fieldOfView"].Number(d.fieldOfView, 5, 120) || !c["height"].Number(d.cameraHeight, -50, 50) ||
            !c["x"].Number(d.cameraX, -50, 50))
            return false;
    }
    out = std::move(d);
    return true;
}
}  // namespace

bool BlackjackData::Parse(const std::string& text, BlackjackData& out, std::string& error) {
    JsonFile file("");
    if (file.Parse(text) && Read(file, out)) return true;
    error = file.error();
    return false;
}

bool BlackjackData::Load(const std::string& path, BlackjackData& out, std::string& error) {
    JsonFile file(path);
    if (file.Load() && Read(file, out)) return true;
    error = file.error();
    return false;
}

}  // namespace q
