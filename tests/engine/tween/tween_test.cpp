// Property tweens, timers and the manager under the fixed 1/60 s clock, with real scene objects.
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/tween/Tw.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace q {
namespace {

// One 60 Hz frame. Tests turn durations into tick counts with it: 0.1 s is 6 ticks, 0.25 s is 15
// and 0.7 s is 42.
constexpr float kStep = 1.f / 60;

// The smallest concrete Graphic: it draws nothing, because the tests only read and animate its
// colour.
class Box : public Graphic {
public:
    void Populate(UIMesh&) override {}
};

// The tween manager and the world are static, so whatever one test leaves running would show up in
// the next. Both are therefore emptied before and after each test.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        Debug::ClearCapture();
        // Tweens go before the world they act on, so none is left pointing at a removed object
        // between the two calls.
        Tweens::KillAll();
        World::Clear();
        // A fixed seed gives the shakes the same directions on each run.
        Tweens::SeedRandom(7);
        obj = GameObject::Create("obj", nullptr, false);
    }
    void TearDown() override {
        Tweens::KillAll();
        World::Clear();
        // Drops the generator that the shake test injects, which would otherwise stay in the
        // static manager for later tests.
        Tweens::SetRandom(nullptr);
    }
    // Ticks the manager; returns the 1-based tick on which `done` first became true (0 if never).
    int StepUntil(const bool& done, int maxFrames = 600) {
        for (int i = 1; i <= maxFrames; ++i) {
            Tweens::Update(kStep, kStep);
            // `done` is a reference to the caller's flag, so a callback that sets it during the
            // update is seen in the same tick.
            if (done) return i;
        }
        return 0;
    }
    void Step(int frames) {
        // The same step is passed as game time and as real time. Tests of a paused game call
        // Update themselves with 0 as the first argument.
        for (int i = 0; i < frames; ++i) Tweens::Update(kStep, kStep);
    }
    float X() const { return obj->transform->localPosition().x; }

    GameObject* obj = nullptr;
    std::vector<std::string> log;
};

TEST_F(TweenTest, CompletesOnTheFrameThatReachesItsDurationWithTheExactEndValue) {
    obj->transform->SetPosition({10, 20, 0});
    bool done = false;
    auto t = Tw::Move(obj, {110.3f, -7.7f, 0}, 0.7f).SetEase(Ease::InOutBack).OnComplete([&] { done = true; });
    // 0.7 s * 60 = 42 ticks. Float steps that add up to slightly less than 0.7 must not cost a
    // 43rd tick.
    EXPECT_EQ(StepUntil(done), 42);
    // The comparison is exact on purpose: the last tick has to write the end value itself, not an
    // eased result that may differ by rounding.
    EXPECT_EQ(obj->transform->position(), Vector3(110.3f, -7.7f, 0));
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_FALSE(Tweens::Busy());

    // Every ease lands exactly, whatever the duration.
    for (float duration : {0.35f, 1.f / 3, 2.f}) {
        for (Ease e : {Ease::OutBounce, Ease::OutElastic, Ease::InSine, Ease::OutQuart}) {
            done = false;
            Tw::LocalMoveX(obj, 3.3f, duration).SetEase(e).OnComplete([&] { done = true; });
            int frames = StepUntil(done);
            // 0.35 s gives 21 frames, 1/3 s gives 20 and 2 s gives 120.
            EXPECT_EQ(frames, static_cast<int>(std::lround(duration * 60)));
            EXPECT_EQ(X(), 3.3f);
            // A zero-length tween finishes in one tick and puts x back to 0, so the next ease has
            // a real distance to cover instead of starting at 3.3.
            Tw::LocalMoveX(obj, 0, 0).OnComplete([] {});
            Step(1);
        }
    }
}

