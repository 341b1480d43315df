/*
 * Runs adverts one at a time and gives each caller its result through the SDK queue. Show checks
 * readiness, then either uses up a preset result or marks the advert as showing and leaves its end
 * to the presenter or, without one, to a timed job. Both of those routes finish in End, which
 * passes on the stored callback. The functions share one static State, so nothing is ready before
 * Initialize or while an advert is showing.
 */
#include "sdk/AdvertSdk.h"

#include <map>

#include "engine/Settings.h"
#include "sdk/SdkQueue.h"

namespace q {
namespace {
struct State {
    bool initialized = false;
    int initCount = 0;
    std::string gameId;
    std::map<std::string, bool> ready;  // overrides of the settings
    std::optional<AdvertResult> next;
    std::vector<std::string> shown;
    bool showing = false;
    uint64_t serial = 0;  // the advert now showing, so a late end of an earlier one is ignored
    std::function<void(AdvertResult)> done;
    AdvertSdk::Presenter presenter;
};
State& S() {
    static State s;
    return s;
}

std::string Resolve(const std::string& placement) {
    return placement.empty() ? AdvertSdk::kDefaultPlacement : placement;
}

// The callback moves into the queued job, so a later Show or Reset can change State without
// affecting an answer already on its way.
void Deliver(std::function<void(AdvertResult)> done, AdvertResult r) {
    if (!done) return;
    SdkQueue::Post([done = std::move(done), r] { done(r); });
}
}  // namespace

void AdvertSdk::Initialize(const std::string& gameId, bool testMode) {
    auto& s = S();
    s.initialized = true;
    ++s.initCount;
    s.gameId = gameId;
    (void)testMode;  // a local stand-in has no test adverts of its own
}

bool AdvertSdk::IsInitialized() { return S().initialized; }
int AdvertSdk::InitializeCount() { return S().initCount; }
const std::string& AdvertSdk::GameId() { return S().gameId; }

bool AdvertSdk::IsReady(const std::string& placement) {
    auto& s = S();
    if (!s.initialized || s.showing) return false;
    std::string p = Resolve(placement);
    // An override beats the setting, but not the checks above: SetReady(p, true) cannot make a
    // placement ready while another advert is showing.
    if (auto it = s.ready.find(p); it != s.ready.end()) return it->second;
    bool known = p == "video" || p == "rewardedVideo";
    return Settings::GetBool("ads.ready." + p, known);
}

void AdvertSdk::Show(const std::string& placement, std::function<void(AdvertResult)> done) {
    auto& s = S();
    std::string p = Resolve(placement);
    if (!IsReady(p)) {
        Deliver(std::move(done), AdvertResult::Failed);
        return;
    }
    // Recorded before the outcome is known, so an advert preset to Failed is listed while one that
    // was not ready is not.
    s.shown.push_back(p);
    if (s.next) {
        AdvertResult r = *s.next;
        // A preset result serves one advert. A Show that failed the readiness check leaves it
        // waiting for the next.
        s.next.reset();
        Deliver(std::move(done), r);
        return;
    }
    // Set before the presenter is called, because End ignores calls while nothing is showing.
    s.showing = true;
    s.done = std::move(done);
    uint64_t serial = ++s.serial;
    double seconds = CountdownSeconds();
    if (s.presenter) {
        s.presenter(p, seconds);
    } else {
        SdkQueue::PostAfter(
            [serial] {
                // If advert 1 is ended early and advert 2 has started, the timer of advert 1 still
                // holds serial 1, finds 2 here and leaves advert 2 running.
                if (S().showing && S().serial == serial) End(AdvertResult::Finished);
            },
            seconds);
    }
}

bool AdvertSdk::Showing() { return S().showing; }

void AdvertSdk::End(AdvertResult result) {
    auto& s = S();
    if (!s.showing) return;
    // Cleared first, so a second End for the same advert returns above and the callback is posted
    // once.
    s.showing = false;
    Deliver(std::move(s.done), result);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    s.done = nullptr;
}

void AdvertSdk::SetReady(const std::string& placement, bool ready) { S().ready[Resolve(placement)] = ready; }
void AdvertSdk::SetNextResult(std::optional<AdvertResult> result) { S().next = result; }
const std::vector<std::string>& AdvertSdk::Shown() { return S().shown; }

void AdvertSdk::Reset() {
    // The presenter is carried across the reset, so the panel need not be installed again.
    Presenter keep = std::move(S().presenter);
    S() = State{};
    S().presenter = std::move(keep);
}

void AdvertSdk::SetPresenter(Presenter presenter) { S().presenter = std::move(presenter); }

double AdvertSdk::CountdownSeconds() {
    double s = Settings::GetDouble("ads.countdownSeconds", 5);
    // A length of 0 is accepted; a negative one, or NaN, which fails the comparison, becomes 5.
    return s >= 0 ? s : 5;
}

const char* AdvertSdk::ResultName(AdvertResult r) {
    switch (r) {
        case AdvertResult::Failed:
            return "failed";
        case AdvertResult::Skipped:
            return "skipped";
        case AdvertResult::Finished:
            return "finished";
    }
    return "?";
}

}  // namespace q
