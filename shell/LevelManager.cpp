/*
 * Runs the home screen's arrival and then routes its buttons. Start turns the balance into a tier,
 * reports it, and launches a coroutine that covers the screen, waits and uncovers it. The game
 * entries start the analytics timer and their music before they load a scene, and the next arrival
 * ends that timer. Music, sound and analytics are reached through shared instances, and each is
 * skipped when absent.
 */
#include "shell/LevelManager.h"

#include <cstdint>

#include "audio/MusicController.h"
#include "audio/SoundController.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/anim/Animator.h"
#include "kit/DataManager.h"
#include "sdk/GamesServices.h"
#include "services/AnalyticsManager.h"
#include "services/LeaderboardController.h"

namespace q {

// The first matching row wins and its position plus one is the tier. 12000 coins give 2 when
// signed in and 0 when not, while 600000 give 5 either way because the last row needs no sign-in.
int LevelManager::AchievementTier(int coins, bool signedIn) {
    struct Row {
        int low, high;
        bool needsSignIn;
    };
    static const Row rows[] = {{1000, 9999, true},
                               {10000, 14999, true},
                               {15000, 49999, true},
                               {50000, 499999, true},
                               {500000, INT32_MAX, false}};
    for (int i = 0; i < 5; ++i)
        if (coins >= rows[i].low && coins <= rows[i].high && (!rows[i].needsSignIn || signedIn)) return i + 1;
    return 0;
}

void LevelManager::Start() {
    int coins = DataManager::Instance ? DataManager::Instance->Coins() : 0;
    int tier = AchievementTier(coins, LeaderboardController::checkSignIn == 1);
    if (tier > 0) GamesServices::ReportProgress(LeaderboardController::AchievementId(tier), 100.0, [](bool) {});
    // Has to be found before the coroutine starts, which fires the animator's triggers.
    animconvert = gameObject->GetComponentInChildren<Animator>(true);
    StartRoutine(InLoadScene());
}

Routine LevelManager::InLoadScene() {
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->EndGameTimer();
    if (animconvert) animconvert->SetTrigger("First");
    // Stays on through the one-second wait and goes off only after "Out" has been triggered.
    if (bgOverlay) bgOverlay->SetActive(true);
    if (SoundController::Sound) SoundController::Sound->Out();
    co_await Wait::Seconds(1);
    if (animconvert) animconvert->SetTrigger("Out");
    if (SoundController::Sound) SoundController::Sound->In();
    if (MusicController::Music) MusicController::Music->BG_Home();
    if (bgOverlay) bgOverlay->SetActive(false);
}

namespace {
void StartGameTimer() {
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->StartGameTimer();
}
void Click() {
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
}
MusicController* Music() { return MusicController::Music; }
}  // namespace

void LevelManager::VideoPokerScene() {
    StartGameTimer();
    if (Music()) Music()->BG_VideoPoker();
    Click();
    SceneManager::LoadScene("JackOrBetter");
    Debug::Log("VideoPoker Scene");
}

void LevelManager::BlackJackScene() {
    StartGameTimer();
    if (Music()) Music()->BG_BlackJack();
    Click();
    SceneManager::LoadScene("Blackjack");
}

// Loads no scene and starts no timer; both wait until a machine is picked in the popup, through
// Slot_scene1 or Slot_scene2.
void LevelManager::SlotMachineScene() {
    if (Music()) Music()->BG_SlotMachine();
    Click();
    if (newpopup) newpopup->SetActive(true);
}

void LevelManager::Slot_scene1() {
    StartGameTimer();
    if (Music()) Music()->BG_SlotMachine();
    Click();
    SceneManager::LoadScene("SlotMachine");
    Debug::Log("SlotMachine Scene");
}

void LevelManager::Slot_scene2() {
    StartGameTimer();
    if (Music()) Music()->BG_SlotMachine();
    Click();
    SceneManager::LoadScene("SlotMachine2");
    Debug::Log("SlotMachine Scene2");
}

void LevelManager::HomeScene() {
    if (Music()) Music()->BG_Home();
    Click();
    SceneManager::LoadScene("HomeScene");
}

}  // namespace q
