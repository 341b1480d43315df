// Review sheet: every sprite of every atlas with its id under it, then the full-screen textures scaled down.
//   quintaro_contact_sheet <asset dir> <out.png>
//   quintaro_contact_sheet --sprite <asset dir> <id> <out.png> [scale]   one sprite, for a close look
//   quintaro_contact_sheet --compare <before dir> <after dir> <id> <out.png> [scale]
//                                     the same sprite from two builds side by side (e.g. before quantising)
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <vector>

#include "ArtError.h"
#include "Raster.h"
#include "SvgTemplate.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The 176 wide box leaves 7 pixels at each side of its 190 wide cell, which is the 7 added when
// drawing. Below the box 28 pixels stay free for the id.
constexpr int kCols = 10, kCellW = 190, kCellH = 196, kBoxW = 176, kBoxH = 164, kMargin = 20, kHeader = 40;

// Copies one rectangle of the image, which must lie inside it, to a new surface that the caller
// has to destroy. The straight RGBA bytes become cairo's 32-bit words with alpha on top and
// colours multiplied by alpha.
cairo_surface_t* ToSurface(const AtlasImage& img, int x, int y, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const uint8_t* p = img.At(x + i, y + j);
            uint32_t a = p[3];
            // Adding 127 rounds to the nearest value: colour 200 at alpha 128 becomes (25600 +
            // 127) / 255 = 100.
            auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
            // The stride counts bytes and may include padding, so the row offset is added before
            // the cast to 32-bit words.
            reinterpret_cast<uint32_t*>(data + static_cast<std::size_t>(j) * stride)[i] =
                (a << 24) | (pm(p[0]) << 16) | (pm(p[1]) << 8) | pm(p[2]);
        }
    // Cairo has to be told that the pixels were written behind its back.
    cairo_surface_mark_dirty(s);
    return s;
}

// Squares of 12 units count from the rectangle's own corner, and the last column and row are cut
// to fit. A width of 176 gives 14 full squares and one of 8.
void Checker(cairo_t* cr, double x, double y, double w, double h) {
    for (int j = 0; j * 12 < h; ++j)
        for (int i = 0; i * 12 < w; ++i) {
            bool dark = (i + j) % 2;
            cairo_set_source_rgb(cr, dark ? 0.20 : 0.26, dark ? 0.22 : 0.28, dark ? 0.27 : 0.33);
            cairo_rectangle(cr, x + i * 12, y + j * 12, std::min(12.0, w - i * 12), std::min(12.0, h - j * 12));
            cairo_fill(cr);
        }
}

// cx is the middle of the visible ink and y is the baseline. Taking off x_bearing centres the ink
// itself: with width 40, bearing 2 and cx 100 the pen starts at 78 and the ink runs from 80 to
// 120.
void Label(cairo_t* cr, const std::string& text, double cx, double y, double size) {
    cairo_select_font_face(cr, "Open Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_set_source_rgb(cr, 0.93, 0.95, 1.0);
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, y);
    cairo_show_text(cr, text.c_str());
}

}  // namespace

