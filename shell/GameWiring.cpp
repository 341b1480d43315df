/*
 * Hooks input, drawing and the ticking systems into the given engine, then starts the services
 * that keep their files under the data folder, the analytics log among them.
 */
#include "shell/GameWiring.h"

#include <filesystem>

#include "engine/Engine.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/EventSystem.h"
#include "sdk/AnalyticsSdk.h"
#include "sdk/OnlineService.h"
#include "sdk/SdkQueue.h"
#include "sdk/StandInPanels.h"
#include "services/HomeRewardControls.h"

namespace q {

void WireEngine(Engine& engine, const std::string& dataDir) {
    engine.SetInputHandler(EventSystem::Process);
    engine.SetDrawListBuilder(SceneRenderer::Build);
    engine.AddSystem({"services", [](float, float) { SdkQueue::Tick(); }, [] { return SdkQueue::Busy(); }});
    engine.AddSystem({"online", [](float, float) { OnlineService::Tick(); }, [] { return OnlineService::Busy(); }});
    engine.AddAnimationSystems();
    // Registered without a tick function: this entry only answers whether some UI element is still
    // animating.
    engine.AddSystem({"ui", nullptr, [] { return EventSystem::AnyAnimating(); }});
    AnalyticsSdk::Init((std::filesystem::path(dataDir) / "analytics.jsonl").string());
    WireRewardServices(dataDir);
    InstallStandInPanels();
}

}  // namespace q
