#include "platform/common/TextureLoader.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>
#ifdef __linux__
#include <pthread.h>
#endif

namespace q {
namespace {
bool SurfaceIsOpaque(const SDL_Surface* s) {
    if (SDL_ISPIXELFORMAT_ALPHA(s->format->format) || SDL_HasColorKey(const_cast<SDL_Surface*>(s))) return false;
    if (const SDL_Palette* pal = s->format->palette)
        for (int i = 0; i < pal->ncolors; ++i)
            if (pal->colors[i].a != 255) return false;
    return true;
}
// The source pixels under each output pixel along one axis, with the share of it each covers.
struct Span {
    int first = 0;
    std::vector<float> weights;
};
std::vector<Span> AreaSpans(int inSize, int outSize) {
    std::vector<Span> spans(static_cast<size_t>(outSize));
    const double step = static_cast<double>(inSize) / outSize;
    for (int o = 0; o < outSize; ++o) {
        const double a = o * step, b = std::min(static_cast<double>(inSize), (o + 1) * step);
        Span& s = spans[static_cast<size_t>(o)];
        s.first = static_cast<int>(a);
        for (int i = s.first; i < inSize && i < b; ++i)
            s.weights.push_back(
                static_cast<float>((std::min(b, i + 1.0) - std::max(a, static_cast<double>(i))) / step));
    }
    return spans;
}

// Shrinks by area: every output pixel is the average of the source pixels under it, weighted by how much of it
// each covers, in premultiplied alpha. Fine lines (the court cards' drawings) thin out evenly instead of
// breaking into steps as a bilinear shrink leaves them. `fetch(x, y)` gives a source pixel in `out`'s layout.
template <typename Fetch>
void ShrinkByArea(int sw, int sh, SDL_Surface* out, Fetch fetch) {
    const SDL_PixelFormat* f = out->format;
    const auto cols = AreaSpans(sw, out->w), rows = AreaSpans(sh, out->h);
    std::vector<float> acc(4 * static_cast<size_t>(out->w));
    for (int y = 0; y < out->h; ++y) {
        std::fill(acc.begin(), acc.end(), 0.f);
        const Span& rs = rows[static_cast<size_t>(y)];
        for (size_t j = 0; j < rs.weights.size(); ++j) {
            const int sy = rs.first + static_cast<int>(j);
            for (int x = 0; x < out->w; ++x) {
                const Span& cs = cols[static_cast<size_t>(x)];
                float* px = &acc[4 * static_cast<size_t>(x)];
                for (size_t i = 0; i < cs.weights.size(); ++i) {
                    const Uint32 c = fetch(cs.first + static_cast<int>(i), sy);
                    const float a = f->Amask ? static_cast<float>((c & f->Amask) >> f->Ashift) : 255.f;
                    const float w = rs.weights[j] * cs.weights[i] * a;
                    px[0] += w * static_cast<float>((c & f->Rmask) >> f->Rshift);
                    px[1] += w * static_cast<float>((c & f->Gmask) >> f->Gshift);
                    px[2] += w * static_cast<float>((c & f->Bmask) >> f->Bshift);
                    px[3] += w;
                }
            }
        }
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch);
        for (int x = 0; x < out->w; ++x) {
            const float* px = &acc[4 * static_cast<size_t>(x)];
            const float alpha = px[3];  // 0 to 255: the weights add up to one
            auto channel = [alpha](float v) {
                return static_cast<Uint32>(std::clamp(alpha > 0 ? std::lround(v / alpha) : 0L, 0L, 255L));
            };
            Uint32 c = channel(px[0]) << f->Rshift | channel(px[1]) << f->Gshift | channel(px[2]) << f->Bshift;
            if (f->Amask) c |= static_cast<Uint32>(std::clamp(std::lround(alpha), 0L, 255L)) << f->Ashift;
            row[x] = c;
        }
    }
}

// Bilinear, like SDL_SoftStretchLinear, reading the palette for each of the four neighbours; by area when it
// shrinks.
SDL_Surface* ScalePaletted(SDL_Surface* src, int dw, int dh, Uint32 format) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, format);
    if (!out) return nullptr;
    Uint32 colours[256] = {};
    const SDL_Palette* pal = src->format->palette;
    for (int i = 0; i < pal->ncolors && i < 256; ++i)
        colours[i] = SDL_MapRGBA(out->format, pal->colors[i].r, pal->colors[i].g, pal->colors[i].b, pal->colors[i].a);
    Uint32 key = 0;  // a transparent index comes as a colour key
    if (SDL_GetColorKey(src, &key) == 0 && key < 256 && static_cast<int>(key) < pal->ncolors)
        colours[key] = SDL_MapRGBA(out->format, pal->colors[key].r, pal->colors[key].g, pal->colors[key].b, 0);
    const auto* pixels = static_cast<const Uint8*>(src->pixels);
    if (dw < src->w && dh < src->h) {
        ShrinkByArea(src->w, src->h, out,
                     [&](int x, int y) { return colours[pixels[static_cast<ptrdiff_t>(y) * src->pitch + x]]; });
        return out;
    }
    // Source position of each output column and row (pixel centres), in 1/256ths.
    auto positions = [](int outSize, int inSize, std::vector<int>& first, std::vector<int>& weight) {
        first.resize(static_cast<size_t>(outSize));
        weight.resize(static_cast<size_t>(outSize));
        for (int o = 0; o < outSize; ++o) {
            double at = (o + 0.5) * inSize / outSize - 0.5;
            at = std::clamp(at, 0.0, static_cast<double>(inSize - 1));
            int i = std::min(static_cast<int>(at), inSize - 2 < 0 ? 0 : inSize - 2);
            first[static_cast<size_t>(o)] = i;
            weight[static_cast<size_t>(o)] = static_cast<int>(std::lround((at - i) * 256));
        }
    };
    std::vector<int> x0, wx, y0, wy;
    positions(dw, src->w, x0, wx);
    positions(dh, src->h, y0, wy);
    const int lastX = src->w - 1, lastY = src->h - 1;
    auto lerp = [](Uint32 a, Uint32 b, int w) {  // each byte of a and b, w/256 of the way to b
        Uint32 rb = ((a & 0xFF00FFu) * static_cast<Uint32>(256 - w) + (b & 0xFF00FFu) * static_cast<Uint32>(w)) >> 8;
        Uint32 ag =
            (((a >> 8) & 0xFF00FFu) * static_cast<Uint32>(256 - w) + ((b >> 8) & 0xFF00FFu) * static_cast<Uint32>(w));
        return (rb & 0xFF00FFu) | (ag & 0xFF00FF00u);
    };
    for (int y = 0; y < dh; ++y) {
        const Uint8* top = pixels + static_cast<ptrdiff_t>(y0[static_cast<size_t>(y)]) * src->pitch;
        const Uint8* bottom =
            pixels + static_cast<ptrdiff_t>(std::min(y0[static_cast<size_t>(y)] + 1, lastY)) * src->pitch;
        const int fy = wy[static_cast<size_t>(y)];
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch);
        for (int x = 0; x < dw; ++x) {
            const int a = x0[static_cast<size_t>(x)], b = std::min(a + 1, lastX), fx = wx[static_cast<size_t>(x)];
            row[x] =
                lerp(lerp(colours[top[a]], colours[top[b]], fx), lerp(colours[bottom[a]], colours[bottom[b]], fx), fy);
        }
    }
    return out;
}
}  // namespace

