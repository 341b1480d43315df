#pragma once

namespace q {

// Makes the advertising stand-in play its adverts in a full-screen panel above every scene: the placement's
// name, a countdown and a close control. While it shows, nothing behind it takes input.
void InstallAdvertPanel();

}  // namespace q
