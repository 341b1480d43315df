// Easing curves, their names in scene data, response curves and gradients.
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Gradient.h"

namespace q {
namespace {

// Checks easing by end values, by known points and by shape, then the lookup of names, curves made
// of keys and colour gradients. EaseEvaluate takes progress from 0 to 1; the tested curves treat
// anything outside as the nearer end and NaN as 0. Its two optional numbers mean different things
// by curve: overshoot for back, amplitude and period for elastic, count and period for flash.
// AnimationCurve and Gradient both sort their keys by time and hold the outermost value beyond
// them.
TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < kEaseCount; ++i) {
        Ease e = static_cast<Ease>(i);
        // The flash curves are tested apart, because with the default count Flash is back at 0
        // when t is 1.
        if (e == Ease::Flash || e == Ease::InFlash || e == Ease::OutFlash || e == Ease::InOutFlash) continue;
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_EQ(EaseEvaluate(e, 0), 0.f);
        EXPECT_EQ(EaseEvaluate(e, 1), 1.f);
        EXPECT_EQ(EaseEvaluate(e, -0.5f), 0.f);
        EXPECT_EQ(EaseEvaluate(e, 2.f), 1.f);
        EXPECT_EQ(EaseEvaluate(e, NAN), 0.f);
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // The values follow from the formulas: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, InExpo at
    // 0.5 is 2 to the power -5 = 0.03125, and InBack mirrors OutBack, 1 - 1.0876975 = -0.0876975.
    // Unset gives the same value as OutQuad.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},           {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},         {Ease::Unset, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuart, 0.5f, 0.0625f},       {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 0.29289322f},    {Ease::OutSine, 0.5f, 0.70710677f},
        {Ease::InOutSine, 0.5f, 0.5f},        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},      {Ease::InCirc, 0.5f, 0.1339746f},
        {Ease::OutBounce, 0.5f, 0.765625f},   {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.2f, 0.3025f},     {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::OutBack, 0.5f, 1.0876975f},    {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InOutBack, 0.75f, 1.0996818f}, {Ease::OutElastic, 0.075f, 1.f},  // first crossing of the end value
        {Ease::Flash, 0.25f, 0.5f},           {Ease::Flash, 0.5f, 1.f},
        {Ease::Flash, 0.75f, 0.5f},           {Ease::Flash, 1.f, 0.f},
        {Ease::InFlash, 0.25f, 0.25f},        {Ease::OutFlash, 0.25f, 0.75f},
        {Ease::InOutFlash, 0.5f, 1.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(EaseEvaluate(c.ease, c.t), c.expected, 2e-4f);
    }
}

TEST(Ease, BackAndElasticOvershootBothWays) {
    float lowest = 1, highest = 0;
    // Samples the whole curve, since the dip below 0 lies in the first half and the rise above 1
    // in the second.
    for (int i = 0; i <= 100; ++i) {
        float v = EaseEvaluate(Ease::InOutBack, i / 100.f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, -0.09f);
    EXPECT_GT(highest, 1.09f);
    // A larger overshoot swings further; zero overshoot is a plain cubic.
    EXPECT_GT(EaseEvaluate(Ease::OutBack, 0.5f, 3.f), EaseEvaluate(Ease::OutBack, 0.5f));
    // Without overshoot the curve is 1 - (1 - t)^3, which at 0.5 is 1 - 0.125 = 0.875.
    EXPECT_NEAR(EaseEvaluate(Ease::OutBack, 0.5f, 0.f), 0.875f, 1e-6f);
    float peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, EaseEvaluate(Ease::OutElastic, i / 100.f));
    EXPECT_GT(peak, 1.2f);
    // Amplitude below 1 cannot reach the end value and is raised to 1.
    EXPECT_NEAR(EaseEvaluate(Ease::OutElastic, 0.3f, 0.5f, 0.3f), EaseEvaluate(Ease::OutElastic, 0.3f, 1.f, 0.3f),
                1e-6f);
}

TEST(Ease, FlashSwingsTheGivenNumberOfTimes) {
    // Odd counts land on the end value, even ones back on the start.
    EXPECT_EQ(EaseEvaluate(Ease::Flash, 1, 3), 1.f);
    // Each count is one swing, up or down: 4 swings are up, down, up, down and end at 0, while 3
    // end at 1.
    EXPECT_EQ(EaseEvaluate(Ease::Flash, 1, 4), 0.f);
    EXPECT_EQ(EaseEvaluate(Ease::InOutFlash, 1, 5), 1.f);
    EXPECT_EQ(EaseEvaluate(Ease::Flash, 1, 1), 1.f);
    int peaks = 0;
    float prev = 0;
    bool rising = true;
    for (int i = 1; i <= 1000; ++i) {
        float v = EaseEvaluate(Ease::Flash, i / 1000.f, 6);
        // A peak is counted at the first sample that falls after a rise. The flag stays down until
        // the curve climbs again, so a long fall counts once; 6 swings give 3 peaks.
        if (rising && v < prev) {
            ++peaks;
            rising = false;
        } else if (!rising && v > prev) {
            rising = true;
        }
        prev = v;
    }
    EXPECT_EQ(peaks, 3);
    // A positive period makes the swings die down; the last rise still lands on the end value.
    EXPECT_LT(EaseEvaluate(Ease::Flash, 0.6f, 5, 1), EaseEvaluate(Ease::Flash, 0.2f, 5, 1));
    EXPECT_EQ(EaseEvaluate(Ease::Flash, 1, 5, 1), 1.f);
    // 5 swings last 0.2 each, so the peaks lie at 0.2, 0.6 and 1. A negative period turns the
    // fading round: the later peak is the higher one.
    EXPECT_LT(EaseEvaluate(Ease::Flash, 0.2f, 5, -1), EaseEvaluate(Ease::Flash, 0.6f, 5, -1));
}

