// Animation clips, the animator state machine and the shared clips, on real scene objects.
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace q {
namespace {

// One frame at 60 per second. The tests count in frames, so a clip of 0.5 s ends after 30 steps
// and one of 0.25 s after 15.
constexpr float kStep = 1.f / 60;

class Box : public Graphic {
public:
    // Draws nothing: the tests read only the colour, so no mesh is needed.
    void Populate(UIMesh&) override {}
};

// Gives each test an empty world with one object, "banner". Time moves only through Step, never by
// a real clock, so the state after a given number of frames is repeatable.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        // Debug::Contains searches the captured log, so a message left by an earlier test could
        // satisfy a later check if this were not cleared.
        Debug::ClearCapture();
        World::Clear();
        obj = GameObject::Create("banner");
    }
    void TearDown() override { World::Clear(); }
    // dt is game time and udt unscaled time. Passing 0 for dt plays the frames as if the game were
    // paused.
    void Step(int frames, float dt = kStep, float udt = kStep) {
        for (int i = 0; i < frames; ++i) Animators::Update(dt, udt);
    }
    float ScaleX() const { return obj->transform->localScale.x; }

    GameObject* obj = nullptr;
};

TEST_F(AnimatorTest, ZoomOutShowsAndZoomInHides) {
    auto* anim = ClipLibrary::AddShowHide(obj);
    obj->SetActive(false);
    // Adding the show and hide clips already puts the scale at 0, before anything has played.
    EXPECT_EQ(ScaleX(), 0.f);
    EXPECT_FALSE(anim->IsPlaying());

    anim->Play("zoom out");
    EXPECT_TRUE(obj->activeSelf());  // switched on by the clip at once
    EXPECT_EQ(ScaleX(), 0.f);
    EXPECT_TRUE(Animators::AnyPlaying());
    float peak = 0;
    // Sampled after every frame because the overshoot has gone by the end: the scale passes 1.02
    // on the way and rests at exactly 1 after 18 frames (0.3 s).
    for (int i = 0; i < 18; ++i) {
        Step(1);
        peak = std::max(peak, ScaleX());
    }
    EXPECT_GT(peak, 1.02f);  // the slight back-out overshoot
    EXPECT_EQ(obj->transform->localScale, Vector3(1, 1, 1));
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FALSE(Animators::AnyPlaying());

    anim->Play("zoom in");
    // After 7 frames (about 0.12 s) the scale is still above half; after 15 (0.25 s) it is 0. The
    // object stays active, so hiding is done by scale alone.
    Step(7);
    EXPECT_GT(ScaleX(), 0.5f);  // still counts as shown a little while
    Step(8);
    EXPECT_EQ(obj->transform->localScale, Vector3(0, 0, 0));
    EXPECT_TRUE(obj->activeSelf());
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(anim->CurrentState(), "zoom in");

    // A finished clip no longer writes: other code may move the property.
    obj->transform->localScale = {0.3f, 0.3f, 0.3f};
    Step(5);
    EXPECT_EQ(ScaleX(), 0.3f);
}

TEST_F(AnimatorTest, BarsOpenAndShutByVerticalScale) {
    // With false the bar starts shut, at vertical scale 0. Opening is done within 15 frames,
    // shutting within 12.
    auto* anim = ClipLibrary::AddOpenClose(obj, false, "godownup", "goupdown");
    EXPECT_EQ(obj->transform->localScale.y, 0.f);
    anim->Play("godownup");
    Step(15);
    EXPECT_EQ(obj->transform->localScale.y, 1.f);
    EXPECT_EQ(ScaleX(), 1.f);  // only the vertical scale moves
    anim->Play("goupdown");
    Step(6);
    EXPECT_GT(obj->transform->localScale.y, 0.5f);
    EXPECT_LT(obj->transform->localScale.y, 1.f);
    Step(6);
    EXPECT_EQ(obj->transform->localScale.y, 0.f);
}