DecodedPicture DecodePicture(const std::string& path, float scale) {
    DecodedPicture d;
    d.path = path;
    d.scale = scale;
    SDL_Surface* file = IMG_Load(path.c_str());
    if (!file) {
        d.error = IMG_GetError();
        return d;
    }
    d.w = file->w;
    d.h = file->h;
    d.opaque = SurfaceIsOpaque(file);
    // Scaled first (in the file's layout when it has 32 bits a pixel), then converted to the layout SDL's
    // renderers take without another conversion at upload: the conversion then walks the smaller picture.
    const Uint32 format = d.opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(d.w) * scale)));
    int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(d.h) * scale)));
    if ((sw != d.w || sh != d.h) && file->format->BitsPerPixel == 8 && file->format->palette) {
        // A palette atlas is scaled straight from its indices: a full-size 32-bit copy of it first would be
        // the largest allocation of the whole decode.
        SDL_Surface* out = ScalePaletted(file, sw, sh, format);
        SDL_FreeSurface(file);
        if (!out) {
            d.error = SDL_GetError();
            return d;
        }
        d.surface = out;
        return d;
    }
    SDL_Surface* in = file;
    if (in->format->BytesPerPixel != 4) {
        in = SDL_ConvertSurfaceFormat(file, format, 0);
        SDL_FreeSurface(file);
        if (!in) {
            d.error = SDL_GetError();
            return d;
        }
    }
    if (sw != d.w || sh != d.h) {
        // By area when it shrinks, else bilinear.
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, in->format->format);
        const bool shrinks = sw < d.w && sh < d.h;
        if (out && shrinks) {
            const auto* pixels = static_cast<const Uint8*>(in->pixels);
            ShrinkByArea(d.w, d.h, out, [&](int x, int y) {
                return reinterpret_cast<const Uint32*>(pixels + static_cast<ptrdiff_t>(y) * in->pitch)[x];
            });
            SDL_FreeSurface(in);
            in = out;
        } else if (out && SDL_SoftStretchLinear(in, nullptr, out, nullptr) == 0) {
            SDL_FreeSurface(in);
            in = out;
        } else {
            if (out) SDL_FreeSurface(out);
            d.scale = 1;  // shown from the file's size, only slower
        }
    }
    if (in->format->format != format) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(in, format, 0);
        SDL_FreeSurface(in);
        if (!converted) {
            d.error = SDL_GetError();
            return d;
        }
        in = converted;
    }
    d.surface = in;
    return d;
}

