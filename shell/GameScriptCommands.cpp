/*
 * Gives test scripts commands that check or set the game's state: wallet, achievements, analytics,
 * mute, and whether panels have come to rest. Each handler returns Ok, or Failed with its usage or
 * with what was wanted and what was found. Two cursors carry state between commands, so a report
 * or event already consumed does not satisfy a later check. RegisterGameScriptCommands resets both
 * and ties the names to the handlers.
 */
#include "shell/GameScriptCommands.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "audio/MusicController.h"
#include "audio/SoundController.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/script/ScriptRunner.h"
#include "engine/tween/Tween.h"
#include "kit/DataManager.h"
#include "sdk/AnalyticsSdk.h"
#include "sdk/GamesServices.h"
#include "shell/LevelManager.h"

namespace q {
namespace {
using R = ScriptRunner::Result;
using Line = ScriptRunner::Line;

// An index into GamesServices::Reports(); the reports before it have been consumed by an earlier
// check.
size_t g_achievementCursor = 0;
// A running count over all events sent, not a list index; EventIndexOf turns it into a position in
// the present list.
uint64_t g_analyticsCursor = 0;  // events sent before it were matched

bool ParseInt(const std::string& s, long long& out) {
    // Needed because strtoll on an empty string stops at its terminator, which the last test would
    // accept as a valid 0. Text such as "12x" fails that test.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return end && *end == 0;
}

std::string Coins() { return DataManager::Instance ? std::to_string(DataManager::Instance->Coins()) : "no wallet"; }

R ExpectCoins(ScriptRunner&, const Line& l) {
    long long n = 0;
    if (l.args.empty() || !ParseInt(l.args[0], n)) return R::Failed("expect-coins N");
    if (DataManager::Instance && DataManager::Instance->Coins() == n) return R::Ok();
    return R::Failed("coins " + l.args[0] + ", got " + Coins());
}

R ExpectCoinsRange(ScriptRunner&, const Line& l) {
    long long lo = 0, hi = 0;
    if (l.args.size() < 2 || !ParseInt(l.args[0], lo) || !ParseInt(l.args[1], hi))
        return R::Failed("expect-coins-range MIN MAX");
    // Both ends count as inside the range.
    if (DataManager::Instance && DataManager::Instance->Coins() >= lo && DataManager::Instance->Coins() <= hi)
        return R::Ok();
    return R::Failed("coins in " + l.args[0] + ".." + l.args[1] + ", got " + Coins());
}

R SetCoins(ScriptRunner&, const Line& l) {
    long long n = 0;
    if (l.args.empty() || !ParseInt(l.args[0], n) || n < INT32_MIN || n > INT32_MAX) return R::Failed("set-coins N");
    if (!DataManager::Instance) return R::Failed("a wallet, got none");
    // Through the wallet, as a game would: one change of the difference.
    auto* dm = DataManager::Instance;
    // With 300 coins in the wallet, "set-coins 1000" adds 700; with 1500 it adds -500. The range
    // check above keeps n within what an int balance can hold.
    dm->AddCoins(static_cast<int>(static_cast<long long>(n) - dm->Coins()));
    return R::Ok();
}

// Looks for the id among the reports since the last achievement check. Found or not, all of them
// are then consumed, so two achievements reported together cannot be checked by two commands in a
// row.
R ExpectAchievement(ScriptRunner&, const Line& l) {
    auto& all = GamesServices::Reports();
    std::string got;
    // Gathered before the search so that a failure can list every new report.
    for (size_t i = g_achievementCursor; i < all.size(); ++i) got += (got.empty() ? "" : " ") + all[i].id;
    for (size_t i = g_achievementCursor; i < all.size(); ++i) {
        // Compared with the whole rest of the line, so an id may contain spaces.
        if (all[i].id == l.rest) {
            g_achievementCursor = all.size();
            return R::Ok();
        }
    }
    g_achievementCursor = all.size();
    return R::Failed("achievement " + l.rest + ", got [" + got + "]");
}

// Shares the cursor with ExpectAchievement: only reports since the last check of either kind
// count, and these are consumed even on failure.
R ExpectNoAchievement(ScriptRunner&, const Line&) {
    auto& all = GamesServices::Reports();
    std::string got;
    for (size_t i = g_achievementCursor; i < all.size(); ++i) got += (got.empty() ? "" : " ") + all[i].id;
    g_achievementCursor = all.size();
    if (got.empty()) return R::Ok();
    return R::Failed("no achievement, got [" + got + "]");
}

// Consumes events up to and including the match, so later ones remain for the next command; those
// skipped before it are gone. A failure leaves the cursor alone, so the same events can be
// searched again.
R ExpectAnalytics(ScriptRunner&, const Line& l) {
    if (l.args.empty()) return R::Failed("expect-analytics EVENT [VALUE]");
    auto& all = AnalyticsSdk::Events();
    bool wantValue = l.args.size() > 1;
    double value = wantValue ? std::atof(l.args[1].c_str()) : 0;
    const size_t from = AnalyticsSdk::EventIndexOf(g_analyticsCursor);
    for (size_t i = from; i < all.size(); ++i) {
        auto& e = all[i];
        if (e.name != l.args[0] && e.type != l.args[0]) continue;
        // When a value is asked for, an event without one does not match, and the numbers must be
        // exactly equal.
        if (wantValue && (!e.value || *e.value != value)) continue;
        // With 12 events sent, 10 still listed and a match at index 3, this gives 12 - 6 = 6: the
        // six events up to the match are done.
        g_analyticsCursor = AnalyticsSdk::TotalEvents() - (all.size() - i - 1);
        return R::Ok();
    }
    std::string got;
    for (size_t i = from; i < all.size(); ++i) got += (got.empty() ? "" : " ") + all[i].json;
    return R::Failed("analytics " + l.rest + ", got [" + got + "]");
}
// expect-mute music|sound on|off: whether that player is muted now.
R ExpectMute(ScriptRunner&, const Line& l) {
    if (l.args.size() < 2 || (l.args[0] != "music" && l.args[0] != "sound") ||
        (l.args[1] != "on" && l.args[1] != "off"))
        return R::Failed("expect-mute music|sound on|off");
    AudioSource* src = l.args[0] == "music" ? (MusicController::Music ? MusicController::Music->audiosource : nullptr)
                                            : (SoundController::Sound ? SoundController::Sound->audiosource : nullptr);
    if (!src) return R::Failed("a " + l.args[0] + " player, got none");
    bool want = l.args[1] == "on";
    if (src->mute() == want) return R::Ok();
    return R::Failed(l.args[0] + " muted " + l.args[1] + ", got " + (src->mute() ? "on" : "off"));
}
// settled NAME: a panel that slides, grows or fades in and out has arrived, or has gone: no tween or clip
// moves it or the panels holding it any more.
R Settled(ScriptRunner& sr, const Line& l) {
    std::string why;
    GameObject* obj = sr.Resolve(l.rest, why);
    if (!obj) return R::Failed(why);
    // Climbs to the root because a moving parent carries the panel with it. An animator that is
    // disabled or on an inactive object does not count as moving, so a hidden panel can be
    // settled, but a tween counts regardless.
    for (GameObject* o = obj; o; o = o->parent()) {
        const Animator* anim = o->GetComponent<Animator>();
        if (Tweens::IsTweening(o) || (anim && anim->enabled() && o->activeInHierarchy() && anim->IsPlaying()))
            return R::Failed(l.rest + " settled, got " + (o == obj ? "it" : o->name) + " still moving");
    }
    return R::Ok();
}
// home-open: the home scene's entry curtain has lifted all the way and the screen below takes presses.
R HomeOpen(ScriptRunner&, const Line&) {
    auto* level = World::FindObjectOfType<LevelManager>();
    if (!level) return R::Failed("the home screen open, got no home scene");
    // The checks run from the overlay to the curtain's state, so the failure names the first
    // obstacle; the null test must precede IsInState.
    if (level->bgOverlay && level->bgOverlay->activeSelf()) return R::Failed("the home screen open, got it covered");
    if (!level->animconvert) return R::Failed("the home screen open, got the scene still starting");
    if (!level->animconvert->IsInState("Open")) return R::Failed("the home screen open, got the curtain still moving");
    return R::Ok();
}
}  // namespace

void RegisterGameScriptCommands() {
    // Starting again from zero makes whatever the two lists already hold count as new.
    g_achievementCursor = g_analyticsCursor = 0;
    ScriptRunner::AddCommand("expect-coins", ExpectCoins, false);
    ScriptRunner::AddCommand("expect-coins-range", ExpectCoinsRange, false);
    // The one command here that changes the game, and the one registered with true; the checks
    // pass false.
    ScriptRunner::AddCommand("set-coins", SetCoins, true);
    ScriptRunner::AddCommand("expect-achievement", ExpectAchievement, false);
    ScriptRunner::AddCommand("expect-no-achievement", ExpectNoAchievement, false);
    ScriptRunner::AddCommand("expect-analytics", ExpectAnalytics, false);
    ScriptRunner::AddCommand("expect-mute", ExpectMute, false);
    ScriptRunner::AddCondition("settled", Settled);
    ScriptRunner::AddCondition("home-open", HomeOpen);
}

}  // namespace q