TEST_F(AnimatorTest, BlinkLoopsUntilIdle) {
    auto* text = obj->AddComponent<Box>();
    auto* anim = ClipLibrary::AddBlink(obj);
    anim->Play("blink");
    Step(24);  // 0.4 s: the bottom of the pulse
    EXPECT_NEAR(text->color.a, 0.25f, 1e-3f);
    // A whole pulse is 48 frames: 24 finish the first and 48 * 3 add three more, so the alpha is
    // back at 1 while the clip goes on looping.
    Step(24 + 48 * 3);
    EXPECT_NEAR(text->color.a, 1.f, 1e-3f);
    EXPECT_TRUE(anim->IsPlaying());
    // Stops part way into a pulse, so that "idle" has something to undo. Play must write the full
    // alpha at once, as no step follows before the check.
    Step(10);
    anim->Play("idle");
    EXPECT_EQ(text->color.a, 1.f);
    EXPECT_FALSE(anim->IsPlaying());

    // With a transparency group the group fades instead.
    auto* row = GameObject::Create("row");
    auto* g = row->AddComponent<CanvasGroup>();
    auto* img = row->AddComponent<Box>();
    ClipLibrary::AddBlink(row)->Play("blink");
    Step(24);
    EXPECT_NEAR(g->alpha, 0.25f, 1e-3f);
    EXPECT_EQ(img->color.a, 1.f);
}

TEST_F(AnimatorTest, TriggersDriveTransitionsAndAreConsumed) {
    auto cover = std::make_shared<AnimationClip>("cover", 0.5f, false);
    // An empty path means the animator's own object. Keys are pairs of time in seconds and value.
    cover->AddTrack("", AnimProperty::GroupAlpha, {{0, 0}, {0.5f, 1}});
    auto uncover = std::make_shared<AnimationClip>("uncover", 0.5f, false);
    uncover->AddTrack("", AnimProperty::GroupAlpha, {{0, 1}, {0.5f, 0}});
    auto* group = obj->AddComponent<CanvasGroup>();
    auto* anim = obj->AddComponent<Animator>();
    anim->AddState("Idle", nullptr);
    anim->AddState("Cover", cover);
    anim->AddState("Uncover", uncover);
    anim->SetDefaultState("Idle");
    // An empty source name makes the transition leave from any state.
    anim->AddTransition("", "Cover").OnTrigger("First");
    anim->AddTransition("", "Uncover").OnTrigger("Out");
    std::vector<std::string> entered;
    // Must be added before the first step: the default state is entered there and not in
    // SetDefaultState, which is why "Idle" heads the recorded list.
    anim->onStateEnter.Add([&](const std::string& s) { entered.push_back(s); });

    Step(1);
    EXPECT_EQ(anim->CurrentState(), "Idle");
    EXPECT_FALSE(anim->IsPlaying());
    anim->SetTrigger("First");       // declared by the transition
    EXPECT_TRUE(anim->IsPlaying());  // a transition is ready: the frame loop must not sleep
    Step(1);
    EXPECT_EQ(anim->CurrentState(), "Cover");
    EXPECT_FALSE(anim->GetBool("First"));  // consumed
    Step(30);
    EXPECT_EQ(group->alpha, 1.f);
    EXPECT_EQ(entered, (std::vector<std::string>{"Idle", "Cover"}));

    // Any-state transitions never re-enter the state they lead to.
    anim->SetTrigger("First");
    Step(2);
    EXPECT_EQ(entered.size(), 2u);
    // Clears "First" so that it cannot lead from "Uncover" straight back to "Cover" through its
    // any-state transition.
    anim->ResetTrigger("First");
    anim->SetTrigger("Out");
    // One frame takes the transition, and 30 more play the 0.5 s clip to its end.
    Step(31);
    EXPECT_EQ(anim->CurrentState(), "Uncover");
    EXPECT_EQ(group->alpha, 0.f);

    anim->SetTrigger("Nope");
    EXPECT_TRUE(Debug::Contains("animator: no parameter \"Nope\""));
    anim->Play("Missing");
    EXPECT_TRUE(Debug::Contains("animator: no state \"Missing\""));
    EXPECT_EQ(anim->CurrentState(), "Uncover");
}

