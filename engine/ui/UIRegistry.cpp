#include "engine/ui/UIRegistry.h"

#include <unordered_map>

namespace q {
namespace {
// Never destroyed: objects that live until exit unregister after static destruction has begun.
std::unordered_map<const GameObject*, UINode>& Nodes() {
    static auto* nodes = new std::unordered_map<const GameObject*, UINode>;
    return *nodes;
}
}  // namespace

const UINode* UIRegistry::Find(const GameObject* obj) {
    auto& n = Nodes();
    if (n.empty()) return nullptr;
    auto it = n.find(obj);
    return it == n.end() ? nullptr : &it->second;
}

UINode& UIRegistry::Get(const GameObject* obj) { return Nodes()[obj]; }

void UIRegistry::Release(const GameObject* obj) {
    auto it = Nodes().find(obj);
    if (it != Nodes().end() && it->second.Empty()) Nodes().erase(it);
}

}  // namespace q
