/*
 * Moves pictures between SVG text, image files and the 8-bit RGBA pixels of AtlasImage, and edits
 * those pixels in place. Colours in AtlasImage are straight, not multiplied by alpha, so RenderSvg
 * has to convert what cairo drew. Both PNG writers end in WritePngRows: WritePng gives it RGB or
 * RGBA rows depending on IsOpaque, and WriteQuantisedPng gives it palette rows or falls back to
 * WritePng.
 */
#include "Raster.h"

#include <cairo.h>
#include <libimagequant.h>
#include <librsvg/rsvg.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "ArtError.h"
#include "StbImpl.h"

// If either size is zero or negative, both come from the SVG itself. The handle and surface are
// plain C references, so each error path releases them before calling Fail.
AtlasImage RenderSvg(const std::string& svg, const std::string& file, int width, int height) {
    GError* err = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
    if (!handle) {
        std::string msg = err ? err->message : "unknown error";
        if (err) g_error_free(err);
        Fail(file, "bad SVG: " + msg);
    }
    if (width <= 0 || height <= 0) {
        double w = 0, h = 0;
        // Fails for sizes that have no pixel value of their own, such as percentages.
        if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w < 1 || h < 1) {
            g_object_unref(handle);
            Fail(file, "SVG needs width and height in pixels");
        }
        width = static_cast<int>(std::lround(w));
        height = static_cast<int>(std::lround(h));
    }
    // Checked after the size is settled, so it also limits sizes taken from the SVG.
    if (width > 4096 || height > 4096) {
        g_object_unref(handle);
        Fail(file, "SVG is larger than 4096 pixels");
    }
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surf);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    gboolean ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!ok) {
        std::string msg = err ? err->message : "unknown error";
        if (err) g_error_free(err);
        cairo_surface_destroy(surf);
        Fail(file, "cannot render SVG: " + msg);
    }
    // Finishes pending drawing before the pixels are read directly.
    cairo_surface_flush(surf);
    AtlasImage img(file, width, height);
    const unsigned char* data = cairo_image_surface_get_data(surf);
    int stride = cairo_image_surface_get_stride(surf);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            uint8_t* d = img.At(x, y);
            // A clear pixel has no colour to recover, and the division by alpha below needs a
            // value above 0.
            if (a == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            // Undoes the multiplication by alpha with rounding: 100 at alpha 128 gives (25500 +
            // 64) / 128 = 199. The original may have been 200, as low alpha loses precision. The
            // cap keeps the result within a byte.
            auto un = [a](uint32_t c) { return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
            d[0] = un((p >> 16) & 0xFF);
            d[1] = un((p >> 8) & 0xFF);
            d[2] = un(p & 0xFF);
            d[3] = static_cast<uint8_t>(a);
        }
    }
    cairo_surface_destroy(surf);
    return img;
}

// Moves each channel towards the pixel's brightness: saturation 1 changes nothing and 0 gives
// grey. At 0.5 the pixel (200, 100, 50) has brightness 124.2 and becomes (162, 112, 87). Alpha is
// multiplied without a clamp, so the factor must stay between 0 and 1.
void FadeImage(AtlasImage& img, float saturation, float alpha) {
    for (std::size_t i = 0; i + 3 < img.Pixels.size(); i += 4) {
        uint8_t* p = &img.Pixels[i];
        float l = 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<uint8_t>(std::clamp(std::lround(l + (p[c] - l) * saturation), 0L, 255L));
        p[3] = static_cast<uint8_t>(std::lround(p[3] * alpha));
    }
}

// Spreads the colour of visible pixels into fully transparent neighbours, one pixel further per
// pass, so that smooth scaling at an edge does not mix in the black that RenderSvg leaves there.
// Alpha stays 0, so the picture itself looks the same.
void BleedColour(AtlasImage& img, int passes) {
    const int w = img.Width, h = img.Height;
    std::vector<uint8_t> known(static_cast<std::size_t>(w) * h);
    for (int i = 0; i < w * h; ++i)
        known[static_cast<std::size_t>(i)] = img.Pixels[static_cast<std::size_t>(i) * 4 + 3] > 0;
    for (int pass = 0; pass < passes; ++pass) {
        // Pixels filled in this pass become sources only in the next. Marking them in known at
        // once would drag colour along the scan direction.
        std::vector<uint8_t> next = known;
        bool any = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (known[static_cast<std::size_t>(y) * w + x]) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !known[static_cast<std::size_t>(ny) * w + nx])
                            continue;
                        const uint8_t* q = img.At(nx, ny);
                        r += q[0], g += q[1], b += q[2], ++n;
                    }
                // No coloured neighbour yet; a later pass may reach this pixel.
                if (n == 0) continue;
                uint8_t* d = img.At(x, y);
                d[0] = static_cast<uint8_t>(r / n), d[1] = static_cast<uint8_t>(g / n),
                d[2] = static_cast<uint8_t>(b / n);
                next[static_cast<std::size_t>(y) * w + x] = 1;
                any = true;
            }
        known.swap(next);
        // Nothing was filled, so further passes would change nothing: either every pixel has
        // colour or none has.
        if (!any) break;
    }
}

// Stops at the first pixel that is not fully opaque. A picture without pixels counts as opaque.
bool IsOpaque(const AtlasImage& img) {
    for (std::size_t i = 3; i < img.Pixels.size(); i += 4)
        if (img.Pixels[i] != 255) return false;
    return true;
}