TEST_F(AnimatorTest, ExitTimeAndBooleans) {
    auto pop = std::make_shared<AnimationClip>("pop", 0.5f, false);
    pop->AddTrack("", AnimProperty::Scale, {{0, 0}, {0.5f, 2}});
    auto hold = std::make_shared<AnimationClip>("hold", 1, true);
    hold->AddTrack("", AnimProperty::RotationZ, {{0, 0}, {1, 360}});
    auto* anim = obj->AddComponent<Animator>();
    anim->AddState("Pop", pop);
    anim->AddState("Hold", hold);
    anim->AddState("Off", nullptr);
    // Parameters and states have separate names: "Off" is both a trigger and a state here.
    anim->AddBool("On", true);
    anim->AddTrigger("Off");
    anim->AddTransition("Pop", "Hold");                                 // when the clip ends
    // Exit time counts clip lengths: 2 on a clip of 1 s is 120 frames, so the state holds through
    // 119 and changes on the next.
    anim->AddTransition("Hold", "Off").OnTrigger("Off").AtExitTime(2);  // after two turns
    anim->AddTransition("Off", "Pop").IfBool("On", true);
    anim->Play("Pop");
    Step(29);
    EXPECT_EQ(anim->CurrentState(), "Pop");
    Step(1);
    EXPECT_EQ(anim->CurrentState(), "Hold");
    // The last key is written before the state is left, and "hold" only turns the object, so the
    // scale stays at 2.
    EXPECT_EQ(ScaleX(), 2.f);
    anim->SetTrigger("Off");
    Step(119);
    EXPECT_EQ(anim->CurrentState(), "Hold");  // the trigger waits for the exit time
    EXPECT_TRUE(anim->GetBool("Off"));
    // Must be false before "Off" is entered; with "On" still true the transition back to "Pop"
    // would be ready and the animator would not rest.
    anim->SetBool("On", false);
    Step(1);
    EXPECT_EQ(anim->CurrentState(), "Off");
    EXPECT_FALSE(anim->GetBool("Off"));
    Step(5);
    EXPECT_EQ(anim->CurrentState(), "Off");
    EXPECT_FALSE(anim->IsPlaying());
    anim->SetBool("On", true);
    Step(1);
    EXPECT_EQ(anim->CurrentState(), "Pop");
}

TEST_F(AnimatorTest, TracksOnChildrenAndTimeModes) {
    auto* child = GameObject::Create("Panel", obj);
    auto* deep = GameObject::Create("Deep", child);
    auto clip = std::make_shared<AnimationClip>("slide", 1, false);
    clip->AddTrack("Panel", AnimProperty::AnchoredY, {{0, -100, Ease::OutQuad}, {1, 0}});
    clip->AddTrack("Panel/Deep", AnimProperty::Active, {{0, 0}, {0.5f, 1}});
    // No child has this name. The track is reported in the log while the other two still run.
    clip->AddTrack("Gone", AnimProperty::ScaleX, {{0, 0}, {1, 1}});
    auto* anim = obj->AddComponent<Animator>();
    anim->AddState("slide", clip, 2);  // twice as fast
    anim->updateMode = Animator::UpdateMode::Unscaled;
    anim->Play("slide");
    EXPECT_TRUE(Debug::Contains("finds no \"Gone\""));
    EXPECT_FALSE(deep->activeSelf());
    Step(15, 0, kStep);  // the game is paused: unscaled time still runs
    // 15 frames at double speed reach 0.5 of the clip. OutQuad turns that into 0.75, and -100 +
    // 0.75 * 100 = -25.
    EXPECT_NEAR(child->transform->anchoredPosition.y, -25, 1e-3f);
    EXPECT_TRUE(deep->activeSelf());
    Step(15, 0, kStep);
    EXPECT_EQ(child->transform->anchoredPosition.y, 0.f);

    // An inactive animator does not run; a destroyed one is forgotten safely.
    anim->Play("slide");
    obj->SetActive(false);
    Step(30);
    // Play wrote the first key, -100, at once; the 30 frames while inactive moved nothing.
    EXPECT_EQ(child->transform->anchoredPosition.y, -100.f);
    EXPECT_FALSE(Animators::AnyPlaying());
    obj->SetActive(true);
    Destroy(obj);
    // Steps once between Destroy and the flush and once after it, since the animator must be
    // harmless both while its object awaits removal and when it is gone.
    Step(1);
    World::FlushDestroyed();
    Step(1);
    EXPECT_FALSE(Animators::AnyPlaying());
}

TEST(ClipLibrary, SharedClips) {
    Debug::SetEcho(false);
    for (const char* name : {"zoom out", "zoom in", "blink", "idle", "down up", "up down"}) {
        auto clip = ClipLibrary::Get(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip.get(), ClipLibrary::Get(name).get());  // one instance for every scene
    }
    EXPECT_TRUE(ClipLibrary::Get("blink")->loop());
    EXPECT_FALSE(ClipLibrary::Get("zoom out")->loop());
    // An unknown name gives an empty pointer and a log line.
    EXPECT_FALSE(ClipLibrary::Get("spin"));
    EXPECT_TRUE(Debug::Contains("no shared clip \"spin\""));
    EXPECT_EQ(ClipLibrary::AddShowHide(nullptr), nullptr);
}

}  // namespace
}  // namespace q
