// Life cycle of objects and behaviours, deferred destruction, scenes and routines.
#include "engine/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Lifetimes.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SceneStatic.h"
#include "engine/SingleInstance.h"
#include "engine/Time.h"
#include "engine/tween/Tw.h"
#include "tests/support/TestFrame.h"

namespace q {
namespace {

// Shared log of the Probe callbacks, in call order. SetUp empties it, and tests clear it midway to
// look at one phase alone.
std::vector<std::string> g_calls;

// Writes each life cycle callback to g_calls under its tag. The tag is read when a callback runs,
// and on an active object Awake and OnEnable run inside AddComponent, so a tag set after that call
// comes too late for those two.
class Probe : public Behaviour {
public:
    std::string tag = "p";
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

// A service of the kind every scene that can come first creates.
class OnlyOne : public Behaviour {
public:
    // Static, so it outlives a single test. The test that uses it destroys the last holder before
    // it ends, which leaves the pointer null again.
    static inline OnlyOne* Instance = nullptr;
    bool claimed = false;
    void Awake() override {
        claimed = ClaimInstance(this, Instance);
        // A copy that was refused stays an ordinary scene object; making it persistent would be
        // wrong for something that is about to go.
        if (claimed) DontDestroyOnLoad(gameObject);
    }
    // Refused copies get here as well as the holder, so the call passes this along with the
    // static: a dying second copy must not clear the pointer to the live one.
    void OnDestroy() override { ReleaseInstance(this, Instance); }
};

// One frame as the engine runs it, without a platform.
void Frame() { test::StepFrame(); }

// Gives each test an empty world, no registered scenes and a clock at frame 0. The tests that
// expect exact frame numbers in their logs depend on that clock.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Clear();
        SceneManager::Clear();
        Time::Reset();
        // Emptied after World::Clear, so that callbacks set off by clearing leftover objects
        // cannot end up in the next test's log.
        g_calls.clear();
        Debug::SetEcho(false);
    }
    void TearDown() override { World::Clear(); }
};

TEST_F(WorldTest, LifeCycleRunsInOrderAndDestroyWaitsForTheEndOfTheFrame) {
    auto* obj = GameObject::Create("A");
    obj->AddComponent<Probe>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    // Start waits for the first frame and runs before that frame's Update, while Awake and
    // OnEnable had already run inside AddComponent.
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update"}));
    g_calls.clear();
    Destroy(obj);
    EXPECT_TRUE(g_calls.empty());          // deferred
    EXPECT_EQ(World::Find("A"), nullptr);  // but gone for look-ups at once
    Frame();
    // There is no p.Update here: the frame that carries out the destruction no longer updates the
    // dead object.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
    EXPECT_TRUE(World::Roots().empty());
}

TEST_F(WorldTest, TheFirstCopyOfAServiceHoldsItsStaticAndLaterCopiesRemoveThemselves) {
    auto* first = GameObject::Create("First", nullptr, false)->AddComponent<OnlyOne>();
    ASSERT_TRUE(first->claimed);
    EXPECT_EQ(OnlyOne::Instance, first);

    // A scene loaded again makes a second copy: it goes, and its death leaves the live one in place.
    SceneManager::Register(
        "Again", [] { EXPECT_FALSE(GameObject::Create("Second", nullptr, false)->AddComponent<OnlyOne>()->claimed); });
    SceneManager::LoadScene("Again");
    Frame();
    // The builder makes the second copy at the end of the first frame; the second frame leaves
    // time for that copy's own deferred destruction.
    Frame();
    EXPECT_EQ(World::Find("Second"), nullptr);
    EXPECT_NE(World::Find("First"), nullptr);
    EXPECT_EQ(OnlyOne::Instance, first);

    // The live one dying clears the static, so the next copy claims it.
    Destroy(first->gameObject);
    Frame();
    EXPECT_EQ(OnlyOne::Instance, nullptr);
    auto* next = GameObject::Create("Next", nullptr, false)->AddComponent<OnlyOne>();
    EXPECT_TRUE(next->claimed);
    EXPECT_EQ(OnlyOne::Instance, next);
    Destroy(next->gameObject);
    Frame();
}

TEST_F(WorldTest, InactiveObjectsWakeWhenActivatedAndDeactivationDisablesChildren) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", parent);
    parent->SetActive(false);
    // Under an inactive parent AddComponent calls nothing, so the tag is in place before Awake
    // runs.
    child->AddComponent<Probe>()->tag = "c";
    EXPECT_TRUE(g_calls.empty());
    Frame();
    EXPECT_TRUE(g_calls.empty());
    parent->SetActive(true);
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.Update"}));
    g_calls.clear();
    parent->SetActive(false);
    // Unlike destruction, switching off takes effect inside the call, and it reaches the child's
    // behaviour although only the parent was switched.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));  // no Update while inactive
}