TextureLoader::~TextureLoader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (auto& d : finished_)
        if (d.surface) SDL_FreeSurface(d.surface);
}

bool TextureLoader::Start() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;  // a browser build without threads decodes in the frame
#endif
    if (worker_.joinable()) return true;
    try {
        worker_ = std::thread([this] { Run(); });
#ifdef __linux__
        pthread_setname_np(worker_.native_handle(), "picture-loader");  // named in profilers and debuggers
#endif
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void TextureLoader::Submit(int id, const std::string& path, float scale) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        DecodedPicture job;
        job.id = id;
        job.path = path;
        job.scale = scale;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void TextureLoader::Hurry(const std::vector<int>& ids) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto front = jobs_.begin();
    for (int id : ids) {
        auto it = std::find_if(front, jobs_.end(), [id](const DecodedPicture& j) { return j.id == id; });
        if (it == jobs_.end()) continue;
        std::rotate(front, it, it + 1);
        ++front;
    }
}

void TextureLoader::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) {
            SDL_TLSCleanup();  // SDL keeps this thread's error text in storage only SDL's own threads free
            return;
        }
        DecodedPicture job = std::move(jobs_.front());
        jobs_.pop_front();
        ++busy_;
        lock.unlock();
        DecodedPicture d = DecodePicture(job.path, job.scale);
        d.id = job.id;
        lock.lock();
        --busy_;
        finished_.push_back(std::move(d));
        done_.notify_all();
        if (onFinished_) onFinished_();
    }
}

void TextureLoader::Collect(std::vector<DecodedPicture>& out, Uint64 waitUntil) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (finished_.empty() && (busy_ > 0 || !jobs_.empty()) && waitUntil > SDL_GetPerformanceCounter()) {
        auto ms = static_cast<long>((waitUntil - SDL_GetPerformanceCounter()) * 1000 / SDL_GetPerformanceFrequency());
        done_.wait_for(lock, std::chrono::milliseconds(std::max(0L, ms)), [this] { return !finished_.empty(); });
    }
    for (auto& d : finished_) out.push_back(std::move(d));
    finished_.clear();
}

bool TextureLoader::HasFinished() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !finished_.empty();
}

bool TextureLoader::Idle() {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.empty() && busy_ == 0 && finished_.empty();
}

}  // namespace q