namespace {

// The sprite's pixels as a cairo surface, or nullptr when the folder has no such sprite.
cairo_surface_t* FindSprite(const fs::path& dir, const std::string& id) {
    json man = json::parse(ReadTextFile((dir / "art_manifest.json").string()));
    for (auto& a : man["atlases"]) {
        json aj = json::parse(ReadTextFile((dir / a["json"].get<std::string>()).string()));
        // The first match in manifest order wins, and a texture is decoded only once its atlas is
        // known to hold the id. ToSurface copies the pixels, so the temporary image may go away
        // afterwards.
        for (auto& s : aj["sprites"])
            if (s["id"] == id)
                return ToSurface(ReadImage((dir / a["texture"].get<std::string>()).string()), s["x"], s["y"], s["w"],
                                 s["h"]);
    }
    return nullptr;
}

// One sprite magnified for a close look; with two folders (before and after a change of the pipeline) the
// two are side by side.
int SpriteSheet(const std::vector<fs::path>& dirs, const std::string& id, const std::string& out, double scale) {
    // Holds one owned surface per folder, in folder order. Each is destroyed after it is drawn, or
    // all together when a later folder lacks the sprite.
    std::vector<cairo_surface_t*> found;
    for (const fs::path& d : dirs) {
        cairo_surface_t* sp = FindSprite(d, id);
        if (!sp) {
            std::cerr << d.string() << ": no sprite " << id << "\n";
            for (auto* f : found) cairo_surface_destroy(f);
            return 1;
        }
        found.push_back(sp);
    }
    // Every panel takes the size of the first sprite, so the layout relies on both builds giving
    // the sprite the same size.
    int w = cairo_image_surface_get_width(found[0]), h = cairo_image_surface_get_height(found[0]);
    int ow = static_cast<int>(w * scale), oh = static_cast<int>(h * scale);
    const int gap = found.size() > 1 ? 8 : 0;
    // The gap after the last panel is taken off again: two panels of 100 need 2 * 108 - 8 = 208
    // pixels.
    cairo_surface_t* img =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(found.size()) * (ow + gap) - gap, oh);
    cairo_t* cr = cairo_create(img);
    for (std::size_t i = 0; i < found.size(); ++i) {
        double x = static_cast<double>(i) * (ow + gap);
        Checker(cr, x, 0, ow, oh);
        // Save and restore keep the shift and scale of one panel from adding to the next.
        cairo_save(cr);
        cairo_translate(cr, x, 0);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, found[i], 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);  // show the pixels as they are
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(found[i]);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(img, out.c_str());
    cairo_surface_destroy(img);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--sprite")
        return SpriteSheet({argv[2]}, argv[3], argv[4], argc > 5 ? std::atof(argv[5]) : 1.0);
    if (argc >= 6 && std::string(argv[1]) == "--compare")
        return SpriteSheet({argv[2], argv[3]}, argv[4], argv[5], argc > 6 ? std::atof(argv[6]) : 3.0);
    // A full sheet takes exactly two arguments. Wrong usage returns 2, while a failure during the
    // work returns 1.
    if (argc != 3) {
        std::cerr << "usage: quintaro_contact_sheet <asset dir> <out.png>\n"
                     "       quintaro_contact_sheet --sprite <asset dir> <id> <out.png> [scale]\n"
                     "       quintaro_contact_sheet --compare <before dir> <after dir> <id> <out.png> [scale]\n";
        return 2;
    }
    try {
        const fs::path dir = argv[1];
        const std::string manifestPath = (dir / "art_manifest.json").string();
        json man = json::parse(ReadTextFile(manifestPath));
        int rows = 0;
        // Rounds up to whole rows, so 23 sprites take (23 + 9) / 10 = 3. The count comes from the
        // manifest but the drawing loop reads the atlas's own JSON, so both must list the same
        // number of sprites for the height to fit.
        for (auto& a : man["atlases"]) rows += (static_cast<int>(a["sprites"].size()) + kCols - 1) / kCols;
        const int texCols = 5, texW = 360, texH = 203;
        int texRows = (static_cast<int>(man["textures"].size()) + texCols - 1) / texCols;
        const int width = kMargin * 2 + kCols * kCellW;
        // One header per atlas plus one for the textures. Two atlases needing 4 rows in all and 6
        // textures in 2 rows give 40 + 784 + 120 + 466 = 1410. The steps that advance y below must
        // stay in line with this sum.
        const int height =
            kMargin * 2 + rows * kCellH + static_cast<int>(man["atlases"].size() + 1) * kHeader + texRows * (texH + 30);
        cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(sheet);
        cairo_set_source_rgb(cr, 0.07, 0.09, 0.15);
        cairo_paint(cr);
        double y = kMargin;
        for (auto& a : man["atlases"]) {
            std::string jsonPath = (dir / a["json"].get<std::string>()).string();
            json aj = json::parse(ReadTextFile(jsonPath));
            AtlasImage png = ReadImage((dir / a["texture"].get<std::string>()).string());
            Label(cr,
                  a["name"].get<std::string>() + "  (" + std::to_string(png.Width) + "x" + std::to_string(png.Height) +
                      ")",
                  width / 2.0, y + 26, 22);
            y += kHeader;
            int i = 0;
            for (auto& s : aj["sprites"]) {
                // Integer remainder and division give column and row: sprite 23 goes to column 3
                // of row 2, both counted from 0.
                double cx = kMargin + (i % kCols) * kCellW, cy = y + (i / kCols) * kCellH;
                int sw = s["w"], sh = s["h"];
                Checker(cr, cx + 7, cy + 4, kBoxW, kBoxH);
                // The 1.0 caps the scale, so small sprites keep their size and large ones shrink
                // evenly. A sprite of 352 by 164 gets 0.5 and is then centred in the box with 41
                // pixels above and below.
                double scale = std::min({1.0, kBoxW / static_cast<double>(sw), kBoxH / static_cast<double>(sh)});
                cairo_surface_t* sp = ToSurface(png, s["x"], s["y"], sw, sh);
                cairo_save(cr);
                cairo_translate(cr, cx + 7 + (kBoxW - sw * scale) / 2, cy + 4 + (kBoxH - sh * scale) / 2);
                cairo_scale(cr, scale, scale);
                // Set after the shift and scale, because cairo ties a source to the transform in
                // force at that moment.
                cairo_set_source_surface(cr, sp, 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
                cairo_surface_destroy(sp);
                Label(cr, s["id"].get<std::string>(), cx + kCellW / 2.0, cy + kBoxH + 20, 13);
                ++i;
            }
            // Here i is the number of sprites drawn, so y moves down by whole rows and by nothing
            // for an empty atlas.
            y += ((i + kCols - 1) / kCols) * kCellH;
        }
        Label(cr, "textures", width / 2.0, y + 26, 22);
        y += kHeader;
        int i = 0;
        for (auto& t : man["textures"]) {
            AtlasImage img = ReadImage((dir / t["file"].get<std::string>()).string());
            double cx = kMargin + (i % texCols) * (texW + 10), cy = y + (i / texCols) * (texH + 30);
            cairo_surface_t* sp = ToSurface(img, 0, 0, img.Width, img.Height);
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            // Width and height scale separately, so each texture fills the 360 by 203 slot
            // whatever its own proportions.
            cairo_scale(cr, texW / static_cast<double>(img.Width), texH / static_cast<double>(img.Height));
            cairo_set_source_surface(cr, sp, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(sp);
            Label(cr, t["name"].get<std::string>(), cx + texW / 2.0, cy + texH + 20, 13);
            ++i;
        }
        cairo_destroy(cr);
        if (cairo_surface_write_to_png(sheet, argv[2]) != CAIRO_STATUS_SUCCESS) Fail(argv[2], "cannot write PNG");
        cairo_surface_destroy(sheet);
        std::cout << "contact sheet: " << argv[2] << "\n";
        return 0;
    } catch (const std::exception& e) {
        // JSON errors arrive here too, so a missing or wrongly typed manifest entry prints its
        // message and returns 1.
        std::cerr << e.what() << "\n";
        return 1;
    }
}