TEST_F(WorldTest, DestroyedBeforeItsFirstFrameNeverStarts) {
    auto* obj = GameObject::Create("Dup");
    obj->AddComponent<Probe>();
    Destroy(obj);
    Frame();
    // Awake and OnEnable had run in AddComponent, so they still get their matching OnDisable and
    // OnDestroy; Start and Update are skipped altogether.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(WorldTest, SceneLoadKeepsPersistentRootsAndRunsTheBuilderAtTheEndOfTheFrame) {
    int built = 0;
    SceneManager::Register("S", [&] {
        ++built;
        GameObject::Create("SceneObject");
    });
    auto* keep = GameObject::Create("Keep");
    DontDestroyOnLoad(keep);
    GameObject::Create("Old");
    // The -1 tells "never told" apart from "told before the builder ran", which would leave 0.
    int builtWhenTold = -1, told = 0;
    SceneManager::SetOnSceneChanged([&] { builtWhenTold = built, ++told; });
    SceneManager::LoadScene("S");
    // LoadScene only notes the request: until the frame ends nothing is built and the old objects
    // can still be found.
    EXPECT_EQ(built, 0);
    EXPECT_NE(World::Find("Old"), nullptr);
    Frame();
    // The callback refers to locals of this test, so it is taken out before they go out of scope.
    SceneManager::SetOnSceneChanged(nullptr);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(builtWhenTold, 1) << "the renderer hears of the change once the new scene exists";
    EXPECT_EQ(World::Find("Old"), nullptr);
    EXPECT_NE(World::Find("Keep"), nullptr);
    EXPECT_NE(World::Find("SceneObject"), nullptr);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "S");
}

TEST_F(WorldTest, ASceneWhoseAssetsAreNotInWaitsPendingAndTheLatestAskWins) {
    std::vector<std::string> built;
    // The builders keep name by value because the loop variable changes, and built by reference so
    // that they share one log.
    for (const char* name : {"Home", "Game", "Other"})
        SceneManager::Register(name, [&built, name] { built.push_back(name); });
    bool gameIn = false;
    std::vector<std::string> asked;
    // The gate answers whether a scene may be built now. It refuses Game until gameIn is set, and
    // it notes each question so that the test can count them.
    SceneManager::SetAssetsGate([&](const std::string& scene) {
        asked.push_back(scene);
        return scene != "Game" || gameIn;
    });
    SceneManager::LoadScene("Game");
    Frame();
    Frame();
    EXPECT_TRUE(built.empty());
    EXPECT_TRUE(SceneManager::LoadPending());
    EXPECT_TRUE(SceneManager::WaitingForAssets());
    EXPECT_EQ(asked, (std::vector<std::string>{"Game", "Game"})) << "asked again each frame";
    gameIn = true;
    Frame();
    EXPECT_EQ(built, (std::vector<std::string>{"Game"}));
    EXPECT_FALSE(SceneManager::WaitingForAssets());

    // Home passes the gate and is built in its frame. Game is then refused once, and the request
    // for Other replaces it, so Game is not built a second time.
    gameIn = false;
    SceneManager::LoadScene("Home");
    Frame();
    SceneManager::LoadScene("Game");
    Frame();
    SceneManager::LoadScene("Other");  // the player asked for something else meanwhile
    Frame();
    SceneManager::SetAssetsGate(nullptr);
    EXPECT_EQ(built, (std::vector<std::string>{"Game", "Home", "Other"}));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Other");
    EXPECT_FALSE(SceneManager::LoadPending());
}

