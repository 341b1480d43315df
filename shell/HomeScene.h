#pragma once
// The home scene: top bar, game tiles, the hub's popups and the lucky wheel.

namespace q {

void BuildHomeScene();

}  // namespace q
