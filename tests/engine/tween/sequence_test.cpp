// Sequences: placement of tweens, intervals and callbacks on the timeline, loops, kill and complete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/tween/Tw.h"
#include "engine/tween/Tween.h"

namespace q {
namespace {

// Builds sequences, runs them frame by frame and compares a log of events with the expected
// timeline. Run raises the frame counter before each Tweens::Update, and the callbacks made by
// Note log their text with that counter, so "A done@30" means 30 updates, 0.5 s. The counter runs
// on through a test even when events is cleared, so later expectations still count from the test's
// start. Tweens and World are static and are emptied before and after each test, the tweens first
// because they act on the objects.
constexpr float kStep = 1.f / 60;

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        Debug::ClearCapture();
        Tweens::KillAll();
        World::Clear();
        a = GameObject::Create("a", nullptr, false);
        b = GameObject::Create("b", nullptr, false);
    }
    void TearDown() override {
        Tweens::KillAll();
        World::Clear();
    }
    // Runs frames, logging "name@frame" for each event.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            Tweens::Update(kStep, kStep);
        }
    }
    std::function<void()> Note(std::string what) {
        // The text is copied into the callback, which outlives this call; the frame is read when
        // the callback runs.
        return [this, what] { events.push_back(what + "@" + std::to_string(frame)); };
    }
    static float X(GameObject* o) { return o->transform->localPosition().x; }

    GameObject* a = nullptr;
    GameObject* b = nullptr;
    int frame = 0;
    std::vector<std::string> events;
};

