#pragma once
// The runtime asset folder: sprites from texture atlases (and full-screen textures), fonts, audio clips.
// Atlases are read when the game starts; their textures load on first use.
#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Math.h"
#include "engine/Platform.h"

namespace q {

struct Sprite {
    std::string name;
    std::string texturePath;         // file in the asset folder
    Vector2 uvMin{0, 0};             // top left, v down
    Vector2 uvMax{1, 1};             // bottom right
    Vector2 size{0, 0};              // pixels
    float border[4] = {0, 0, 0, 0};  // 9-slice borders in pixels: left, bottom, right, top
    bool sliced() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

struct AudioClip {
    std::string name;
    std::string path;
    bool music = false;
    SoundBus bus = SoundBus::Effect;  // effects only
    ClipId id = -1;                   // loaded on first use
    bool tried = false;               // a load was attempted
};

class Assets {
public:
    static void Init(Platform* platform, const std::string& root);
    static void Shutdown();
    static const std::string& Root();
    static Platform* GetPlatform();

    // Reads atlas/*.json and textures/*.{png,jpg} of the asset folder. Missing files are logged, never fatal.
    static void LoadCatalog();
    // Adds the full-screen textures that arrived in textures/ since (a browser package mounted).
    static void AddFolderTextures();
    // A sprite by id; nullptr (logged once per id) when there is none.
    static const Sprite* GetSprite(const std::string& name);
    static bool HasSprite(const std::string& name);
    static std::vector<std::string> SpriteNames();
    // The file of every picture the catalogue holds that is in the folder, as the platform is asked to load it
    // (in the browser a game's pictures arrive with its package).
    static std::vector<std::string> TexturePaths();
    // Registers a sprite made at run time (e.g. a picture loaded from a file).
    static const Sprite* AddSprite(Sprite sprite);
    // Forgets a sprite made at run time, and frees its texture once no other sprite draws from it. Whatever
    // showed it must be gone by then: the pointer dangles afterwards.
    static void RemoveSprite(const Sprite* sprite);
    // The texture that holds a sprite, loaded on first use.
    static TextureId TextureOf(const Sprite* sprite);

    // "display", "text", "text_bold", "jp": fonts/<name>.ttf.
    static FontId Font(const std::string& name);

    // audio/sfx/<name>.ogg or, when `music`, audio/music/<name>.ogg; nullptr when missing (logged once).
    // The sound itself is read on first play (Load), so effects a scene never plays cost no memory.
    static AudioClip* Clip(const std::string& name, bool music = false);
    // Whether the clip's file is in the folder (in the browser a game's music arrives with its package).
    static bool HasClip(const std::string& name, bool music = false);
    static ClipId Load(AudioClip* clip);
};

}  // namespace q
