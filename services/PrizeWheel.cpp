/*
 * Picks the winning slice up front, then plays a coroutine that acts the result out. Both
 * StartSpinning calls go through TryPlayingRound to StartRound, which fixes the index and rest
 * angle and starts DoPlay; each frame that routine computes an angle, applies it to the wheel or
 * the pointer, and lets the knots push the pointer. ApplyLayout has to run first, because the draw
 * and the knots read its slice sizes. FinishNow parks the winner in `pendingPrize_`, and either
 * the routine after its delay or StopPlay clears it and executes the prize.
 */
#include "services/PrizeWheel.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundController.h"
#include "casinomath/Wheel.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "kit/DataManager.h"
#include "services/MiniGame_Reward.h"
#include "services/PrizeWheel_Reward.h"

namespace q {
namespace {
// Serves twice: as the distance at which a turn jumps to its target, and as the smallest roll-back
// worth animating.
constexpr float kSnapDegrees = 0.5f;

// fmod keeps the sign of its argument, so -30 stays -30 and is lifted to 330 here.
float Mod360(float a) {
    float m = std::fmod(a, 360.f);
    return m < 0 ? m + 360.f : m;
}
}  // namespace

// Takes the short way round: from 350 to 10 gives 20, from 10 to 350 gives -20.
float PrizeWheel::DeltaAngle(float from, float to) {
    float d = Mod360(to - from);
    return d > 180.f ? d - 360.f : d;
}

// Two power curves joined at the point (k, k): the first accelerates, the second brakes, and a
// higher friction makes both steeper. With k = 0 and friction 5, half the time already covers 1 -
// 0.5^5, about 97% of the way.
float PrizeWheel::SpinProgress(float t, float k, float friction) {
    t = std::clamp(t, 0.f, 1.f);
    // Staying below 1 keeps the divisions by 1 - k valid.
    k = std::clamp(k, 0.f, 0.99f);
    if (k > 0 && t < k) return k * std::pow(t / k, friction);
    return k + (1 - k) * (1 - std::pow(1 - (t - k) / (1 - k), friction));
}

// A decaying sine around `to`. The phase `s` makes the sine term cancel `c` at t = 0, so the
// motion leaves `from` without a jump; an amplitude smaller than the distance could not do that
// and is replaced by `c`. From 30 to 0 with amplitude and period 0: p = 0.3, s = 0.075, the value
// crosses 0 at t = 0.075 and overshoots to about -10.6 at t = 0.15.
float PrizeWheel::GetElasticOut(float t, float from, float to, float amplitude, float period) {
    if (t <= 0) return from;
    if (t >= 1) return to;
    float c = DeltaAngle(from, to);
    float p = period == 0 ? 0.3f : period;
    float a = amplitude, s;
    if (a == 0 || a < std::abs(c)) {
        a = c;
        s = p / 4;
    } else {
        s = p / (2 * kPi) * std::asin(c / a);
    }
    return from + c + a * std::pow(2.f, -10 * t) * std::sin((t - s) * 2 * kPi / p);
}

// The spin angle at which slice 0 is under the pointer. A turning wheel needs no pointer side
// here, since LayoutBase has already placed slice 0 on that side: with the pointer at the right it
// is laid out at 90 while the wheel itself stands at 0.
float PrizeWheel::AngleStart() const {
    if (!_RotateSelector) return _Elements_Offset;
    return (_AnchorSelectorToCenter ? 180.f : 0.f) + 90.f * static_cast<float>(_SelectorDirection) + _Elements_Offset;
}

float PrizeWheel::LayoutBase() const {
    // The wheel turns: slice 0 faces the pointer at rest. The pointer turns: slice 0 starts where it rests.
    if (!_RotateSelector) return 90.f * static_cast<float>(_SelectorDirection) + _Elements_Offset;
    return AngleStart();
}

float PrizeWheel::CurrentAngle() const {
    if (_RotateSelector) return currentA_;
    return _Wheel ? _Wheel->localEulerAngles.z : 0.f;
}

void PrizeWheel::GetSelectorAngles(float& minAngle, float& maxAngle) const {
    minAngle = -mSelectorMaxAngle;
    maxAngle = 0;
}

void PrizeWheel::StartSpinning() {
    // Refused before anything is taken: the running spin would swallow a second one.
    if (mIsPlaying) {
        Debug::Log("PrizeWheel: a spin is running; the paid spin is refused");
        return;
    }
    if (!DataManager::Instance || DataManager::Instance->Coins() < kSpinCost) return;
    if (SpinNormalBtn) SpinNormalBtn->interactable = false;
    DataManager::Instance->RemoveCoins(kSpinCost, CoinSource::Wheel);
    if (SoundController::Sound) SoundController::Sound->SpinningSound();
    // Taken over only after the checks above, so a refused spin leaves the scripted prize for the
    // next paid one; free spins do not touch it.
    mForceReward = nextPaidReward;
    nextPaidReward = -1;
    if (!TryPlayingRound() && SpinNormalBtn) SpinNormalBtn->interactable = true;
}

void PrizeWheel::StartSpinning(int forceReward) {
    mForceReward = forceReward;
    TryPlayingRound();
}

void PrizeWheel::StartRound() {
    MiniGame::StartRound();
    _OnStartSpinning.Invoke();
    if (mRewards.empty()) {
        Debug::LogError("PrizeWheel " + gameObject->name + ": no prizes to spin for");
        if (SpinNormalBtn) SpinNormalBtn->interactable = true;
        mForceReward = -1;
        return;
    }
    int index = 0;
    float angle = 0;
    GetRandomElement(index, angle);
    StartRoutine(DoPlay(index, angle));
    // GetRandomElement has read it by now; clearing it keeps a forced prize from carrying over
    // into the next round.
    mForceReward = -1;
}

void PrizeWheel::GetRandomElement(int& index, float& angle) const {
    const int n = NumChoices();
    index = 0;
    angle = AngleStart();
    // Slice sizes that don't match the prize list mean the layout is out of date; the result is
    // then prize 0 at the start angle.
    if (n == 0 || static_cast<int>(sliceSizes_.size()) != n) return;
    int forced = mForceReward >= 0 && mForceReward < n ? mForceReward : -1;
    if (mForceReward >= n) Debug::LogError("PrizeWheel: no prize " + std::to_string(mForceReward) + "; drawing one");
    if (forced < 0) {
        std::vector<float> weights;
        for (auto* reward : mRewards) weights.push_back(reward->Probability);
        index = cm::PickPrize(weights, Random::Range(0.f, 1.f));
        if (index < 0) index = 0;
    } else {
        index = forced;
    }
    // The pointer lands inside the prize's slice: in its middle, or spread clear of the knots.
    float a = angle - sliceSizes_[0] / 2;
    // With 8 equal slices of 45, start 0 and index 2, the slice runs from 67.5 to 112.5. A contact
    // arc of 5 and no spread put the random rest angle at 72.5 plus 0.2 to 0.8 of 40, so between
    // 80.5 and 104.5.
    for (int i = 0; i < index; ++i) a += sliceSizes_[static_cast<size_t>(i)];
    const float s = sliceSizes_[static_cast<size_t>(index)];
    a += mWheelMaxAngleForKnot;
    if (_CenterOnElement)
        a += s / 2;
    else
        a += Random::Range(0.2f, 0.8f) * std::max(0.f, s - _Elements_Spread - mWheelMaxAngleForKnot);
    angle = a;
}

void PrizeWheel::ApplyLayout() {
    const int n = NumChoices();
    sliceSizes_.assign(static_cast<size_t>(n), n > 0 ? 360.f / static_cast<float>(n) : 0.f);
    float total = TotalProbability();
    // Weights 1, 1 and 2 give slices of 90, 90 and 180 degrees. When all weights are 0 the equal
    // sizes from above stay, which also avoids dividing by 0.
    if (!_Elements_EqualDistribution && total > 0)
        for (int i = 0; i < n; ++i)
            sliceSizes_[static_cast<size_t>(i)] =
                360.f * std::max(0.f, mRewards[static_cast<size_t>(i)]->Probability) / total;
    float base = LayoutBase(), at = 0;
    for (int i = 0; i < n; ++i) {
        float s = sliceSizes_[static_cast<size_t>(i)];
        if (auto* slice = dynamic_cast<PrizeWheel_Reward*>(mRewards[static_cast<size_t>(i)]))
            slice->ApplyLayout(base + at, s, _Elements_Spread);
        at += s;
    }
    // Recorded once, because ApplyAngle and UpdateSelector move the pointer later; reading it
    // again on a new layout could take a turned pose for the rest pose.
    if (_Selector && !selectorRestKnown_) {
        selectorRestPos_ = _Selector->localPosition();
        selectorRestEuler_ = _Selector->localEulerAngles;
        selectorRestKnown_ = true;
    }
    if (_RotateSelector && !mIsPlaying) currentA_ = AngleStart();
    ApplyLayout_Knots();
}

void PrizeWheel::ApplyLayout_Knots() {
    mKnots.clear();
    knotAngles_.clear();
    if (!_Knots) return;
    for (auto& child : _Knots->gameObject->children()) mKnots.push_back(child->transform);
    const size_t n = sliceSizes_.size();
    if (mKnots.size() < n && !mKnots.empty())
        Debug::LogError("PrizeWheel " + gameObject->name + ": " + std::to_string(mKnots.size()) + " knots for " +
                        std::to_string(n) + " slices");
    float base = LayoutBase(), start = AngleStart(), at = 0, smallest = 360;
    float knotWidth = 0, radius = 0;
    for (size_t i = 0; i < mKnots.size(); ++i) {
        Transform* k = mKnots[i];
        if (i >= n) {
            k->gameObject->SetActive(false);
            continue;
        }
        float edge = at - sliceSizes_[i] / 2 + _KnotsOffset;  // the border before slice i
        at += sliceSizes_[i];
        smallest = std::min(smallest, sliceSizes_[i]);
        float phi = (base + edge) * kPi / 180;
        // Placing a knot at this radius preserves its distance from the centre, so repeated
        // layouts do not make it drift.
        float r = _KnotsRadius > 0 ? _KnotsRadius : k->anchoredPosition.Length();
        k->gameObject->SetActive(true);
        // Angles run clockwise from the top: 0 gives (0, r) and 90 gives (r, 0).
        k->anchoredPosition = {r * std::sin(phi), r * std::cos(phi)};
        k->localEulerAngles = {0, 0, -(base + edge)};
        // Measured from `start`, not `base`, since UpdateSelector compares it with the spin angle
        // rather than with a position on the panel.
        knotAngles_.push_back(start + edge);
        knotWidth = std::max(knotWidth, k->sizeDelta.x);
        radius = std::max(radius, r);
    }
    if (knotAngles_.empty() || radius <= 0) {
        mWheelMaxAngleForKnot = 0;
        return;
    }
    // The arc over which a knot touches the pointer's tip.
    float tip = _Selector ? _Selector->sizeDelta.x * 0.2f : 0.f;
    // Arc length over radius, in degrees: a knot 20 wide, a tip of 10 and a radius of 300 give 20
    // / 300 rad, about 3.8.
    float w = (knotWidth / 2 + tip) / radius * 180 / kPi;
    // The upper bound keeps the contact arc under half of the smallest slice, unless that slice is
    // tiny; the inner max stops the bound from falling below 0.5, which std::clamp requires.
    mWheelMaxAngleForKnot = std::clamp(w, 0.5f, std::max(0.5f, smallest * 0.45f));
}

void PrizeWheel::ApplyAngle(float angle) {
    if (!_RotateSelector) {
        if (_Wheel) _Wheel->localEulerAngles.z = angle;
        return;
    }
    currentA_ = angle;
    if (!_Selector) return;
    // Turn the pointer about the wheel's centre (clockwise for a growing angle).
    float turn = -(angle - AngleStart()) * kPi / 180;
    Vector3 centre = _Wheel ? _Wheel->localPosition() : Vector3{0, 0, 0};
    // Each call turns the recorded rest offset by the full angle, so rounding errors do not build
    // up over the frames.
    Vector3 off = selectorRestPos_ - centre;
    Vector3 p{off.x * std::cos(turn) - off.y * std::sin(turn), off.x * std::sin(turn) + off.y * std::cos(turn), off.z};
    _Selector->SetLocalPosition(centre + p);
}

// Combines two deflections: the push of a knot in contact, which grows linearly as the knot nears
// the tip, and the spring-back that starts once a knot has slipped past. Without a pointer it
// reports settled at once, so callers need no special case.
bool PrizeWheel::UpdateSelector(float previous, float angle) {
    if (!_Selector) return true;
    const float w = mWheelMaxAngleForKnot, m = mSelectorMaxAngle;
    const double now = Time::timeAsDouble;
    float push = 0;
    bool passed = false, entered = false;
    if (w > 0 && m > 0) {
        for (float k : knotAngles_) {
            float dNow = DeltaAngle(angle, k);  // > 0: still ahead of the tip
            // Rebuilt from the step instead of wrapped again, so a knot jumped over within one
            // frame still counts: moving from 10 to 14 past a knot at 12 gives 2 before and -2
            // now. While rolling back the step is negative, so neither `entered` nor `passed` can
            // become true, and no knock or new spring starts.
            float dPrev = dNow + (angle - previous);
            if (dNow > 0 && dNow <= w) push = std::max(push, (1 - dNow / w) * m);
            if (dPrev > w && dNow <= w) entered = true;
            if (dPrev > 0 && dNow <= 0) passed = true;
        }
    }
    if (passed) {
        // The knot slips past the tip at full deflection; the pointer springs back from there.
        mSelectorElasticStartTime = now;
        mSelectorElasticStartAngle = m;
    }
    float duration = _SelectorElasticDuration > 0 ? _SelectorElasticDuration : 0.01f;
    float t = static_cast<float>((now - mSelectorElasticStartTime) / duration);
    float spring =
        t >= 1 ? 0.f
               : GetElasticOut(t, mSelectorElasticStartAngle, 0, _SelectorElasticAmplitud, _SelectorElasticPeriod);
    selectorPush_ = push;
    // The larger one wins, so a new knot touching lightly does not cut off a stronger swing from
    // the previous one.
    selectorAngle_ = push > 0 ? std::max(push, spring) : spring;
    if (entered && !_Sounds_KnotCollision.empty()) {
        AudioClip* clip = _Sounds_KnotCollision[static_cast<size_t>(
            Random::Range(0, static_cast<int>(_Sounds_KnotCollision.size())))];
        _PlayKnotSound.Invoke(clip, Random::Range(_Sound_KnotCollision_MinVolume, _Sound_KnotCollision_MaxVolume));
    }
    float turn = _RotateSelector ? -(angle - AngleStart()) : 0.f;
    _Selector->localEulerAngles = {selectorRestEuler_.x, selectorRestEuler_.y,
                                   selectorRestEuler_.z + turn - selectorAngle_};
    return push <= 0 && t >= 1;
}

float PrizeWheel::SelectorDeflection() const { return selectorPush_; }

void PrizeWheel::UpdateContents() {
    float wheelAngle = _Wheel ? _Wheel->localEulerAngles.z : 0.f;
    for (auto* r : mRewards) r->SpinningUpdate(wheelAngle);
}

float PrizeWheel::UpdateRotation(float from, float total, float duration, float speedUp, double start, bool& complete) {
    // Progress comes from the clock, not from counting frames, so the frame rate does not change
    // how long a spin lasts.
    float t = static_cast<float>((Time::timeAsDouble - start) / std::max(0.01f, duration));
    float p = SpinProgress(t, speedUp / std::max(0.01f, duration), _Friction);
    float angle = from + p * total;
    // The last half degree snaps to the target; the spin still takes its whole time (a beat at rest).
    complete = t >= 1;
    return complete || std::abs(from + total - angle) < kSnapDegrees ? from + total : angle;
}

Routine PrizeWheel::DoPlay(int index, float angle) {
    // Every local sits at the top: values that cross a suspension stay in the routine's frame.
    float from = 0, total = 0, duration = 0, a = 0, previous = 0, back = 0, share = 0;
    double start = 0;
    bool complete = false, settled = false;

    // Must stand before the writes below: a free spin requested during a running one would
    // otherwise replace the winner that FinishNow and StopPlay rely on.
    if (mIsPlaying) co_return;
    mIsPlaying = true;
    playingIndex_ = index;
    playingAngle_ = angle;
    from = CurrentAngle();
    // The remainder is never negative and whole turns are added, so the spin runs forward and ends
    // on the target. From 350 to 90 with 2.3 cycles drawn: 100 + 3 * 360 = 1180, ending at 1530,
    // which is 90 again.
    total = Mod360(angle - from) + 360.f * std::ceil(Random::Range(std::min(_Rotation_MinCycles, _Rotation_MaxCycles),
                                                                   std::max(_Rotation_MinCycles, _Rotation_MaxCycles)));
    duration =
        Random::Range(std::min(_Rotation_MinTime, _Rotation_MaxTime), std::max(_Rotation_MinTime, _Rotation_MaxTime));
    start = Time::timeAsDouble;
    a = previous = from;
    while (!complete) {
        a = UpdateRotation(from, total, duration, _SpeedUpTime, start, complete);
        ApplyAngle(a);
        UpdateSelector(previous, a);
        UpdateContents();
        previous = a;
        if (!complete) co_await Wait::NextFrame();
    }
    if (_Selector && !mKnots.empty()) {
        // Roll back off a knot that still holds the pointer.
        share = mSelectorMaxAngle > 0 ? std::clamp(SelectorDeflection() / mSelectorMaxAngle, 0.f, 1.f) : 0.f;
        // Undoes exactly the overlap. With an arc of 5 and a knot 2 degrees ahead, the push is 0.6
        // of the maximum, so the turn goes back 3 degrees and leaves the knot 5 ahead, where it no
        // longer pushes.
        back = -share * mWheelMaxAngleForKnot;
        from = a;
        start = Time::timeAsDouble;
        complete = false;
        // Waits for both the roll-back and the spring, which can outlast each other.
        while (!(complete && settled)) {
            co_await Wait::NextFrame();
            // Nothing to roll back: only the pointer has to settle.
            if (std::abs(back) < kSnapDegrees)
                complete = true;
            else
                a = UpdateRotation(from, back, 2.0f, 1.0f, start, complete);
            ApplyAngle(a);
            settled = UpdateSelector(previous, a);
            UpdateContents();
            previous = a;
        }
    }
    FinishNow();
    if (_TimeCollectReward < 0) co_return;
    if (_TimeCollectReward > 0) co_await Wait::Seconds(_TimeCollectReward);
    // StopPlay may have paid this prize already, for instance when called by a finish listener;
    // the cleared value then prevents a second payout.
    if (pendingPrize_ == index && index < NumChoices()) {
        pendingPrize_ = -1;
        mRewards[static_cast<size_t>(index)]->Execute(this, transform());
    }
    if (_TimeNewRound >= 0 && _Controller) co_await Wait::Seconds(_TimeNewRound);
}

void PrizeWheel::FinishNow() {
    if (!_RotateSelector && _Wheel) _Wheel->localEulerAngles.z = Mod360(_Wheel->localEulerAngles.z);
    if (_RotateSelector) currentA_ = Mod360(currentA_);
    if (SpinNormalBtn) SpinNormalBtn->interactable = true;
    mIsPlaying = false;
    // Set before the event below, so a listener that stops the wheel still finds the prize to pay.
    pendingPrize_ = _TimeCollectReward < 0 ? -1 : playingIndex_;
    _OnFinishSpinning.Invoke(playingIndex_);
}

// Covers two moments: during the turn it jumps to the drawn angle and finishes; during the delay
// before the payout only the pending prize is left to give. Routines are stopped first so that
// DoPlay cannot resume and pay as well.
void PrizeWheel::StopPlay() {
    StopAllRoutines();
    if (mIsPlaying) {
        ApplyAngle(playingAngle_);
        FinishNow();
    }
    // The coins are paid: a spin cut short still gives its prize.
    if (pendingPrize_ >= 0 && pendingPrize_ < NumChoices()) {
        int prize = pendingPrize_;
        // Cleared before Execute, since a prize that disables this object leads back here through
        // OnDisable.
        pendingPrize_ = -1;
        mRewards[static_cast<size_t>(prize)]->Execute(this, transform());
    }
}

void PrizeWheel::OnDisable() { StopPlay(); }

}  // namespace q
