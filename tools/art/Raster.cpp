#include "Raster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ArtError.h"
#include "StbImpl.h"

AtlasImage RenderSvg(const std::string& svg, const std::string& file, int width, int height) {
    GError* err = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
    if (!handle) {
        std::string msg = err ? err->message : "unknown error";
        if (err) g_error_free(err);
        Fail(file, "bad SVG: " + msg);
    }
    if (width <= 0 || height <= 0) {
        double w = 0, h = 0;
        if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w < 1 || h < 1) {
            g_object_unref(handle);
            Fail(file, "SVG needs width and height in pixels");
        }
        width = static_cast<int>(std::lround(w));
        height = static_cast<int>(std::lround(h));
    }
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
            if (a == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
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

void FadeImage(AtlasImage& img, float saturation, float alpha) {
    for (std::size_t i = 0; i + 3 < img.Pixels.size(); i += 4) {
        uint8_t* p = &img.Pixels[i];
        float l = 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<uint8_t>(std::clamp(std::lround(l + (p[c] - l) * saturation), 0L, 255L));
        p[3] = static_cast<uint8_t>(std::lround(p[3] * alpha));
    }
}

void BleedColour(AtlasImage& img, int passes) {
    const int w = img.Width, h = img.Height;
    std::vector<uint8_t> known(static_cast<std::size_t>(w) * h);
    for (int i = 0; i < w * h; ++i) known[static_cast<std::size_t>(i)] = img.Pixels[static_cast<std::size_t>(i) * 4 + 3] > 0;
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<uint8_t> next = known;
        bool any = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (known[static_cast<std::size_t>(y) * w + x]) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !known[static_cast<std::size_t>(ny) * w + nx]) continue;
                        const uint8_t* q = img.At(nx, ny);
                        r += q[0], g += q[1], b += q[2], ++n;
                    }
                if (n == 0) continue;
                uint8_t* d = img.At(x, y);
                d[0] = static_cast<uint8_t>(r / n), d[1] = static_cast<uint8_t>(g / n), d[2] = static_cast<uint8_t>(b / n);
                next[static_cast<std::size_t>(y) * w + x] = 1;
                any = true;
            }
        known.swap(next);
        if (!any) break;
    }
}

void WritePng(const AtlasImage& img, const std::string& path) {
    if (!stbi_write_png(path.c_str(), img.Width, img.Height, 4, img.Pixels.data(), img.Width * 4))
        Fail(path, "cannot write PNG");
}

AtlasImage ReadPng(const std::string& path) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) Fail(path, std::string("cannot read PNG: ") + stbi_failure_reason());
    AtlasImage img(path, w, h);
    std::memcpy(img.Pixels.data(), data, img.Pixels.size());
    stbi_image_free(data);
    return img;
}
