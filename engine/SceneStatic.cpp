#include "engine/SceneStatic.h"

#include <algorithm>
#include <vector>

namespace q::scene_static_detail {
namespace {
// Built on first use: scene statics are constructed during static initialisation, in any order.
std::vector<Registered*>& All() {
    static auto* all = new std::vector<Registered*>;  // never freed: statics deregister during exit
    return *all;
}
}  // namespace

Registered::Registered(Lifetime lifetime) : lifetime_(lifetime) { All().push_back(this); }
Registered::~Registered() { std::erase(All(), this); }

void ResetAll(bool processStaticsToo) {
    for (Registered* r : All())
        if (processStaticsToo || r->lifetime_ == Lifetime::scene) r->ResetToInitial();
}

}  // namespace q::scene_static_detail