// One list and one number, with first values of an empty list and 3. The test changes both and
// expects a scene load to bring these values back.
SceneStatic<std::vector<int>> g_sceneList;
SceneStatic<int> g_sceneFlag{3};

// Logs the flag at the moment it is destroyed, which shows whether the old scene is torn down
// before or after the statics are reset.
class FlagReader : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    void OnDestroy() override { log->push_back("destroyed with flag " + std::to_string(g_sceneFlag)); }
};

TEST_F(WorldTest, SceneStaticsGoBackToTheirFirstValueAtEverySceneLoad) {
    std::vector<std::string> log;
    SceneManager::Register("Next", [&] {
        log.push_back("built with flag " + std::to_string(g_sceneFlag) + ", " + std::to_string(g_sceneList.size()) +
                      " items");
        g_sceneFlag = 5;
    });
    GameObject::Create("Table")->AddComponent<FlagReader>()->log = &log;
    g_sceneList.push_back(1);
    g_sceneFlag = 9;
    // Changes the held number in place through value(), taking it from 9 to 10, the number the old
    // scene must still see as it goes.
    ++g_sceneFlag.value();
    SceneManager::LoadScene("Next");
    Frame();
    // The old scene still reads its values while it is torn down; the new one starts from the first values.
    EXPECT_EQ(log, (std::vector<std::string>{"destroyed with flag 10", "built with flag 3, 0 items"}));
    // The reset comes before the builder, so what the builder sets stays: 5, not 3. Clearing the
    // SceneManager then resets the flag again.
    EXPECT_EQ(g_sceneFlag, 5);
    SceneManager::Clear();
    EXPECT_EQ(g_sceneFlag, 3);
}

TEST_F(WorldTest, FindResolvesPathsAndHandlesDieWithTheirObject) {
    auto* a = GameObject::Create("Cards");
    auto* one = GameObject::Create("1", a);
    EXPECT_EQ(World::Find("Cards/1"), one);
    EXPECT_EQ(a->Find("1"), one);
    ObjectHandle h(one);
    EXPECT_EQ(h.Get(), one);
    Destroy(a);
    // Destroying the parent kills the child's handle at once, before the frame that carries out
    // the destruction.
    EXPECT_FALSE(h);
    Frame();
    EXPECT_FALSE(h);
}

// Runs through each kind of wait in turn and stamps every log line with the frame count, so a wait
// that ends a frame early or late shows up in the text.
class Waiter : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    bool flag = false;
    static Routine Steps(Waiter* self) {
        self->log->push_back("begin " + std::to_string(Time::frameCount));
        co_await Wait::NextFrame();
        self->log->push_back("next " + std::to_string(Time::frameCount));
        co_await Wait::Seconds(1);
        self->log->push_back("second " + std::to_string(Time::frameCount));
        co_await Wait::Until([self] { return self->flag; });
        self->log->push_back("until " + std::to_string(Time::frameCount));
        // The outer routine waits until Child has finished and goes on in the same frame, which is
        // why both of their lines carry the same number.
        co_await Child(self);
        self->log->push_back("after child " + std::to_string(Time::frameCount));
    }
    static Routine Child(Waiter* self) {
        co_await Wait::NextFrame();
        self->log->push_back("child " + std::to_string(Time::frameCount));
    }
};

TEST_F(WorldTest, RoutinesWaitForFramesSecondsConditionsAndChildren) {
    std::vector<std::string> log;
    auto* obj = GameObject::Create("R");
    auto* w = obj->AddComponent<Waiter>();
    w->log = &log;
    // A routine runs to its first wait inside StartRoutine, so log must be set before this call;
    // hence "begin 0" without a single frame.
    w->StartRoutine(Waiter::Steps(w));
    EXPECT_EQ(log, (std::vector<std::string>{"begin 0"}));
    for (int i = 0; i < 70; ++i) Frame();
    // One second of 1/60 s frames after frame 1 ends on frame 61.
    EXPECT_EQ(log, (std::vector<std::string>{"begin 0", "next 1", "second 61"}));
    // Until had been waiting since frame 61. Frame 71 sees the flag and enters Child, which waits
    // one frame, so its line and the outer one come on frame 72.
    w->flag = true;
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(log,
              (std::vector<std::string>{"begin 0", "next 1", "second 61", "until 71", "child 72", "after child 72"}));
}