TEST(Ease, NamesFromSceneData) {
    struct Case {
        const char* name;
        Ease ease;
    };
    // Letter case, separators, the "ease" prefix, blanks around the name and the order of its
    // words make no difference.
    const Case cases[] = {
        {"easeInOutBack", Ease::InOutBack},
        {"InOutBack", Ease::InOutBack},
        {"inOutBack", Ease::InOutBack},
        {"in-out-back", Ease::InOutBack},
        {"back-in-out", Ease::InOutBack},
        {"linear", Ease::Linear},
        {"back-out", Ease::OutBack},
        {"easeOutBack", Ease::OutBack},
        {"out-bounce", Ease::OutBounce},
        {"sine-in", Ease::InSine},
        {"out-quart", Ease::OutQuart},
        {"in-back", Ease::InBack},
        {"flash", Ease::Flash},
        {"in-flash", Ease::InFlash},
        {"in-out-flash", Ease::InOutFlash},
        {"EASE_OUT_EXPO", Ease::OutExpo},
        {"unset", Ease::Unset},
        {"  OutElastic ", Ease::OutElastic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = EaseFromName(c.name);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(*e, c.ease);
    }
    // A prefix or a direction without a curve is no name, and neither is a direction followed by
    // an unknown word.
    for (const char* bad : {"", "wobble", "ease", "inoutwobble", "out"}) EXPECT_FALSE(EaseFromName(bad)) << bad;
    // Each ease's own name has to read back as the same ease, so a curve added to the enum needs a
    // name the lookup knows.
    for (int i = 0; i < kEaseCount; ++i) EXPECT_EQ(EaseFromName(EaseName(static_cast<Ease>(i))), static_cast<Ease>(i));
}

TEST(AnimationCurve, HermiteSegmentsAndClampOutside) {
    auto line = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(line.Evaluate(1), 2);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1);
    EXPECT_EQ(line.Evaluate(-1), 0.f);
    EXPECT_EQ(line.Evaluate(3), 4.f);
    // Normalized time runs over the span of the keys: 0.25 of 2 is time 0.5, where the line of
    // slope 2 is at 1.
    EXPECT_FLOAT_EQ(line.EvaluateNormalized(0.25f), 1);

    auto smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
    EXPECT_LT(smooth.Evaluate(0.1f), 0.1f);  // flat start
    EXPECT_GT(smooth.Evaluate(0.9f), 0.9f);  // flat stop

    // A growth curve that overshoots in the middle, keys added out of order.
    AnimationCurve grow;
    grow.AddKey({1, 1, 0, 0});
    grow.AddKey({0, 0, 0, 0});
    grow.AddKey({0.6f, 1.2f, 0, 0});
    EXPECT_FLOAT_EQ(grow.Evaluate(0.6f), 1.2f);
    // Halfway between the keys 1.2 and 1 with flat tangents the curve is at about 1.1, still above
    // its end value.
    EXPECT_GT(grow.Evaluate(0.8f), 1.f);
    EXPECT_EQ(grow.keys().front().time, 0.f);
    grow.AddKey({0.6f, 1.1f, 0, 0});  // same time replaces
    EXPECT_EQ(grow.keys().size(), 3u);
    EXPECT_FLOAT_EQ(grow.Evaluate(0.6f), 1.1f);

    // An infinite tangent holds the value until the next key.
    AnimationCurve step{{0, 0, 0, INFINITY}, {1, 5, INFINITY, 0}};
    EXPECT_EQ(step.Evaluate(0.99f), 0.f);
    EXPECT_EQ(step.Evaluate(1), 5.f);

    AnimationCurve empty;
    // With no keys there is nothing to blend, and the result is 0.
    EXPECT_EQ(empty.Evaluate(0.5f), 0.f);
    empty.AddKey({NAN, 1, 0, 0});  // bad data is dropped
    EXPECT_TRUE(empty.empty());
}

TEST(Gradient, BlendsBetweenKeys) {
    Gradient g{{Color(1, 0, 0, 1), 0}, {Color(0, 0, 1, 0), 1}, {Color(0, 1, 0, 1), 0.5f}};
    // Halfway between red at 0 and green at 0.5, though green was given last; blending in the
    // given order would mix in blue instead.
    Color mid = g.Evaluate(0.25f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.g, 0.5f);
    EXPECT_EQ(g.Evaluate(0.5f), Color(0, 1, 0, 1));
    EXPECT_EQ(g.Evaluate(-1), Color(1, 0, 0, 1));
    EXPECT_EQ(g.Evaluate(7), Color(0, 0, 1, 0));
    // A gradient without keys gives white.
    EXPECT_EQ(Gradient{}.Evaluate(0.3f), Color::White());
}

}  // namespace
}  // namespace q
