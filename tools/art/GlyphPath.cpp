/*
 * Turns text into SVG path data in two passes. FreeType first walks each glyph outline and calls
 * MoveTo, LineTo, ConicTo and CubicTo, which append commands in font units to one shared list
 * along a common baseline. The horizontal extent of that list then gives a single scale and offset
 * for the whole text. Font y points up and SVG y down, so y is negated while collecting. Loaded
 * faces stay cached in one static object without a lock, so calls belong on one thread.
 */
#include "GlyphPath.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "ArtError.h"

namespace {

struct Cmd {
    // Decides how many x, y pairs of p count: one for M and L, two for Q, three for C, none for Z.
    char op;  // M L Q C Z
    double p[6];
};

struct Collector {
    std::vector<Cmd>* out;
    double penX;
    bool open = false;
};

// FreeType does not announce the end of a contour, so each new one closes the one before it, and
// GlyphPathData closes the last. Returning 0 lets the walk go on.
int MoveTo(const FT_Vector* to, void* u) {
    auto* c = static_cast<Collector*>(u);
    if (c->open) c->out->push_back({'Z', {}});
    c->out->push_back({'M', {c->penX + to->x, -static_cast<double>(to->y)}});
    c->open = true;
    return 0;
}
int LineTo(const FT_Vector* to, void* u) {
    auto* c = static_cast<Collector*>(u);
    c->out->push_back({'L', {c->penX + to->x, -static_cast<double>(to->y)}});
    return 0;
}
int ConicTo(const FT_Vector* ctl, const FT_Vector* to, void* u) {
    auto* c = static_cast<Collector*>(u);
    c->out->push_back(
        {'Q', {c->penX + ctl->x, -static_cast<double>(ctl->y), c->penX + to->x, -static_cast<double>(to->y)}});
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
    auto* c = static_cast<Collector*>(u);
    c->out->push_back({'C',
                       {c->penX + c1->x, -static_cast<double>(c1->y), c->penX + c2->x, -static_cast<double>(c2->y),
                        c->penX + to->x, -static_cast<double>(to->y)}});
    return 0;
}

struct Library {
    FT_Library lib = nullptr;
    std::map<std::string, FT_Face> faces;
    Library() { FT_Init_FreeType(&lib); }
    ~Library() {
        // Faces belong to the library and must be released before it.
        for (auto& [k, f] : faces) FT_Done_Face(f);
        FT_Done_FreeType(lib);
    }
    // A face is stored only after it has loaded, so a failure leaves no null entry. The cache
    // keeps ownership.
    FT_Face Face(const std::string& path) {
        auto it = faces.find(path);
        if (it != faces.end()) return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(lib, path.c_str(), 0, &face)) Fail(path, "cannot load font");
        faces[path] = face;
        return face;
    }
};

Library& Fonts() {
    static Library lib;
    return lib;
}

// Decodes UTF-8; the art only sets ASCII and a few symbols, but a bad byte should not crash.
std::vector<FT_ULong> Codepoints(const std::string& s) {
    std::vector<FT_ULong> out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // An invalid lead byte counts as a character of its own, so the loop still moves forward.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        FT_ULong cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(n);
    }
    return out;
}

}  // namespace

std::string GlyphPathData(const std::string& fontFile, const std::string& text, GlyphBox box, double tracking,
                          const std::string& file) {
    FT_Face face = Fonts().Face(fontFile);
    double capH = 0;
    // Measured before the text is set, since each load overwrites the face's single glyph slot.
    if (FT_Load_Char(face, 'H', FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
        FT_BBox bb;
        FT_Outline_Get_CBox(&face->glyph->outline, &bb);
        capH = static_cast<double>(bb.yMax - bb.yMin);
    }
    if (capH <= 0) capH = face->units_per_EM * 0.7;

    std::vector<Cmd> cmds;
    FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    double pen = 0;
    for (FT_ULong cp : Codepoints(text)) {
        // Index 0 is the font's missing-glyph shape.
        if (FT_Get_Char_Index(face, cp) == 0) Fail(file, "font " + fontFile + " has no glyph for '" + text + "'");
        if (FT_Load_Char(face, cp, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
            Fail(file, "cannot load glyph of '" + text + "'");
        Collector col{&cmds, pen};
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &col);
        if (col.open) cmds.push_back({'Z', {}});
        // Unscaled loading gives the advance in font units; a tracking of 0.02 with capitals 700
        // high adds 14.
        pen += static_cast<double>(face->glyph->advance.x) + tracking * capH;
    }
    if (cmds.empty()) Fail(file, "text '" + text + "' draws nothing");

    double minX = 1e30, maxX = -1e30;
    // Curve control points count too, so the extent can be slightly wider than the ink.
    for (const Cmd& c : cmds) {
        int n = c.op == 'M' || c.op == 'L' ? 1 : c.op == 'Q' ? 2 : c.op == 'C' ? 3 : 0;
        for (int k = 0; k < n; ++k) minX = std::min(minX, c.p[2 * k]), maxX = std::max(maxX, c.p[2 * k]);
    }
    double inkW = std::max(1.0, maxX - minX);
    double s = box.h / capH;
    // For a 32 by 40 box and capitals 700 high the scale is 40 / 700, but ink 1000 wide would then
    // take 57, so it drops to 32 / 1000.
    if (inkW * s > box.w) s = box.w / inkW;
    double tx = box.x + box.w / 2 - (minX + maxX) / 2 * s;
    double ty = box.y + box.h / 2 + capH * s / 2;  // baseline: the capital height sits centred

    std::string out;
    char buf[64];
    for (const Cmd& c : cmds) {
        out += c.op;
        int n = c.op == 'M' || c.op == 'L' ? 1 : c.op == 'Q' ? 2 : c.op == 'C' ? 3 : 0;
        for (int k = 0; k < n; ++k) {
            std::snprintf(buf, sizeof buf, "%.2f %.2f ", tx + c.p[2 * k] * s, ty + c.p[2 * k + 1] * s);
            out += buf;
        }
    }
    return out;
}
