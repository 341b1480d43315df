#pragma once
// The prize wheel: the winner is drawn by weight before anything moves, then the wheel (or the pointer) turns
// several times with a speed-up and a friction slow-down and comes to rest inside the winner's slice. The
// pointer bounces over the knots between slices with knock sounds and springs back.
#include <vector>

#include "engine/Assets.h"
#include "engine/Event.h"
#include "services/MiniGame.h"

namespace q {

class Button;
class PrizeWheel_Reward;

class PrizeWheel : public MiniGame {
public:
    enum class SelectorDirection { top = 0, right = 1, bottom = 2, left = 3 };
    static constexpr int kSpinCost = 100;

    Button* SpinNormalBtn = nullptr;
    Transform* _Selector = nullptr;
    SelectorDirection _SelectorDirection = SelectorDirection::top;
    bool _AnchorSelectorToCenter = false;
    float _SelectorElasticDuration = 1.0f;
    float _SelectorElasticAmplitud = 0;
    float _SelectorElasticPeriod = 0;
    Transform* _Wheel = nullptr;
    float _Elements_Spread = 0;
    float _Elements_Offset = 0;
    bool _Elements_EqualDistribution = false;
    Transform* _Knots = nullptr;
    float _KnotsOffset = 0;
    float _KnotsRadius = 0;  // 0: each knot keeps the distance from the centre the scene gave it
    std::vector<AudioClip*> _Sounds_KnotCollision;
    float _Sound_KnotCollision_MinVolume = 0.2f;
    float _Sound_KnotCollision_MaxVolume = 1.0f;
    Event<AudioClip*, float> _PlayKnotSound;  // the clip and its volume
    bool _CenterOnElement = false;
    bool _RotateSelector = false;
    float _Rotation_MinCycles = 2;
    float _Rotation_MaxCycles = 4;
    float _Rotation_MinTime = 3;
    float _Rotation_MaxTime = 4;
    float _SpeedUpTime = 0.2f;
    float _Friction = 5.0f;
    Event<> _OnStartSpinning;
    Event<int> _OnFinishSpinning;
    float _TimeCollectReward = 0;  // negative: the prize is not executed
    float _TimeNewRound = -1;

    std::vector<Transform*> mKnots;
    bool mIsPlaying = false;
    float mSelectorMaxAngle = 30;
    float mWheelMaxAngleForKnot = 0;
    double mSelectorElasticStartTime = -1e9;
    float mSelectorElasticStartAngle = 0;
    int mForceReward = -1;

    // The prize the next paid spin lands on (scripted runs), -1 for a drawn one. Consumed by that spin.
    static inline int nextPaidReward = -1;

    // The paid spin: 100 coins. Refused, before anything is taken, while a spin runs.
    void StartSpinning();
    // A spin without charge that lands on prize `forceReward` (-1: drawn by weight).
    void StartSpinning(int forceReward);
    bool IsPlaying() const { return mIsPlaying; }

    void StartRound() override;
    void OnDisable() override;
    void StopPlay();
    void ApplyLayout() override;
    void ApplyLayout_Knots();
    // The winner and the wheel angle to rest at.
    void GetRandomElement(int& index, float& angle) const;
    // Pointer deflection limits: [-max, 0] while pushed by a knot.
    void GetSelectorAngles(float& minAngle, float& maxAngle) const;

    // Progress 0..1 of the spin curve at time fraction `t` with speed-up fraction `k`.
    static float SpinProgress(float t, float k, float friction);
    static float GetElasticOut(float t, float from, float to, float amplitude, float period);
    // The signed angle from `from` to `to`, in (-180, 180].
    static float DeltaAngle(float from, float to);
    // Start and size (degrees, clockwise from the wheel's zero) of each slice, as laid out.
    const std::vector<float>& SliceSizes() const { return sliceSizes_; }
    float LayoutBase() const;
    // The angle that rests under the pointer now.
    float CurrentAngle() const;

private:
    Routine DoPlay(int index, float angle);
    // Angle of the spin at this moment; `complete` once it has reached `from + total`.
    float UpdateRotation(float from, float total, float duration, float speedUp, double start, bool& complete);
    void ApplyAngle(float angle);
    // Deflects the pointer for the knots passed between `previous` and `angle`; false while it still moves.
    bool UpdateSelector(float previous, float angle);
    void UpdateContents();
    float SelectorDeflection() const;

    float AngleStart() const;
    void FinishNow();

    std::vector<float> sliceSizes_;
    float currentA_ = 0;     // the pointer's angle when it turns instead of the wheel
    int playingIndex_ = -1;  // the winner of the running spin
    float playingAngle_ = 0;
    int pendingPrize_ = -1;          // rested, prize not yet executed
    std::vector<float> knotAngles_;  // clockwise from the wheel's zero
    Vector3 selectorRestPos_{0, 0, 0};
    Vector3 selectorRestEuler_{0, 0, 0};
    bool selectorRestKnown_ = false;
    float selectorPush_ = 0;   // current deflection from a knot in contact
    float selectorAngle_ = 0;  // current deflection shown
};

}  // namespace q
