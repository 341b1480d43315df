#pragma once

namespace q {

// Script commands that steer the advertising stand-in and the device clock: ad-ready, ad-next, expect-ad,
// expect-no-ad, clock-advance.
void RegisterAdScriptCommands();

}  // namespace q
