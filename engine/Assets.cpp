/*
 * Keeps the catalogue of sprites, textures, fonts and sounds in one shared State behind static
 * functions. Init supplies the platform and root folder and must come before the rest; LoadCatalog
 * then fills in sprite records without loading any image. Textures, fonts and sounds are loaded
 * through the platform when first asked for, and failures are remembered so that they are neither
 * retried nor logged on every call.
 */
#include "engine/Assets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "engine/JsonFields.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace q {
namespace {
// Sprites and clips sit behind unique_ptr so that the raw pointers handed out survive other
// insertions; they die when their entry is replaced, removed or cleared. Textures are keyed by the
// sprite's texturePath, so sprites of one atlas share an id. The platform is not owned.
struct State {
    Platform* platform = nullptr;
    std::string root;
    std::map<std::string, std::unique_ptr<Sprite>> sprites;
    std::map<std::string, TextureId> textures;
    std::map<std::string, FontId> fonts;
    std::map<std::string, std::unique_ptr<AudioClip>> clips;
    std::set<std::string> reported;
};
State& S() {
    static State s;
    return s;
}
void ReportOnce(const std::string& what) {
    // insert reports true only for a new message; Shutdown empties the set, after which it can be
    // logged again.
    if (S().reported.insert(what).second) Debug::LogWarning(what);
}

// A bad header abandons the whole file, while a bad sprite costs only itself.
void LoadAtlasFile(const fs::path& jsonPath) {
    JsonFile file(jsonPath.string());
    if (!file.Load()) {
        Debug::LogError("atlas " + file.error());
        return;
    }
    auto root = file.Root();
    std::string texture;
    float w = 0, h = 0;
    auto sprites = root["sprites"];
    constexpr auto kRequired = JsonField::Required;
    // Width and height must be at least 1 because the texture coordinates below are divided by
    // them.
    if (!root["texture"].Text(texture, kRequired) || !root["width"].Number(w, 1, HUGE_VAL, kRequired) ||
        !root["height"].Number(h, 1, HUGE_VAL, kRequired) ||
        !sprites.List(0, SIZE_MAX, "expected a list of sprites", kRequired)) {
        Debug::LogError("atlas " + file.error());
        return;
    }
    const std::string tex = "atlas/" + texture;
    // A damaged sprite is left out (and reported); the rest of the atlas still loads.
    for (size_t i = 0; i < sprites.size(); ++i) {
        const auto s = sprites[i];
        auto sp = std::make_unique<Sprite>();
        float x = 0, y = 0, sw = 0, sh = 0;
        auto border = s["border"];
        bool ok = s.Object(kRequired) && s["id"].Text(sp->name, kRequired) && s["x"].Number(x, 0, HUGE_VAL) &&
                  s["y"].Number(y, 0, HUGE_VAL) && s["w"].Number(sw, 0, HUGE_VAL) && s["h"].Number(sh, 0, HUGE_VAL) &&
                  border.List(4, 4, "expected four borders: left, bottom, right, top");
        for (size_t k = 0; ok && k < border.size(); ++k) ok = border[k].Number(sp->border[k], 0, HUGE_VAL);
        if (!ok) continue;
        sp->texturePath = tex;
        // Pixels become fractions of the atlas: x = 256 and w = 128 in a width of 1024 give 0.25
        // to 0.375.
        sp->uvMin = {x / w, y / h};
        sp->uvMax = {(x + sw) / w, (y + sh) / h};
        sp->size = {sw, sh};
        // The first definition is kept, so the order in which atlases load decides between
        // duplicates.
        if (S().sprites.count(sp->name))
            Debug::LogWarning("sprite " + sp->name + " is defined twice");
        else
            S().sprites[sp->name] = std::move(sp);
    }
    if (!file.ok()) Debug::LogError("atlas " + file.error() + " (and any later damaged sprite) left out");
}
}  // namespace

void Assets::Init(Platform* platform, const std::string& root) {
    S().platform = platform;
    S().root = root;
}

void Assets::Shutdown() {
    auto& s = S();
    // Textures are released while their ids are still known. Sprite and clip pointers obtained
    // earlier are invalid once the maps are cleared.
    if (s.platform)
        for (auto& [path, id] : s.textures)
            if (id != kNoTexture) s.platform->UnloadTexture(id);
    s.textures.clear();
    s.sprites.clear();
    s.fonts.clear();
    s.clips.clear();
    s.reported.clear();
}

const std::string& Assets::Root() { return S().root; }
Platform* Assets::GetPlatform() { return S().platform; }

void Assets::LoadCatalog() {
    fs::path root(S().root);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        Debug::LogError("asset folder not found: " + S().root);
        return;
    }
    std::vector<fs::path> atlases;
    for (auto& e : fs::directory_iterator(root / "atlas", ec))
        if (e.path().extension() == ".json") atlases.push_back(e.path());
    // Directory order is unspecified; sorting makes the same atlas win a duplicate name on every
    // run.
    std::sort(atlases.begin(), atlases.end());
    for (auto& p : atlases) LoadAtlasFile(p);
    // Comes after the atlases, so an atlas sprite keeps its name against a loose image.
    AddFolderTextures();
}

void Assets::AddFolderTextures() {
    std::error_code ec;
    for (auto& e : fs::directory_iterator(fs::path(S().root) / "textures", ec)) {
        if (e.path().extension() != ".png" && e.path().extension() != ".jpg") continue;
        auto sp = std::make_unique<Sprite>();
        sp->name = e.path().stem().string();
        sp->texturePath = "textures/" + e.path().filename().string();
        sp->size = {1920, 1080};  // full-screen art is drawn at canvas size whatever its pixel size
        // emplace does nothing when the name is taken.
        S().sprites.emplace(sp->name, std::move(sp));
    }
}

