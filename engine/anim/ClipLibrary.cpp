/*
 * Keeps one table of animation clips, built in code on first use, and hands them out by name as
 * shared pointers to const, so many animators can play the same clip. The Add functions set an
 * object's starting scale where it matters, attach an Animator and give it two states whose clips
 * come from that table. None of them plays a state or sets a default one, so starting the
 * animation is left to the caller.
 */
#include "engine/anim/ClipLibrary.h"

#include <map>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"

namespace q {
namespace {

using ClipMap = std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>;

const ClipMap& Clips() {
    static const ClipMap clips = [] {
        ClipMap m;
        // std::move is only a cast here, so c still holds the clip when its name is read. A second
        // clip with the same name would be dropped, since emplace keeps the first.
        auto add = [&m](std::shared_ptr<AnimationClip> c) { m.emplace(c->name(), std::move(c)); };

        auto zoomOut = std::make_shared<AnimationClip>("zoom out", 0.3f, false);
        zoomOut->AddTrack("", AnimProperty::Active, {{0, 1}});
        zoomOut->AddTrack("", AnimProperty::Scale, {{0, 0, Ease::OutBack}, {0.3f, 1}});
        add(zoomOut);

        auto zoomIn = std::make_shared<AnimationClip>("zoom in", 0.25f, false);
        zoomIn->AddTrack("", AnimProperty::Scale, {{0, 1, Ease::InQuad}, {0.25f, 0}});
        add(zoomIn);

        auto blink = std::make_shared<AnimationClip>("blink", 0.8f, true);
        // The last key repeats the first value, so the loop restarts without a jump: 1, down to
        // 0.25 at 0.4 s, back to 1 at 0.8 s.
        blink->AddTrack("", AnimProperty::Alpha, {{0, 1, Ease::InOutSine}, {0.4f, 0.25f, Ease::InOutSine}, {0.8f, 1}});
        add(blink);

        auto idle = std::make_shared<AnimationClip>("idle", 0, false);
        idle->AddTrack("", AnimProperty::Alpha, {{0, 1}});
        add(idle);

        auto downUp = std::make_shared<AnimationClip>("down up", 0.25f, false);
        downUp->AddTrack("", AnimProperty::ScaleY, {{0, 0, Ease::OutCubic}, {0.25f, 1}});
        add(downUp);

        auto upDown = std::make_shared<AnimationClip>("up down", 0.2f, false);
        upDown->AddTrack("", AnimProperty::ScaleY, {{0, 1, Ease::InCubic}, {0.2f, 0}});
        add(upDown);
        return m;
    }();
    return clips;
}

}  // namespace

std::shared_ptr<const AnimationClip> ClipLibrary::Get(std::string_view name) {
    auto it = Clips().find(name);
    if (it != Clips().end()) return it->second;
    Debug::LogError("animator: no shared clip \"" + std::string(name) + "\"");
    return nullptr;
}

// In map order, so sorted: "blink" comes first and "zoom out" last.
std::vector<std::string> ClipLibrary::Names() {
    std::vector<std::string> out;
    for (const auto& [name, clip] : Clips()) out.push_back(name);
    return out;
}

Animator* ClipLibrary::AddShowHide(GameObject* obj, bool shown) {
    if (!obj) {
        Debug::LogError("animator: no object for a show/hide animator");
        return nullptr;
    }
    // Matches where the clips end: 1 after "zoom out", 0 after "zoom in".
    float s = shown ? 1.f : 0.f;
    obj->transform->localScale = {s, s, s};
    auto* a = obj->AddComponent<Animator>();
    a->AddState(std::string(kZoomOut), Get(kZoomOut));
    a->AddState(std::string(kZoomIn), Get(kZoomIn));
    return a;
}

Animator* ClipLibrary::AddOpenClose(GameObject* bar, bool open, std::string openState, std::string closeState) {
    if (!bar) {
        Debug::LogError("animator: no object for an open/close animator");
        return nullptr;
    }
    // Only y changes; the bar keeps its x and z scale.
    bar->transform->localScale.y = open ? 1.f : 0.f;
    auto* a = bar->AddComponent<Animator>();
    a->AddState(std::move(openState), Get(kDownUp));
    a->AddState(std::move(closeState), Get(kUpDown));
    return a;
}

Animator* ClipLibrary::AddBlink(GameObject* obj) {
    if (!obj) {
        Debug::LogError("animator: no object for a blink animator");
        return nullptr;
    }
    auto* a = obj->AddComponent<Animator>();
    a->AddState(std::string(kIdle), Get(kIdle));
    a->AddState(std::string(kBlink), Get(kBlink));
    return a;
}

}  // namespace q
