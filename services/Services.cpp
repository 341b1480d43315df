#include "services/Services.h"

#include "audio/ButtonActionController.h"
#include "audio/MusicController.h"
#include "audio/SoundController.h"
#include "engine/AudioSource.h"
#include "kit/DataManager.h"
#include "services/AdManager.h"
#include "services/AnalyticsManager.h"
#include "services/CoinTransfer.h"
#include "services/DailyRewardController.h"
#include "services/DailyRewardController1.h"
#include "services/LeaderboardController.h"
#include "services/TimeManager.h"

namespace q {
namespace {

// A service on a root of its own: surviving scene changes is a property of a root. A copy made while another is
// live has already asked for its own object to go when this returns.
template <class T>
T* Service(const char* name) {
    return GameObject::Create(name, nullptr, false)->AddComponent<T>();
}

}  // namespace

void CreateServices() {
    AnalyticsManager::ReportSessionMovesAndRounds();

    // The wallet first: everything after it may read or pay coins as it wakes.
    Service<DataManager>("DataManager");

    // The sound and the music load their clips once, in the copy that stays.
    if (auto* sound = Service<SoundController>("SoundController"); SoundController::Sound == sound) {
        sound->audiosource = sound->gameObject->AddComponent<AudioSource>();
        sound->LoadClips();
    }
    if (auto* music = Service<MusicController>("MusicController"); MusicController::Music == music) {
        music->audiosource = music->gameObject->AddComponent<AudioSource>();
        music->audiosource->loop = true;
        music->audiosource->volume = 0.7f;
        music->LoadClips();
    }
    Service<ButtonActionController>("ButtonActionController");

    Service<LeaderboardController>("LeaderboardController");
    Service<TimeManager>("TimeManager");
    Service<CoinTransfer>("CoinTransfer");

    // The advert facade and the two reward timers it pays through.
    Service<AdManager>("AdManager");
    Service<DailyRewardController>("DailyRewardController");
    Service<DailyRewardController1>("DailyRewardController1");
}

void CreateSceneServices() { GameObject::Create("AnalyticsManager", nullptr, false)->AddComponent<AnalyticsManager>(); }

}  // namespace q
