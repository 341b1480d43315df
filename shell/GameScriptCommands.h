#pragma once

namespace q {

// Script commands that look at the game's services: coins, achievements, analytics.
void RegisterGameScriptCommands();

}  // namespace q