TEST_F(TweenTest, DelayThenStartsFromTheValueAtThatMoment) {
    int startedOn = 0, frame = 0;
    bool done = false;
    Tw::LocalMoveX(obj, 100, 0.5f)
        .SetDelay(0.5f)
        .SetEase(Ease::Linear)
        .OnStart([&] { startedOn = frame; })
        .OnComplete([&] { done = true; });
    // The delay is 0.5 s, or 30 ticks, so after 29 ticks the tween must not have started.
    for (frame = 1; frame <= 29; ++frame) Tweens::Update(kStep, kStep);
    EXPECT_EQ(startedOn, 0);
    obj->transform->SetLocalPosition({50, 0, 0});  // moved during the delay: the tween starts from here
    // The loop left `frame` at 30, which is the number OnStart records during this tick.
    Tweens::Update(kStep, kStep);
    EXPECT_EQ(startedOn, 30);
    for (frame = 31; frame <= 45; ++frame) Tweens::Update(kStep, kStep);
    // Fifteen of the 30 playing ticks have passed: 50 + (100 - 50) * 0.5 = 75. A start value read
    // when the tween was created would give 50.
    EXPECT_NEAR(X(), 75, 1e-3f);
    // StepUntil counts from 1 again, so the 45 ticks already run are added: 30 of delay plus 30 of
    // play.
    EXPECT_EQ(StepUntil(done) + 45, 60);
    EXPECT_EQ(X(), 100.f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncremental) {
    int steps = 0, completes = 0;
    // A tween starts from the current value, so the scale is set to zero first to give the yoyo a
    // known home.
    obj->transform->localScale = {0, 0, 0};
    Tw::Scale(obj, 1.5f, 0.5f).SetLoops(2, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete([&] {
        ++completes;
    });
    // One leg lasts 30 ticks, so this stops exactly at the turning point: full scale, one step
    // complete.
    Step(30);
    EXPECT_EQ(obj->transform->localScale, Vector3(1.5f, 1.5f, 1.5f));
    EXPECT_EQ(steps, 1);
    Step(15);
    EXPECT_GT(obj->transform->localScale.x, 0.f);
    Step(15);
    EXPECT_EQ(obj->transform->localScale, Vector3(0, 0, 0));  // back at the start, exactly
    // The last leg raises OnStepComplete as well as OnComplete, so two legs give two steps but a
    // single completion.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    Tw::LocalMoveX(obj, 10, 0.25f).SetLoops(3, LoopType::Restart).SetEase(Ease::Linear);
    // A loop lasts 15 ticks, so tick 16 is the first of the second loop and x is 10 * 1/15. The 29
    // ticks that follow make 45, the end of the third loop.
    Step(16);
    EXPECT_NEAR(X(), 10.f / 15, 1e-3f);  // the second loop began again from 0
    Step(29);
    EXPECT_EQ(X(), 10.f);

    obj->transform->SetLocalPosition({0, 0, 0});
    // Each incremental loop starts where the last one ended, so three loops of 10 reach 30.
    Tw::LocalMoveX(obj, 10, 0.25f).SetLoops(3, LoopType::Incremental).SetEase(Ease::Linear);
    Step(45);
    EXPECT_EQ(X(), 30.f);

    // Endless loops run until completed by hand.
    bool done = false;
    auto endless = Tw::LocalMoveX(obj, 50, 0.1f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { done = true; });
    // 600 ticks are 100 legs of 6 ticks, and the tween is still active after them.
    Step(600);
    EXPECT_TRUE(endless.IsActive());
    // An endless tween has no total length and reports -1 instead.
    EXPECT_EQ(endless.Duration(), -1.f);
    EXPECT_TRUE(Tweens::Busy());
    endless.Complete();
    EXPECT_TRUE(done);
    EXPECT_FALSE(endless.IsActive());
}

TEST_F(TweenTest, RelativeFromAndRotationModes) {
    obj->transform->SetLocalPosition({5, 0, 0});
    // Relative makes 10 an offset from the start, so the end is 5 + 10 = 15.
    Tw::LocalMoveX(obj, 10, 0.1f).SetRelative();
    Step(6);
    EXPECT_EQ(X(), 15.f);

    // From: jumps to the given value now, ends where the property was.
    auto from = Tw::LocalMoveX(obj, 0, 0.1f).From(-20.f);
    // No tick has run yet: From writes its value during the call.
    EXPECT_EQ(X(), -20.f);
    Step(6);
    EXPECT_EQ(X(), 15.f);
    EXPECT_FALSE(from.IsActive());

    // Fade animates a single number, so a Vector3 start cannot be used; the mismatch is logged.
    Tw::Fade(obj->AddComponent<Box>(), 0.5f, 0.1f).From(Vector3{1, 2, 3});  // wrong kind of value
    EXPECT_TRUE(Debug::Contains("From value does not match"));

    // Fast rotation takes the short way round; RotateBy goes past full turns.
    obj->transform->localEulerAngles = {0, 0, 350};
    // From 350 to 10 the short way is +20 degrees, not -340. The angle is not wrapped on the way,
    // so it passes 360 and ends at 370.
    Tw::LocalRotate(obj, {0, 0, 10}, 1).SetEase(Ease::Linear);
    Step(30);
    EXPECT_NEAR(obj->transform->localEulerAngles.z, 360.f, 1e-3f);
    Step(30);
    EXPECT_NEAR(obj->transform->localEulerAngles.z, 370.f, 1e-3f);
    obj->transform->localEulerAngles = {0, 0, 0};
    // A shortest-way rotation would treat 720 degrees as no turn at all. RotateBy adds the whole
    // amount, so the halfway point is 360.
    Tw::RotateBy(obj, {0, 720, 0}, 1).SetEase(Ease::Linear);
    Step(30);
    EXPECT_NEAR(obj->transform->localEulerAngles.y, 360.f, 1e-3f);
    Step(30);
    EXPECT_EQ(obj->transform->localEulerAngles.y, 720.f);

    // World rotation under a turned parent.
    auto* parent = GameObject::Create("parent", nullptr, false);
    parent->transform->localEulerAngles = {0, 0, 30};
    obj->SetParent(parent);
    obj->transform->localEulerAngles = {0, 0, 0};
    // The target is a world rotation, but the tween writes local angles. The parent's 30 degrees
    // about z are taken off: 45 - 30 = 15.
    Tw::Rotate(obj, {0, 90, 45}, 0.2f);
    Step(12);
    EXPECT_EQ(obj->transform->localEulerAngles, Vector3(0, 90, 15));
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsPaused) {
    Tw::LocalMoveX(obj, 10, 0.5f);
    auto* other = GameObject::Create("other", nullptr, false);
    Tw::LocalMoveX(other, 10, 0.5f).SetUpdate(true);
    // Thirty ticks are half a second of real time and no game time. SetUpdate(true) makes the
    // second tween follow the real clock, so it finishes while the first has not moved.
    for (int i = 0; i < 30; ++i) Tweens::Update(0, kStep);  // time scale 0
    EXPECT_EQ(X(), 0.f);
    EXPECT_EQ(other->transform->localPosition().x, 10.f);
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweensWithoutCallbacks) {
    auto* box = obj->AddComponent<Box>();
    auto* group = obj->AddComponent<CanvasGroup>();
    int calls = 0;
    auto count = [&] { ++calls; };
    // The tweens here hang on the object in different ways: through its transform, through two
    // components and, for the delayed call, as a plain owner. Destroying the object has to end
    // them all.
    auto move = Tw::Move(obj, {100, 0, 0}, 1).OnComplete(count).OnKill(count).OnUpdate(count);
    Tw::Fade(box, 0, 1).OnComplete(count).OnKill(count);
    Tw::Fade(group, 0, 1).OnComplete(count).OnKill(count);
    Tw::DelayedCall(0.5f, count, obj);
    // Ten ticks are about 0.17 s, well before the delayed call at 0.5 s, so the count so far comes
    // from OnUpdate alone.
    Step(10);
    int before = calls;
    EXPECT_GT(before, 0);  // the move's updates
    // The object is not flushed until later, so the manager has to notice a target that is marked
    // as destroyed but still present. It drops the tweens without running OnKill.
    Destroy(obj);
    Step(1);
    EXPECT_EQ(calls, before);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    move.Complete();  // inert
    move.OnComplete(count).Kill();
    EXPECT_EQ(calls, before);
    World::FlushDestroyed();
    // Long enough for the delayed call and the one-second tweens to have fired, had they survived.
    Step(60);
    EXPECT_EQ(calls, before);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweensSafely) {
    auto* b = GameObject::Create("b", nullptr, false);
    auto* c = GameObject::Create("c", nullptr, false);
    int frame = 0, bStartedOn = 0;
    bool cKilled = false, cCompleted = false;
    // Lasts a full second, so the kill in tick 6 catches it in the middle.
    auto tc = Tw::LocalMoveX(c, 100, 1).OnKill([&] { cKilled = true; }).OnComplete([&] { cCompleted = true; });
    // Completes in tick 6 and, while the manager is still going through its tweens, kills one and
    // adds another. Neither change may upset that pass.
    Tw::LocalMoveX(obj, 10, 0.1f).OnComplete([&] {
        log.push_back("a done");
        tc.Kill();
        Tw::LocalMoveX(b, 10, 0.1f).OnStart([&] { bStartedOn = frame; }).OnComplete([&] { log.push_back("b done"); });
    });
    // A tween that kills itself from its own update stops at once.
    int selfUpdates = 0;
    // Declared before the tween is made so that the callback can capture it by reference. It is
    // assigned before the first update runs.
    TweenHandle self;
    self = Tw::LocalMoveY(obj, 10, 1).OnUpdate([&] {
        ++selfUpdates;
        self.Kill();
    });
    for (frame = 1; frame <= 20; ++frame) Tweens::Update(kStep, kStep);
    EXPECT_EQ(selfUpdates, 1);
    // A plain Kill runs OnKill but not OnComplete.
    EXPECT_TRUE(cKilled);
    EXPECT_FALSE(cCompleted);
    EXPECT_EQ(bStartedOn, 7);  // created during tick 6, first played on the next tick
    EXPECT_EQ(log, (std::vector<std::string>{"a done", "b done"}));

    // Killing everything from inside a callback, and a callback replacing itself.
    int replaced = 0;
    TweenHandle r;
    // The running callback replaces the function it was started from, so that function has to stay
    // alive until it returns. The replacement counts from the following tick.
    r = Tw::Timer(1).OnUpdate([&] { r.OnUpdate([&] { ++replaced; }); });
    // 0.05 s is 3 ticks: the first swaps the callback, the second counts, and the third clears the
    // manager from inside an update.
    Tw::Timer(0.05f).OnComplete([] { Tweens::KillAll(); });
    // Its half second is not up when KillAll runs, so the active count of 0 shows that pending
    // timers go as well.
    Tw::Timer(0.5f).OnComplete([&] { log.push_back("never"); });
    Step(10);
    EXPECT_GE(replaced, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TweenTest, HandleControls) {
    // Linear from 0 to 60 in one second, so x is 60 times the elapsed time in all the checks
    // below.
    auto t = Tw::LocalMoveX(obj, 60, 1).SetEase(Ease::Linear);
    Step(30);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    // A paused tween still exists but does not count as work to be done.
    EXPECT_FALSE(Tweens::Busy());
    Step(30);
    EXPECT_NEAR(X(), 30, 1e-3f);
    // Goto applies the new position at once, even while paused: 60 * 0.25 = 15.
    t.Goto(0.25f);
    EXPECT_NEAR(X(), 15, 1e-3f);
    EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-6f);
    t.Play();
    // From 0.25 s there is 0.75 s left, which is 45 ticks.
    Step(45);
    EXPECT_EQ(X(), 60.f);
    EXPECT_FALSE(t.IsActive());

    // Without auto-kill a completed tween stays, complete, until killed.
    bool killed = false;
    auto kept = Tw::LocalMoveX(obj, 0, 0.1f).SetAutoKill(false).OnKill([&] { killed = true; });
    Step(10);
    EXPECT_TRUE(kept.IsActive());
    EXPECT_TRUE(kept.IsComplete());
    // A finished tween that is kept does not hold the manager busy.
    EXPECT_FALSE(Tweens::Busy());
    kept.Kill();
    EXPECT_TRUE(killed);
    // Once killed, the handle is inert and no longer reports the completed state.
    EXPECT_FALSE(kept.IsComplete());

    // Kill with complete sends it to the end first.
    Tw::LocalMoveX(obj, 42, 5).Kill(true);
    // No tick has run, so the end value was written by Kill itself.
    EXPECT_EQ(X(), 42.f);

    // Inert handles do nothing.
    TweenHandle none;
    // Setters on an empty handle still return a handle, so a whole chain can be written without
    // checking first.
    none.SetEase(Ease::Linear).SetDelay(1).OnComplete([] {}).Kill();
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(Tw::Move(nullptr, {}, 1).IsActive());
    EXPECT_TRUE(Debug::Contains("tween: no target for Move"));
}

TEST_F(TweenTest, ByTarget) {
    auto* other = GameObject::Create("other", nullptr, false);
    Tw::LocalMoveX(obj, 10, 1);
    Tw::Scale(obj, 2.f, 1);
    Tw::LocalMoveX(other, 10, 1);
    EXPECT_TRUE(Tweens::IsTweening(obj));
    // The return value is the number of tweens affected: the move and the scale on this object,
    // not the move on the other one.
    EXPECT_EQ(Tweens::Complete(obj), 2);
    EXPECT_EQ(X(), 10.f);
    EXPECT_EQ(obj->transform->localScale.x, 2.f);
    EXPECT_FALSE(Tweens::IsTweening(obj));
    EXPECT_EQ(Tweens::Kill(other), 1);
    // Kill without completing leaves the property where it was, here at its start because no tick
    // ran.
    EXPECT_EQ(other->transform->localPosition().x, 0.f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ColourAlphaGradientAndSize) {
    auto* box = obj->AddComponent<Box>();
    auto* group = obj->AddComponent<CanvasGroup>();
    box->color = Color::White();
    Tw::ColorTo(box, Color(0, 0, 0, 0.5f), 0.5f).SetEase(Ease::Linear);
    Tw::Fade(group, 0, 0.5f);
    Step(15);
    // Halfway through, red has gone from 1 to 0.5 and alpha from 1 to 0.75, midway to its target
    // of 0.5. The group has its own alpha, so its fade does not interfere.
    EXPECT_NEAR(box->color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(box->color.a, 0.75f, 1e-3f);
    Step(15);
    EXPECT_EQ(box->color, Color(0, 0, 0, 0.5f));
    EXPECT_EQ(group->alpha, 0.f);

    Gradient g{{Color(1, 0, 0, 1), 0}, {Color(0, 1, 0, 1), 0.5f}, {Color(0, 0, 1, 1), 1}};
    Tw::GradientColor(box, g, 0.6f).SetEase(Ease::Linear);
    Step(18);
    // 18 of 36 ticks is position 0.5, exactly on the green key.
    EXPECT_NEAR(box->color.g, 1.f, 1e-3f);
    Step(18);
    EXPECT_EQ(box->color, Color(0, 0, 1, 1));

    auto* rect = GameObject::Create("rect");
    Tw::Size(rect, {300, 40}, 0.2f);
    Tw::AnchorPos(rect, {-10, 25}, 0.2f);
    Step(12);
    EXPECT_EQ(rect->transform->sizeDelta, Vector2(300, 40));
    EXPECT_EQ(rect->transform->anchoredPosition, Vector2(-10, 25));
}

TEST_F(TweenTest, ShakeIsRepeatableAndReturnsHome) {
    obj->transform->SetLocalPosition({100, 50, 0});
    // Records one position per tick, so a 1.2 s shake yields 72 points, the last of them after the
    // final value is written.
    auto run = [&] {
        std::vector<Vector3> path;
        Tw::ShakePosition(obj, 1.2f, 6, 12, 90).OnUpdate([&] { path.push_back(obj->transform->localPosition()); });
        Step(72);
        return path;
    };
    Tweens::SeedRandom(3);
    auto first = run();
    // The same seed has to give the same path. The runs are comparable because the first one ends
    // exactly where it started.
    Tweens::SeedRandom(3);
    auto second = run();
    ASSERT_EQ(first.size(), 72u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.back(), Vector3(100, 50, 0));
    float far = 0;
    for (auto p : first) {
        Vector3 d = p - Vector3{100, 50, 0};
        // The slack of 0.001 covers float rounding when the home position is subtracted.
        EXPECT_LE(std::fabs(d.x), 6.001f);
        EXPECT_LE(std::fabs(d.y), 6.001f);
        EXPECT_EQ(d.z, 0.f);
        far = std::max(far, d.Length());
    }
    // Without this, a shake that hardly moved would pass the limits above.
    EXPECT_GT(far, 2.f);

    // An injected generator drives the directions.
    Tweens::SetRandom([] { return 0.f; });
    // With the generator stuck at 0 the swing direction is angle 0. The shake lasts 30 ticks, so
    // the 33 below run past its end.
    Tw::ShakeRotation(obj, 0.5f, 10, 10, 0);
    Step(3);
    EXPECT_GT(obj->transform->localEulerAngles.z, 0.f);  // first swing: cos(0) > 0
    Step(30);
    EXPECT_EQ(obj->transform->localEulerAngles.z, 0.f);
}

TEST_F(TweenTest, PunchKicksTowardsTheDirectionAndSettles) {
    obj->transform->localScale = {1, 1, 1};
    float peak = 1;
    // The highest point can fall between the two Step calls, so it is tracked on each update.
    Tw::PunchScale(obj, {1, 1, 0}, 2, 2, 5).OnUpdate([&] { peak = std::max(peak, obj->transform->localScale.x); });
    Step(10);
    EXPECT_GT(obj->transform->localScale.x, 1.f);
    // The z part of the punch is 0, so that axis has to stay untouched.
    EXPECT_EQ(obj->transform->localScale.z, 1.f);
    Step(110);
    EXPECT_GT(peak, 1.5f);
    EXPECT_EQ(obj->transform->localScale, Vector3(1, 1, 1));
}

TEST_F(TweenTest, TimersVirtualAndCustomProperties) {
    int frame = 0, calledOn = 0;
    Tw::DelayedCall(0.7f, [&] { calledOn = frame; });
    bool realCalled = false;
    // The last argument puts this call on the real clock, and the null before it means that it
    // belongs to no object.
    Tw::DelayedCall(
        0.1f, [&] { realCalled = true; }, nullptr, true);
    // A value outside 10 to 20, so reading 10 later proves that the setter has been called.
    float seen = -1;
    Tw::Virtual(10, 20, 0.5f, [&](float v) { seen = v; }).SetEase(Ease::Linear);
    float speed = 0;
    // The start value comes from the getter, and each step goes out through the setter.
    Tw::To(
        obj, [&] { return speed; }, [&](float v) { speed = v; }, 900.f, 0.5f)
        .SetEase(Ease::InSine);
    for (frame = 1; frame <= 15; ++frame) Tweens::Update(0, kStep);  // paused game: only the real-time call runs
    EXPECT_TRUE(realCalled);
    EXPECT_EQ(seen, 10.f);  // started, but no game time has passed
    // `frame` starts again at 1, so the 42 expected below counts game time alone; the paused ticks
    // did not shorten the 0.7 s.
    for (frame = 1; frame <= 60; ++frame) Tweens::Update(kStep, kStep);
    EXPECT_EQ(calledOn, 42);
    EXPECT_EQ(seen, 20.f);
    EXPECT_EQ(speed, 900.f);
}

TEST_F(TweenTest, CurveAsEase) {
    // The middle key lies above 1, so the scale overshoots to 1.2 at half time (tick 30) before it
    // settles at 1.
    auto curve = AnimationCurve{{0, 0, 0, 0}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}};
    obj->transform->localScale = {0, 0, 0};
    Tw::Scale(obj, 1.f, 1).SetEase(curve);
    Step(30);
    EXPECT_NEAR(obj->transform->localScale.x, 1.2f, 1e-3f);
    Step(30);
    EXPECT_EQ(obj->transform->localScale.x, 1.f);
}

}  // namespace
}  // namespace q