TEST_F(WorldTest, FramesFollowTheGamesClockRules) {
    // Half speed: the scaled clock moves half a step, the real one a whole step.
    Time::timeScale = 0.5f;
    test::StepFrame(0.2);
    EXPECT_NEAR(Time::timeAsDouble, 0.1, 1e-9);
    EXPECT_NEAR(Time::realtimeSinceStartup, 0.2, 1e-9);
    // A stalled frame moves the game at most a third of a second.
    Time::timeScale = 1;
    test::StepFrame(5);
    EXPECT_NEAR(Time::timeAsDouble, 0.1 + 1.0 / 3, 1e-6);
    // The cap holds for the unscaled step too: a frame of 5 s counts as 1/3 s on both, and the
    // scaled clock goes from 0.1 to about 0.433.
    EXPECT_NEAR(Time::unscaledDeltaTime, 1.0 / 3, 1e-6);
    EXPECT_EQ(Time::frameCount, 2);
}

TEST_F(WorldTest, RoutinesStopWithTheirObjectAndFreeTheirFrames) {
    std::vector<std::string> log;
    auto* obj = GameObject::Create("R");
    auto* w = obj->AddComponent<Waiter>();
    w->log = &log;
    w->StartRoutine(Waiter::Steps(w));
    obj->SetActive(false);
    // Switching off ends the routine for good instead of pausing it: after switching on again,
    // five frames add nothing to the log.
    EXPECT_FALSE(w->HasRoutines());
    obj->SetActive(true);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"begin 0"}));
}

// Two routines on one behaviour; the later one switches its own object off. Both stop at once and for good,
// whichever of them is running when it happens.
class SelfSwitcher : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    // The name is taken by value so that the coroutine keeps its own copy; a reference to the
    // caller's temporary would dangle after the first wait.
    static Routine Ticker(SelfSwitcher* self, std::string name) {
        for (;;) {
            self->log->push_back(name);
            co_await Wait::NextFrame();
        }
    }
    static Routine SwitchOff(SelfSwitcher* self, int afterFrames) {
        for (int i = 0; i < afterFrames; ++i) co_await Wait::NextFrame();
        self->log->push_back("off");
        self->gameObject->SetActive(false);
        // Switching the object off does not cut short the code that is running. The routine
        // carries on to its next wait and is not resumed from there, so "never" stays out of the
        // log.
        self->log->push_back("after off");
        co_await Wait::NextFrame();
        self->log->push_back("never");
    }
};

TEST_F(WorldTest, ARoutineThatSwitchesItsObjectOffStopsEveryRoutineOfIt) {
    for (bool switcherFirst : {false, true}) {
        SCOPED_TRACE(switcherFirst ? "switcher first" : "switcher last");
        std::vector<std::string> log;
        auto* obj = GameObject::Create("Self");
        auto* b = obj->AddComponent<SelfSwitcher>();
        b->log = &log;
        if (switcherFirst) b->StartRoutine(SelfSwitcher::SwitchOff(b, 2));
        b->StartRoutine(SelfSwitcher::Ticker(b, "tick"));
        if (!switcherFirst) b->StartRoutine(SelfSwitcher::SwitchOff(b, 2));
        for (int i = 0; i < 4; ++i) Frame();
        EXPECT_FALSE(b->HasRoutines());
        // Each Ticker logs once when started and once per frame. The switch falls in frame 2: if
        // the switcher runs first, that frame's tick is lost, leaving two; if it runs last, there
        // are three.
        std::vector<std::string> want = switcherFirst
                                            ? std::vector<std::string>{"tick", "tick", "off", "after off"}
                                            : std::vector<std::string>{"tick", "tick", "tick", "off", "after off"};
        EXPECT_EQ(log, want);
        // Switched on again it runs only what it starts anew.
        obj->SetActive(true);
        b->StartRoutine(SelfSwitcher::Ticker(b, "again"));
        Frame();
        // One entry from the start and one from the frame. A leftover "tick" or "never" here would
        // mean an old routine had come back to life.
        want.insert(want.end(), {"again", "again"});
        EXPECT_EQ(log, want);
        Destroy(obj);
        Frame();
    }
}

