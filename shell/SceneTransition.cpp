#include "shell/SceneTransition.h"

#include "engine/Transform.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RaycastArea.h"
#include "kit/UiKit.h"
#include "shell/LevelManager.h"

namespace q {
namespace {
// The cover: the night sky with the logo, faded in to cover and faded out (the logo growing) to uncover.
std::shared_ptr<AnimationClip> CoverClip(const char* name, float length, float from, float to, float logoFrom,
                                         float logoTo, Ease ease) {
    auto clip = std::make_shared<AnimationClip>(name, length, false);
    clip->AddTrack("Panel", AnimProperty::Active, {{0, 1}, {length, to > 0.5f ? 1.f : 0.f}});
    clip->AddTrack("Panel", AnimProperty::GroupAlpha, {{0, from, Ease::OutQuad}, {length, to}});
    clip->AddTrack("Panel/Logo", AnimProperty::Scale, {{0, logoFrom, ease}, {length, logoTo}});
    return clip;
}
}  // namespace

void BuildSceneTransition(GameObject* root, LevelManager* level) {
    auto* curtain = ui::Fill(root, "Curtain");
    auto* panel = ui::Fill(curtain, "Panel");
    panel->AddComponent<CanvasGroup>();
    auto* sky = ui::FillPicture(panel, "Sky", "bg_home");
    sky->raycastTarget = true;  // nothing under the cover can be pressed
    sky->coversScreen = true;
    ui::FillPicture(panel, "Shade", "blocker", {0.02f, 0.04f, 0.12f, 0.55f})->coversScreen = true;
    ui::Picture(panel, "Glow", "sunburst", ui::kCenter, {0, 0}, {900, 900})->color = {1, 0.85f, 0.4f, 0.35f};
    ui::Picture(panel, "Logo", "logo", ui::kCenter, {0, 0}, {760, 226})->preserveAspect = true;

    auto* anim = curtain->AddComponent<Animator>();
    anim->AddState("Covered", CoverClip("Covered", 0.01f, 1, 1, 1, 1, Ease::Linear));
    anim->AddState("Cover", CoverClip("Cover", 0.35f, 0, 1, 0.85f, 1, Ease::OutBack));
    anim->AddState("Uncover", CoverClip("Uncover", 0.5f, 1, 0, 1, 1.25f, Ease::OutQuad));
    anim->AddState("Open", nullptr);
    // The home scene opens covered (the first frame is the logo), so "First" only covers an open screen;
    // on a covered one it is taken and nothing moves.
    anim->SetDefaultState("Covered");
    anim->AddTransition("Covered", "Covered").OnTrigger("First");
    anim->AddTransition("Open", "Cover").OnTrigger("First");
    anim->AddTransition("Uncover", "Cover").OnTrigger("First");
    anim->AddTransition("", "Uncover").OnTrigger("Out");
    anim->AddTransition("Uncover", "Open").AtExitTime();

    // While the transition plays nothing below it takes input.
    auto* overlay = ui::Fill(root, "bgOverlay");
    overlay->AddComponent<RaycastArea>();
    overlay->SetActive(false);
    level->bgOverlay = overlay;
}

}  // namespace q
