#include "platform/common/TextureStore.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace q {
namespace {
// Frames a texture may go undrawn (with the loader) before its pixels are freed: a scene left behind lets
// go of its pictures within a couple of seconds, while the ones every scene draws stay.
constexpr long kEvictFrames = 120;
// A frame waits this long for pictures it draws that are still decoding (first frame: until they are in).
constexpr double kLoadWaitMs = 12;
constexpr double kFirstFrameWaitMs = 2000;
// A frame that already spent this long (building a scene) waits no further; its pictures show a frame or
// two later instead of the frame running long.
constexpr double kFrameWaitUntilMs = 12;
// Without the loader, a call of DecodeOneAhead makes textures of the platform decoder's pictures for this long.
constexpr double kTakeAheadMs = 4;
}  // namespace

TextureStore::~TextureStore() {
    for (auto& t : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
}

void TextureStore::Destroy(Texture& t) {
    if (onFree_) onFree_(t.texture);
    SDL_DestroyTexture(t.texture);
    t.texture = nullptr;
}

void TextureStore::MadeDrawable(Texture& t) {
    SDL_SetTextureBlendMode(t.texture, t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    t.lastDrawn = frame_;
}

bool TextureStore::Upload(Texture& t, DecodedPicture& d) {
    t.pending = false;
    if (!d.surface) {
        if (!t.reported) Debug::LogError("texture: cannot read " + t.path + ": " + d.error);
        t.reported = true;
        return false;
    }
    t.w = d.w;
    t.h = d.h;
    t.opaque = d.opaque;
    t.texture = SDL_CreateTextureFromSurface(renderer_, d.surface);
    SDL_FreeSurface(d.surface);
    d.surface = nullptr;
    if (!t.texture) {
        Debug::LogError("texture: cannot upload " + t.path + ": " + SDL_GetError());
        return false;
    }
    MadeDrawable(t);
    return true;
}

bool TextureStore::Create(Texture& t) {
    if (TakeDecoded(t)) return true;
    if (decoder_) decoder_->DecodedHere(t.path);
    t.loadScale = scale_;
    DecodedPicture d = DecodePicture(t.path, scale_);
    return Upload(t, d);
}

bool TextureStore::TakeDecoded(Texture& t) {
    if (!decoder_ || decoder_->StateOf(t.path, scale_) != PictureDecoder::State::Ready) return false;
    int w = 0, h = 0;
    bool opaque = false;
    SDL_Texture* texture = decoder_->Take(t.path, scale_, renderer_, w, h, opaque);
    if (!texture) return false;  // decoded here instead, which says what is wrong
    if (t.texture) Destroy(t);
    t.texture = texture;
    t.w = w;
    t.h = h;
    t.opaque = opaque;
    t.loadScale = scale_;
    MadeDrawable(t);
    return true;
}

bool TextureStore::UseLoaderThread(void (*onArrived)()) {
    loader_.SetOnFinished(onArrived);
    return loader_.Start();
}

void TextureStore::Request(TextureId id) {
    Texture& t = textures_[static_cast<size_t>(id)];
    t.loadScale = scale_;
    if (loader_.running()) {
        t.pending = true;
        loader_.Submit(id, t.path, scale_);
    } else {
        Create(t);
    }
}

void TextureStore::BeginFrame(const DrawList& list, long frame) {
    frame_ = frame;
    const bool sceneChanged = decodeAhead_;
    decodeAhead_ = false;
    TakeArrived(list, frame_ == 1 ? kFirstFrameWaitMs : kLoadWaitMs);
    if (sceneChanged) RequestSceneUses();
    EvictUnused();
}

void TextureStore::TakeArrived(const DrawList& list, double waitMs) {
    if (!loader_.running()) return;
    // What this frame draws: evicted pictures come back, pending ones are waited for a little.
    auto due = [&] {
        hurry_.clear();
        for (const DrawCmd& cmd : list.cmds) {
            if (cmd.texture < 0 || static_cast<size_t>(cmd.texture) >= textures_.size()) continue;
            Texture& t = textures_[static_cast<size_t>(cmd.texture)];
            if (t.refs <= 0 || t.reported) continue;
            if (!t.texture && !t.pending) Request(cmd.texture);
            if (t.pending && std::find(hurry_.begin(), hurry_.end(), cmd.texture) == hurry_.end())
                hurry_.push_back(cmd.texture);
        }
        return !hurry_.empty();
    };
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 until = SDL_GetPerformanceCounter() + static_cast<Uint64>(waitMs * static_cast<double>(freq) / 1000.0);
    if (frameStart_ != 0 && frame_ > 1)
        until =
            std::min(until, frameStart_ + static_cast<Uint64>(kFrameWaitUntilMs * static_cast<double>(freq) / 1000.0));
    bool waiting = due();
    if (waiting) loader_.Hurry(hurry_);
    for (;;) {
        arrived_.clear();
        loader_.Collect(arrived_, waiting ? until : 0);
        for (DecodedPicture& d : arrived_) {
            Texture& t = textures_[static_cast<size_t>(d.id)];
            if (t.refs <= 0 || t.texture) {  // unloaded meanwhile, or already there
                if (d.surface) SDL_FreeSurface(d.surface);
                t.pending = false;
                continue;
            }
            if (t.loadScale != scale_) {  // the window changed size meanwhile
                if (d.surface) SDL_FreeSurface(d.surface);
                Request(d.id);
                continue;
            }
            Upload(t, d);
        }
        if (!waiting || arrived_.empty()) break;
        waiting = due() && SDL_GetPerformanceCounter() < until;
        if (!waiting) break;
    }
}

size_t TextureStore::Loaded() const {
    size_t n = 0;
    for (const auto& t : textures_) n += t.texture != nullptr;
    return n;
}

void TextureStore::EvictUnused() {
    if (!loader_.running() || frame_ % 30 != 0) return;
    for (size_t i = 0; i < textures_.size(); ++i)
        if (textures_[i].texture && !SceneUses(i) && frame_ - textures_[i].lastDrawn > kEvictFrames)
            Destroy(textures_[i]);
}

void TextureStore::SceneChanged(const std::vector<TextureId>& uses) {
    if (!loader_.running()) return;
    decodeAhead_ = true;
    sceneUses_.assign(textures_.size(), 0);
    for (TextureId id : uses)
        if (id >= 0 && static_cast<size_t>(id) < textures_.size()) sceneUses_[static_cast<size_t>(id)] = 1;
    for (size_t i = 0; i < textures_.size(); ++i)
        if (textures_[i].texture && !SceneUses(i)) Destroy(textures_[i]);
}

void TextureStore::RequestSceneUses() {
    // After this frame's own pictures, which the loader takes first.
    for (size_t i = 0; i < textures_.size(); ++i) {
        Texture& t = textures_[i];
        if (SceneUses(i) && t.refs > 0 && !t.texture && !t.pending && !t.reported) Request(static_cast<TextureId>(i));
    }
}

TextureId TextureStore::Load(const std::string& path) {
    auto it = byPath_.find(path);
    if (it != byPath_.end()) {
        Texture& t = textures_[static_cast<size_t>(it->second)];
        ++t.refs;
        // Named ahead and not decoded yet (or unreadable): now it is wanted.
        if (!loader_.running() && !t.texture && (t.reported || !Create(t))) {
            --t.refs;
            return kNoTexture;
        }
        return it->second;
    }
    Texture t;
    t.path = path;
    t.refs = 1;
    if (!loader_.running() && !Create(t)) return kNoTexture;
    textures_.push_back(std::move(t));
    auto id = static_cast<TextureId>(textures_.size() - 1);
    byPath_.emplace(path, id);
    if (loader_.running()) Request(id);
    return id;
}

void TextureStore::DecodeAhead(const std::vector<std::string>& paths) {
    if (loader_.running()) return;  // the loader decodes each scene's pictures as it is built
    decodingAhead_ = true;
    for (const auto& path : paths) {
        if (byPath_.count(path)) continue;
        Texture t;
        t.path = path;
        t.ahead = true;
        textures_.push_back(std::move(t));
        byPath_.emplace(path, static_cast<TextureId>(textures_.size() - 1));
    }
    StartWantedDecodes();
}

void TextureStore::StartWantedDecodes() {
    if (!decoder_) return;
    for (const Texture& t : textures_)
        if (Wanted(t)) decoder_->Start(t.path, scale_);
}

bool TextureStore::DecodeOneAhead() {
    if (decoder_) {
        // What the decoder finished becomes a texture (an upload, a few milliseconds a call at most); what it
        // could not decode is decoded here, one a call, and reported if it cannot be read at all.
        const Uint64 freq = SDL_GetPerformanceFrequency();
        const Uint64 until =
            SDL_GetPerformanceCounter() + static_cast<Uint64>(kTakeAheadMs * static_cast<double>(freq) / 1000.0);
        bool taken = false;
        for (Texture& t : textures_) {
            if (!Wanted(t)) continue;
            switch (decoder_->StateOf(t.path, scale_)) {
                case PictureDecoder::State::Decoding:
                    continue;
                case PictureDecoder::State::NotAsked:
                    decoder_->Start(t.path, scale_);
                    continue;
                case PictureDecoder::State::Ready:
                    if (TakeDecoded(t)) {
                        taken = true;
                        if (SDL_GetPerformanceCounter() < until) continue;
                        return true;
                    }
                    break;
                case PictureDecoder::State::Failed:
                    break;
            }
            if (taken) return true;  // a decode of its own waits for a call of its own
            if (t.texture) Destroy(t);
            Create(t);
            return true;
        }
        return taken;
    }
    for (; nextAhead_ < textures_.size(); ++nextAhead_) {
        Texture& t = textures_[nextAhead_];
        if (!Wanted(t)) continue;
        if (t.texture) Destroy(t);
        Create(t);  // a picture that cannot be read is reported, and fails the same way when loaded
        ++nextAhead_;
        return true;
    }
    return false;
}

bool TextureStore::DecodingAhead() {
    if (!decoder_) return false;
    for (const Texture& t : textures_)
        if (Wanted(t)) {
            const auto state = decoder_->StateOf(t.path, scale_);
            if (state == PictureDecoder::State::Decoding || state == PictureDecoder::State::Ready) return true;
        }
    return false;
}

const TextureStore::Texture* TextureStore::Find(TextureId tex) const {
    if (tex < 0 || static_cast<size_t>(tex) >= textures_.size()) return nullptr;
    const Texture& t = textures_[static_cast<size_t>(tex)];
    return t.texture ? &t : nullptr;
}

void TextureStore::Size(TextureId tex, int& w, int& h) const {
    w = h = 0;
    if (tex < 0 || static_cast<size_t>(tex) >= textures_.size() || textures_[static_cast<size_t>(tex)].refs <= 0)
        return;
    w = textures_[static_cast<size_t>(tex)].w;  // known once the file was read, also while it is freed
    h = textures_[static_cast<size_t>(tex)].h;
}

void TextureStore::Unload(TextureId tex) {
    if (tex < 0 || static_cast<size_t>(tex) >= textures_.size()) return;
    Texture& t = textures_[static_cast<size_t>(tex)];
    if (t.refs <= 0 || --t.refs > 0) return;
    if (t.texture) Destroy(t);
    byPath_.erase(t.path);  // the id is not reused: a stale id draws nothing instead of another picture
}

void TextureStore::Reload() {
    for (size_t i = 0; i < textures_.size(); ++i) {
        Texture& t = textures_[i];
        if (!t.texture) continue;
        Destroy(t);
        Request(static_cast<TextureId>(i));
    }
}

void TextureStore::SetScale(float scale) {
    scale = std::clamp(scale, 0.05f, 2.f);
    if (std::fabs(scale - scale_) < 1e-4f) return;
    scale_ = scale;
    if (!loader_.running() && decodingAhead_) {
        // Without a loader the pictures held are drawn at their old size meanwhile and decode again one a
        // DecodeOneAhead call: all of them at once would freeze the page (a phone going full screen).
        nextAhead_ = 0;
        StartWantedDecodes();
        return;
    }
    Reload();
}

}  // namespace q
