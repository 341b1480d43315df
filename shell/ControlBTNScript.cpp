/*
 * Opens a web link when the pointer is released over the button. Awake hooks into the object's
 * PointerHandler, adding one if needed; OnPointerUp finds the address label among the parent's
 * children, and OpenLink passes on only what IsWebAddress accepts.
 */
#include "shell/ControlBTNScript.h"

#include <cctype>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Text.h"

namespace q {

void ControlBTNScript::Awake() {
    auto* handler = gameObject->GetComponent<PointerHandler>();
    if (!handler) handler = gameObject->AddComponent<PointerHandler>();
    handler->onPointerDown.Add([this](Vector2 p) { OnPointerDown(p); });
    handler->onPointerUp.Add([this](Vector2 p) { OnPointerUp(p); });
}

void ControlBTNScript::OnPointerDown(Vector2) {}

void ControlBTNScript::OnPointerUp(Vector2 position) {
    // Only a release over the button counts.
    GameObject* hit = EventSystem::Raycast(position);
    // A hit on something inside the button counts as well; a press dragged away and released
    // elsewhere opens nothing.
    if (!hit || (hit != gameObject && !hit->IsDescendantOf(gameObject))) return;
    GameObject* parent = gameObject->parent();
    if (!parent || parent->children().size() < 3) {
        Debug::LogWarning("link button " + gameObject->name + ": no address label beside it");
        return;
    }
    auto* label = parent->children()[2]->GetComponent<Text>();
    if (!label) {
        Debug::LogWarning("link button " + gameObject->name + ": no address label beside it");
        return;
    }
    OpenLink(label->text);
}

bool ControlBTNScript::IsWebAddress(const std::string& address) {
    std::string lower;
    for (char c : address.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t rest = lower.rfind("https://", 0) == 0 ? 8 : lower.rfind("http://", 0) == 0 ? 7 : 0;
    if (rest == 0 || address.size() <= rest) return false;
    // A host must follow, and nothing that a shell or the browser would read as more than one address.
    char first = address[rest];
    if (first == '/' || first == '?' || first == '#' || first == '@') return false;
    // Compared as unsigned, so bytes above 127 are not mistaken for control characters where char
    // is signed.
    for (char c : address)
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\'' || c == '\\' || c == '`') return false;
    return true;
}

bool ControlBTNScript::OpenLink(const std::string& address) {
    if (!IsWebAddress(address)) {
        Debug::LogWarning("link refused (only http and https addresses open): \"" + address + "\"");
        return false;
    }
    if (opener)
        opener(address);
    else if (auto* platform = Assets::GetPlatform())
        platform->OpenURL(address);
    return true;
}

}  // namespace q
