/*
 * Walks the live hierarchy from its roots, gathers the sprites and materials that can be drawn,
 * and turns them into a sorted list of distinct texture ids.
 */
#include "engine/SceneTextures.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"

namespace q {

std::vector<TextureId> TexturesTheSceneUses() {
    std::vector<TextureId> out;
    std::vector<Image*> images;
    std::vector<ParticleSystem*> emitters;
    std::vector<MeshRenderer*> meshes;
    for (auto& root : World::Roots()) {
        if (root->destroyed()) continue;
        root->GetComponentsInChildren<Image>(images, true);
        root->GetComponentsInChildren<ParticleSystem>(emitters, true);
        root->GetComponentsInChildren<MeshRenderer>(meshes, true);
    }
    for (Image* i : images)
        if (i->sprite()) out.push_back(Assets::TextureOf(i->sprite()));
    for (ParticleSystem* p : emitters)
        if (p->sprite()) out.push_back(Assets::TextureOf(p->sprite()));
    for (MeshRenderer* m : meshes)
        for (auto& mat : m->materials)
            if (mat) out.push_back(mat->texture());
    // Sorting puts equal ids side by side, which unique needs: 5, 2, 5 becomes 2, 5.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    // At most one kNoTexture is left by now; testing just the front relies on it ordering before
    // the real ids.
    if (!out.empty() && out.front() == kNoTexture) out.erase(out.begin());
    return out;
}

}  // namespace q
