#include "services/Services.h"

#include "audio/ButtonActionController.h"
#include "audio/MusicController.h"
#include "audio/SoundController.h"
#include "engine/AudioSource.h"
#include "kit/DataManager.h"
#include "services/AnalyticsManager.h"
#include "services/CoinTransfer.h"
#include "services/LeaderboardController.h"
#include "services/TimeManager.h"

namespace q {

void CreateServices() {
    AnalyticsManager::ReportSessionMovesAndRounds();
    // Each service sits on a root of its own: surviving scene changes is a property of a root.
    GameObject::Create("DataManager", nullptr, false)->AddComponent<DataManager>();

    auto* soundObj = GameObject::Create("SoundController", nullptr, false);
    if (auto* sound = soundObj->AddComponent<SoundController>(); SoundController::Sound == sound) {
        sound->audiosource = soundObj->AddComponent<AudioSource>();
        sound->LoadClips();
    }

    auto* musicObj = GameObject::Create("MusicController", nullptr, false);
    if (auto* music = musicObj->AddComponent<MusicController>(); MusicController::Music == music) {
        music->audiosource = musicObj->AddComponent<AudioSource>();
        music->audiosource->loop = true;
        music->audiosource->volume = 0.7f;
        music->LoadClips();
    }

    GameObject::Create("ButtonActionController", nullptr, false)->AddComponent<ButtonActionController>();
    GameObject::Create("LeaderboardController", nullptr, false)->AddComponent<LeaderboardController>();
    GameObject::Create("TimeManager", nullptr, false)->AddComponent<TimeManager>();
    GameObject::Create("CoinTransfer", nullptr, false)->AddComponent<CoinTransfer>();
}

void CreateSceneServices() { GameObject::Create("AnalyticsManager", nullptr, false)->AddComponent<AnalyticsManager>(); }

}  // namespace q