namespace {
struct PngRows {
    int colourType = PNG_COLOR_TYPE_RGBA;
    std::vector<uint8_t> data;  // rows top to bottom
    // Bytes per row without padding: three per pixel for RGB, four for RGBA and one for a palette.
    int rowBytes = 0;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
};

void WritePngRows(const PngRows& rows, int w, int h, const std::string& path) {
    // The smart pointer closes the file on every way out, including when Fail throws.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) Fail(path, "cannot write PNG");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        Fail(path, "cannot write PNG");
    }
    // Libpng reports errors by jumping back here with a nonzero value. The jump skips destructors,
    // so no object that needs one should be created between this point and the end of the writing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        Fail(path, "cannot write PNG");
    }
    png_init_io(png, f.get());
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, rows.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (rows.colourType == PNG_COLOR_TYPE_PALETTE) {
        // Palette images compress best unfiltered.
        png_set_filter(png, 0, PNG_FILTER_NONE);
        png_set_PLTE(png, info, rows.palette.data(), static_cast<int>(rows.palette.size()));
        if (!rows.paletteAlpha.empty())
            png_set_tRNS(png, info, rows.paletteAlpha.data(), static_cast<int>(rows.paletteAlpha.size()), nullptr);
    }
    // The header, palette and transparency must all be set by now, as they go out before the first
    // row.
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, rows.data.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rows.rowBytes));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}
}  // namespace

void WritePng(const AtlasImage& img, const std::string& path) {
    PngRows rows;
    // Opaque pictures drop the alpha byte, so 4 bytes per pixel become 3.
    if (IsOpaque(img)) {
        rows.colourType = PNG_COLOR_TYPE_RGB;
        rows.rowBytes = img.Width * 3;
        rows.data.reserve(img.Pixels.size() / 4 * 3);
        for (std::size_t i = 0; i < img.Pixels.size(); i += 4)
            rows.data.insert(rows.data.end(), img.Pixels.begin() + static_cast<long>(i),
                             img.Pixels.begin() + static_cast<long>(i) + 3);
    } else {
        rows.rowBytes = img.Width * 4;
        rows.data = img.Pixels;
    }
    WritePngRows(rows, img.Width, img.Height, path);
}

// Returns the quality reached, or -1 when the picture was written without a palette through
// WritePng.
int WriteQuantisedPng(const AtlasImage& img, const std::string& path, int minQuality) {
    liq_attr* attr = liq_attr_create();
    // Quantising reports failure instead of going below minQuality, which leads to the fallback
    // below.
    liq_set_quality(attr, minQuality, 100);
    liq_set_speed(attr, 3);
    liq_image* image = liq_image_create_rgba(attr, img.Pixels.data(), img.Width, img.Height, 0);
    liq_result* result = nullptr;
    if (!image || liq_image_quantize(image, attr, &result) != LIQ_OK) {
        // LIQ_QUALITY_TOO_LOW: this picture needs more colours than a palette holds.
        if (image) liq_image_destroy(image);
        liq_attr_destroy(attr);
        WritePng(img, path);
        return -1;
    }
    liq_set_dithering_level(result, 1.0f);
    PngRows rows;
    rows.colourType = PNG_COLOR_TYPE_PALETTE;
    rows.rowBytes = img.Width;
    rows.data.resize(static_cast<std::size_t>(img.Width) * static_cast<std::size_t>(img.Height));
    // Writes one palette index per pixel. The palette is read afterwards because remapping can
    // still adjust its colours.
    liq_write_remapped_image(result, image, rows.data.data(), rows.data.size());
    const liq_palette* pal = liq_get_palette(result);
    for (unsigned i = 0; i < pal->count; ++i) {
        rows.palette.push_back({pal->entries[i].r, pal->entries[i].g, pal->entries[i].b});
        rows.paletteAlpha.push_back(pal->entries[i].a);
    }
    // Trailing opaque entries need no alpha.
    while (!rows.paletteAlpha.empty() && rows.paletteAlpha.back() == 255) rows.paletteAlpha.pop_back();
    int quality = liq_get_quantization_quality(result);
    // Rows now holds its own copy of indices and palette, so the library objects can go before the
    // write, which may throw.
    liq_result_destroy(result);
    liq_image_destroy(image);
    liq_attr_destroy(attr);
    WritePngRows(rows, img.Width, img.Height, path);
    return quality;
}

void WriteJpeg(const AtlasImage& img, const std::string& path, int quality) {
    // JPEG stores no alpha. The writer still gets four channels per pixel and ignores the fourth.
    if (!IsOpaque(img)) Fail(path, "a JPEG picture must be opaque");
    if (!stbi_write_jpg(path.c_str(), img.Width, img.Height, 4, img.Pixels.data(), quality))
        Fail(path, "cannot write JPEG");
}

AtlasImage ReadImage(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // Asks for four channels whatever the file holds, so the data matches the RGBA layout of
    // AtlasImage and can be copied in one block.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) Fail(path, std::string("cannot read picture: ") + stbi_failure_reason());
    AtlasImage img(path, w, h);
    std::memcpy(img.Pixels.data(), data, img.Pixels.size());
    stbi_image_free(data);
    return img;
}
