#pragma once
// The textures the live objects can draw: every image, particle emitter and mesh, shown or hidden,
// persistent or not. A renderer keeps these and decodes them ahead of their first draw; what no live
// object names may go.
#include <vector>

#include "engine/DrawList.h"

namespace q {

// Each texture once. Resolving a texture loads it (on first use), so this also asks for the ones not yet
// read.
std::vector<TextureId> TexturesTheSceneUses();

}  // namespace q
