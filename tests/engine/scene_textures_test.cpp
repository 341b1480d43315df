// The textures a scene's objects can draw, hidden and persistent ones included, each once.
#include <algorithm>
#include <map>

#include "engine/SceneTextures.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UITestSupport.h"

namespace q {
namespace {

// Gives each texture file its own id.
class TexturePlatform : public test::FakeUIPlatform {
public:
    std::map<std::string, TextureId> ids;
    TextureId LoadTexture(const std::string& path) override {
        // emplace leaves an existing entry alone, so loading a path again returns its first id.
        // The size is read before the insertion, which numbers new files 0, 1, 2 and so on.
        return ids.emplace(path, static_cast<TextureId>(ids.size())).first->second;
    }
};

class SceneTexturesTest : public test::UITest {
protected:
    TexturePlatform textures;
    void SetUp() override {
        UITest::SetUp();
        // Comes after the base set-up so that this platform is the one that loads the textures for
        // the test.
        Assets::Init(&textures, "/nonexistent-assets");
    }
    static const Sprite* In(const std::string& name, const std::string& file) {
        Sprite s;
        s.name = name;
        s.texturePath = file;
        return Assets::AddSprite(s);
    }
    // The key is the asset folder given to Init, a slash and the file name. at() throws for a file
    // that was not loaded, so a missing load fails the test.
    TextureId Id(const std::string& file) { return textures.ids.at("/nonexistent-assets/" + file); }
};

TEST_F(SceneTexturesTest, NamesEveryTextureTheLiveObjectsUseOnce) {
    auto* scene = GameObject::Create("Scene");
    scene->AddComponent<Image>()->SetSprite(In("bg", "bg.jpg"));
    auto* popup = GameObject::Create("Popup", scene);
    popup->AddComponent<Image>()->SetSprite(In("panel", "ui.png"));
    // Panel and button are two sprites in one file, so ui.png must appear once in the result.
    // Their parent is hidden on the next line, after both are in place.
    GameObject::Create("Button", popup)->AddComponent<Image>()->SetSprite(In("button", "ui.png"));
    popup->SetActive(false);
    GameObject::Create("Plain", scene)->AddComponent<Image>();  // a colour rectangle
    GameObject::Create("Sparkles", scene)->AddComponent<ParticleSystem>()->SetSprite(In("star", "fx.png"));
    auto material = std::make_shared<Material>();
    material->SetTexture(In("card", "cards.png"));
    // The same material fills both slots, a second way for one texture to turn up twice.
    GameObject::Create("Card", scene)->AddComponent<MeshRenderer>()->materials = {material, material};
    auto* services = GameObject::Create("Services");
    DontDestroyOnLoad(services);
    services->AddComponent<Image>()->SetSprite(In("wheel", "wheel.png"));

    std::vector<TextureId> uses = TexturesTheSceneUses();
    std::vector<TextureId> expected{Id("bg.jpg"), Id("ui.png"), Id("fx.png"), Id("cards.png"), Id("wheel.png")};
    // The comparison is by position, and the result is expected in rising id order. Sorting keeps
    // the test free of the order in which the files were loaded.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(uses, expected) << "hidden and persistent objects count, a plain rectangle and repeats do not";
}

}  // namespace
}  // namespace q