const Sprite* Assets::GetSprite(const std::string& name) {
    auto it = S().sprites.find(name);
    if (it != S().sprites.end()) return it->second.get();
    // An empty name returns null without a warning.
    if (!name.empty()) ReportOnce("sprite not found: " + name);
    return nullptr;
}

bool Assets::HasSprite(const std::string& name) { return S().sprites.count(name) > 0; }

std::vector<std::string> Assets::SpriteNames() {
    std::vector<std::string> out;
    for (auto& [n, s] : S().sprites) out.push_back(n);
    return out;
}

// Takes ownership and replaces any sprite of the same name, unlike atlas loading; pointers to the
// replaced sprite become invalid.
const Sprite* Assets::AddSprite(Sprite sprite) {
    auto sp = std::make_unique<Sprite>(std::move(sprite));
    auto* raw = sp.get();
    S().sprites[raw->name] = std::move(sp);
    return raw;
}

// The pointer must still be alive, since its name is read for the look-up. Only the very object in
// the catalogue is removed, not a copy or a successor with the same name.
void Assets::RemoveSprite(const Sprite* sprite) {
    auto& s = S();
    if (!sprite) return;
    auto it = s.sprites.find(sprite->name);
    if (it == s.sprites.end() || it->second.get() != sprite) return;
    // Copied because erasing the entry destroys the sprite.
    const std::string path = sprite->texturePath;
    s.sprites.erase(it);
    // The texture stays loaded while another sprite still draws from it.
    for (auto& [name, other] : s.sprites)
        if (other->texturePath == path) return;
    auto tex = s.textures.find(path);
    if (tex == s.textures.end()) return;
    if (tex->second != kNoTexture && s.platform) s.platform->UnloadTexture(tex->second);
    // Forgetting the id lets a later sprite with this path load the file afresh.
    s.textures.erase(tex);
}

namespace {
std::string TextureFile(const std::string& texturePath) {
    return fs::path(texturePath).is_absolute() ? texturePath : (fs::path(S().root) / texturePath).string();
}
}  // namespace

std::vector<std::string> Assets::TexturePaths() {
    std::vector<std::string> out;
    for (auto& [n, s] : S().sprites)
        if (!s->texturePath.empty()) out.push_back(TextureFile(s->texturePath));
    // unique drops only neighbouring duplicates, so the list must be sorted first; an atlas shared
    // by many sprites is then listed once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    std::error_code ec;
    std::erase_if(out, [&](const std::string& path) { return !fs::exists(path, ec); });
    return out;
}

TextureId Assets::TextureOf(const Sprite* sprite) {
    if (!sprite || !S().platform) return kNoTexture;
    auto it = S().textures.find(sprite->texturePath);
    if (it != S().textures.end()) return it->second;
    const std::string path = TextureFile(sprite->texturePath);
    TextureId id = S().platform->LoadTexture(path);
    if (id == kNoTexture) ReportOnce("texture not loaded: " + path);
    // Stored even when loading failed, so a missing file is not tried again at each call.
    S().textures[sprite->texturePath] = id;
    return id;
}

ClipId Assets::Load(AudioClip* clip) {
    if (!clip) return -1;
    // Without a platform the clip stays untried, so a call after Init can still load it.
    if (!clip->tried && S().platform) {
        clip->tried = true;
        clip->id = S().platform->LoadClip(clip->path, clip->music);
        if (clip->id < 0) ReportOnce("sound not loaded: " + clip->path);
    }
    return clip->id;
}

FontId Assets::Font(const std::string& name) {
    auto it = S().fonts.find(name);
    if (it != S().fonts.end()) return it->second;
    FontId id = -1;
    if (S().platform) id = S().platform->LoadFont((fs::path(S().root) / "fonts" / (name + ".ttf")).string());
    if (id < 0) ReportOnce("font not loaded: " + name);
    // A missing platform also stores -1 here, so Init has to precede the first request for a font.
    S().fonts[name] = id;
    return id;
}

namespace {
// The name "click" with music false gives audio/sfx/click.ogg under the root.
fs::path ClipFile(const std::string& name, bool music) {
    return fs::path(S().root) / "audio" / (music ? "music" : "sfx") / (name + ".ogg");
}
}  // namespace

// Looks at the disk each time and logs nothing, so it suits probing for optional sounds.
bool Assets::HasClip(const std::string& name, bool music) {
    std::error_code ec;
    return fs::exists(ClipFile(name, music), ec);
}

// Only finds the file and records it; the audio itself is loaded when the clip is passed to Load.
AudioClip* Assets::Clip(const std::string& name, bool music) {
    // The prefix keeps a music track and an effect of the same name apart.
    std::string key = (music ? "music/" : "sfx/") + name;
    auto it = S().clips.find(key);
    if (it != S().clips.end()) return it->second.get();
    fs::path p = ClipFile(name, music);
    std::error_code ec;
    if (!fs::exists(p, ec)) {
        ReportOnce("sound not found: " + p.string());
        // The null entry answers later requests without another look at the disk.
        S().clips[key] = nullptr;
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->name = name;
    clip->path = p.string();
    clip->music = music;
    auto* raw = clip.get();
    S().clips[key] = std::move(clip);
    return raw;
}

}  // namespace q