TEST_F(SequenceTest, AppendJoinInsertAndCallbacksFollowTheTimeline) {
    auto s = Sequence::Create(nullptr);
    s.Append(Tw::LocalMoveX(a, 100, 0.5f).SetEase(Ease::Linear).OnStart(Note("A start")).OnComplete(Note("A done")))
        .Join(Tw::LocalMoveX(b, 50, 0.25f).OnComplete(Note("B done")))
        .AppendCallback(Note("cb"))
        .AppendInterval(0.25f)
        .Append(Tw::LocalMoveX(a, 0, 0.25f).SetEase(Ease::Linear).OnStart(Note("A back")))
        .Insert(0.1f, Tw::Timer(0.1f).OnStart(Note("T start")).OnComplete(Note("T done")))
        .InsertCallback(0.3f, Note("at 0.3"));
    s.OnComplete(Note("seq done"));
    // The first move fills 0 to 0.5, the gap runs to 0.75 and the move back to 1.0. The joined and
    // inserted parts lie inside that span and add nothing.
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    Run(15);
    EXPECT_NEAR(X(a), 50, 1e-3f);
    Run(75);
    // Time 0.1 s is reached on frame 6 and 0.3 s on frame 18; what is placed at 0 starts with the
    // first update, frame 1.
    EXPECT_EQ(events, (std::vector<std::string>{"A start@1", "T start@6", "T done@12", "B done@15", "at 0.3@18",
                                                "A done@30", "cb@30", "A back@45", "seq done@60"}));
    EXPECT_EQ(X(a), 0.f);  // the second move started from where the first one ended
    EXPECT_EQ(X(b), 50.f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ChildDelaysBecomePlacesAndPrependShiftsEverything) {
    auto s = Sequence::Create(nullptr);
    s.Append(Tw::LocalMoveX(a, 10, 0.5f).SetDelay(0.25f).OnStart(Note("A")))
        .Join(Tw::LocalMoveX(b, 10, 0.5f).OnStart(Note("B")))
        .PrependInterval(0.5f)
        .OnComplete(Note("done"));
    // The delay of 0.25, the move of 0.5 and the prepended 0.5 add up to 1.25 s. The moves begin
    // at 0.75 s, frame 45, and end on frame 75.
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    Run(80);
    // B joins A at A's place, delay included.
    EXPECT_EQ(events, (std::vector<std::string>{"A@45", "B@45", "done@75"}));
}

TEST_F(SequenceTest, YoyoAndRestartLoopsOfTheWholeSequence) {
    auto s = Sequence::Create(nullptr);
    s.Append(Tw::LocalMoveX(a, 100, 0.5f))
        .AppendCallback(Note("end"))
        .InsertCallback(0, Note("start"))
        .SetLoops(2, LoopType::Yoyo);
    s.OnStepComplete(Note("step"));
    Run(30);
    EXPECT_EQ(X(a), 100.f);
    Run(15);
    EXPECT_GT(X(a), 0.f);
    EXPECT_LT(X(a), 100.f);
    Run(15);
    EXPECT_EQ(X(a), 0.f);  // played back to the start
    // The callback at the turning point fires once, on the way out. The one at 0 is passed on both
    // rounds, so it fires on the first frame and again on the last.
    EXPECT_EQ(events, (std::vector<std::string>{"start@1", "end@30", "step@30", "start@60", "step@60"}));

    events.clear();
    a->transform->SetLocalPosition({0, 0, 0});
    auto r = Sequence::Create(nullptr);
    r.Append(Tw::LocalMoveX(a, 100, 0.25f).SetEase(Ease::Linear).OnStart(Note("go")))
        .AppendCallback(Note("cb"))
        .SetLoops(3, LoopType::Restart);
    r.OnComplete(Note("done"));
    Run(16);
    // A round has 15 frames, so frame 16 is the first of round two: one fifteenth of the way to
    // 100.
    EXPECT_NEAR(X(a), 100.f / 15, 1e-3f);  // rewound, second round under way
    Run(29);
    EXPECT_EQ(X(a), 100.f);
    // Rounds end 15 frames apart, counted on from frame 60. OnStart fires in the first round
    // alone, the callback in each of the three.
    EXPECT_EQ(events, (std::vector<std::string>{"go@61", "cb@75", "cb@90", "cb@105", "done@105"}));
}

TEST_F(SequenceTest, KillCompleteAndEmpty) {
    auto s = Sequence::Create(nullptr);
    auto child = Tw::LocalMoveX(a, 100, 1).OnComplete(Note("child"));
    s.Append(child).AppendCallback(Note("cb")).OnKill(Note("killed"));
    Run(10);
    child.Kill();  // ignored: the sequence owns it
    EXPECT_TRUE(child.IsActive());
    EXPECT_TRUE(child.IsPlaying());
    s.Kill();
    EXPECT_FALSE(child.IsActive());
    Run(60);
    // Killing runs OnKill but neither the child's OnComplete nor the callback behind it.
    EXPECT_EQ(events, (std::vector<std::string>{"killed@10"}));
    EXPECT_LT(X(a), 100.f);

    // Complete runs what is left, in order.
    events.clear();
    auto c = Sequence::Create(nullptr);
    c.Append(Tw::LocalMoveX(b, 10, 1).OnComplete(Note("move"))).AppendCallback(Note("cb")).OnComplete(Note("done"));
    Run(1);
    c.Complete();
    // 10, 60 and 1 frames have run, so the counter is at 71; Complete fires the rest at once,
    // without another update.
    EXPECT_EQ(events, (std::vector<std::string>{"move@71", "cb@71", "done@71"}));
    EXPECT_EQ(X(b), 10.f);

    // A sequence of only a callback at its start completes on its first tick.
    events.clear();
    Sequence::Create(nullptr).AppendCallback(Note("now")).OnComplete(Note("over"));
    Sequence::Create(nullptr).OnComplete(Note("empty"));
    Run(1);
    // The handles were not kept, yet the sequences run; the one with nothing in it also completes
    // on its first update.
    EXPECT_EQ(events, (std::vector<std::string>{"now@72", "over@72", "empty@72"}));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(SequenceTest, WaitsForPlayWhenAskedAndRefusesChangesOnceStarted) {
    auto s = Sequence::Create(nullptr, false);
    Run(30);
    s.Append(Tw::LocalMoveX(a, 10, 0.5f)).OnComplete(Note("done"));  // still fillable: it has not played
    EXPECT_TRUE(s.IsActive());
    EXPECT_FALSE(Tweens::Busy());
    s.Play();
    Run(1);
    s.Append(Tw::LocalMoveX(b, 10, 0.5f));
    EXPECT_TRUE(Debug::Contains("cannot be changed once it has started"));
    Run(29);
    // The 30 idle frames do not count as playing time: 0.5 s from frame 31 on ends at frame 60.
    // The refused move of b has not made the sequence longer.
    EXPECT_EQ(events, (std::vector<std::string>{"done@60"}));
    EXPECT_EQ(X(a), 10.f);

    // A tween already running cannot be nested, nor can a sequence go into itself.
    auto running = Tw::LocalMoveX(b, 20, 1);
    Run(1);
    auto t = Sequence::Create(nullptr);
    t.Append(running).Append(t);
    EXPECT_TRUE(Debug::Contains("only a fresh tween"));
    // Both appends were refused, so nothing was placed and the length is still 0.
    EXPECT_FLOAT_EQ(t.Duration(), 0);
}

TEST_F(SequenceTest, ADeadChildIsSkippedAndTheRestGoesOn) {
    auto s = Sequence::Create(nullptr);
    s.Append(Tw::LocalMoveX(a, 10, 0.5f).OnComplete(Note("a")))
        .Join(Tw::LocalMoveX(b, 10, 0.5f).OnComplete(Note("b")))
        .OnComplete(Note("done"));
    Run(10);
    // The tween of a ends here without its OnComplete, while b keeps its place and finishes on
    // frame 30.
    Destroy(a);
    Run(30);
    EXPECT_EQ(events, (std::vector<std::string>{"b@30", "done@30"}));

    // A sequence bound to an object dies with it, silently.
    events.clear();
    auto* c = GameObject::Create("c", nullptr, false);
    auto t = Sequence::Create(nullptr);
    t.AppendInterval(1).AppendCallback(Note("late")).SetTarget(c).OnKill(Note("kill"));
    Run(10);
    Destroy(c);
    Run(60);
    // Not even OnKill is called when the target is destroyed.
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(t.IsActive());
}

TEST_F(SequenceTest, NestedSequencesAndCallbacksThatKillTheirSequence) {
    auto inner = Sequence::Create(nullptr);
    inner.Append(Tw::LocalMoveX(a, 10, 0.25f)).AppendCallback(Note("inner cb"));
    auto outer = Sequence::Create(nullptr);
    outer.AppendInterval(0.25f).Append(inner).AppendCallback(Note("outer cb")).OnComplete(Note("done"));
    Run(30);
    // The inner 0.25 s follow the gap of 0.25 s, so everything falls on frame 30, in the order it
    // was appended, inner before outer.
    EXPECT_EQ(events, (std::vector<std::string>{"inner cb@30", "outer cb@30", "done@30"}));
    EXPECT_EQ(X(a), 10.f);

    events.clear();
    Sequence self;
    // Declared first and assigned here, so that the callback can capture the variable by reference
    // and find the running sequence in it.
    self = Sequence::Create(nullptr);
    self.AppendCallback([&] { self.Kill(); }).AppendCallback(Note("after")).AppendInterval(1).OnComplete(Note("done"));
    Run(5);
    // The kill also stops the callback placed at the same time right after it.
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(self.IsActive());
}

}  // namespace
}  // namespace q
