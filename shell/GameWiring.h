#pragma once
#include <string>

namespace q {

class Engine;

// Connects the engine's systems (input dispatch, drawing, tweens, animators, particles, the service
// stand-ins) to the frame loop, points the stand-ins at the data folder and installs their panels.
void WireEngine(Engine& engine, const std::string& dataDir);

}  // namespace q