// A machine that starts a timeline of calls on itself, like the reels' start, and is left before it ends.
class Starter : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    void Begin() {
        auto seq = CreateSequence(false);
        // The steps fall due at 0.1, 0.2 and 0.3 s. The separate call is also due at 0.2 s and is
        // expected just after step 1.
        for (int i = 0; i < 3; ++i)
            seq.InsertCallback(0.1f * static_cast<float>(i + 1),
                               [this, i] { log->push_back(gameObject->name + " step " + std::to_string(i)); });
        seq.Play();
        DelayedCall(0.2f, [this] { log->push_back(gameObject->name + " delayed"); });
    }
};

TEST_F(WorldTest, TweensDieWithTheirOwnerAndUnboundOnesAtTheSceneLoad) {
    std::vector<std::string> log;
    SceneManager::Register("Next", [] {});
    auto* keep = GameObject::Create("Keep");
    DontDestroyOnLoad(keep);
    for (GameObject* o : {GameObject::Create("Machine"), keep}) {
        auto* s = o->AddComponent<Starter>();
        s->log = &log;
        s->Begin();
    }
    // Neither this sequence nor the delayed call below has an owner, so the scene load has to end
    // them.
    auto unbound = Sequence::Create(nullptr).AppendInterval(0.1f).AppendCallback([&] { log.push_back("unbound"); });
    unbound.OnKill([&] { log.push_back("unbound killed"); });
    Tw::DelayedCall(0.1f, [&] { log.push_back("unbound call"); });
    Frame();
    SceneManager::LoadScene("Next");
    // Only two frames, about 0.033 s, have passed when the scene changes, so nothing was due yet.
    // The 30 frames that follow cover 0.5 s, enough for the last step at 0.3 s.
    Frame();
    EXPECT_FALSE(unbound.IsActive());
    for (int i = 0; i < 30; ++i) Frame();
    // The machine's steps and calls never ran on its freed behaviour; the persistent owner's all did.
    EXPECT_EQ(log, (std::vector<std::string>{"Keep step 0", "Keep step 1", "Keep delayed", "Keep step 2"}));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(WorldTest, TheOrphanReportSeesWhatOutlivesItsObjectUntilTheFrameEnds) {
    auto* obj = GameObject::Create("Doomed");
    auto* p = obj->AddComponent<Probe>();
    // DelayedCall makes a tween and Invoke a delayed call, which the report counts on separate
    // lines. Both wait a whole second, so they are still pending when the object is destroyed.
    p->DelayedCall(1, [] {});
    p->Invoke([] {}, 1);
    Frame();
    EXPECT_TRUE(Lifetimes::Orphans().empty());
    Destroy(obj);
    // Between the Destroy and the end of the frame the object is dead but not yet freed.
    const std::string id = std::to_string(obj->id());
    EXPECT_EQ(Lifetimes::Orphans(),
              (std::vector<std::string>{"1 tween(s) of dead object #" + id, "1 delayed call(s) of destroyed Doomed"}));
    Frame();
    EXPECT_TRUE(Lifetimes::Orphans().empty());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(WorldTest, DelayedCallsRunOnceWhenDueAndCancelWithTheOwner) {
    auto* obj = GameObject::Create("D");
    auto* p = obj->AddComponent<Probe>();
    int calls = 0;
    p->Invoke([&] { ++calls; }, 0.5f);
    // Half a second is 30 frames of 1/60 s: after 29 the call must not have run, and the next
    // frame runs it.
    for (int i = 0; i < 29; ++i) Frame();
    EXPECT_EQ(calls, 0);
    Frame();
    EXPECT_EQ(calls, 1);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(calls, 1);
    p->Invoke([&] { ++calls; }, 0.1f);
    // The call is due after about 6 frames, but its owner goes first, so ten more frames leave the
    // count at 1.
    Destroy(obj);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace q
