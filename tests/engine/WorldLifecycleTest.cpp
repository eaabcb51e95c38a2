/*
 * Checks when and in what order a world calls its components back, mostly by letting small probe
 * components append to one shared log and comparing that log with an exact list. Before each test
 * the fixture empties the log and registers the probe types with a fresh world. A test then builds
 * objects, switches or destroys them, runs frames of chosen lengths and takes the log, which also
 * clears it, so an expectation covers what happened since the last take. The expected step counts
 * rest on a physics step of 0.02 seconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/DataError.h"
#include "engine/core/World.h"
#include "tests/support/JsonText.h"

namespace {

using eng::Component;
using eng::SceneObject;
using eng::World;

// A function-local static, so it outlives the single test and its world. Callers get a reference
// and append to or clear the one shared list.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Records every callback as "name:event".
class Probe : public Component {
  public:
    // Entries carry this default until a test or a scene file sets another id.
    std::string id = "probe";
    bool deactivateSelfOnCreate = false;
    SceneObject* deactivateOnFrame = nullptr;  // once, from the next frame callback

  protected:
    void OnCreate() override {
        Log().push_back(id + ":create");
        if (deactivateSelfOnCreate) object().SetActive(false);
    }
    void OnActivate() override { Log().push_back(id + ":activate"); }
    void OnSetUp() override { Log().push_back(id + ":setup"); }
    void OnPhysicsStep() override { Log().push_back(id + ":step"); }
    void OnFrame() override {
        Log().push_back(id + ":frame");
        // The exchange clears the pointer before the call, so the switch-off happens once and
        // later frames leave the object alone.
        if (deactivateOnFrame) std::exchange(deactivateOnFrame, nullptr)->SetActive(false);
    }
    void OnDeactivate() override { Log().push_back(id + ":deactivate"); }
    void OnDestroy() override { Log().push_back(id + ":destroy"); }
};

// Activates another object from inside its own activation, to check that set-up never runs inside the
// activating call.
class Activator : public Component {
  public:
    SceneObject* target = nullptr;

  protected:
    void OnFrame() override {
        // Acts while the target's own switch is off, so once it is on, later frames neither
        // activate it again nor log the marker.
        if (target && !target->activeSelf()) {
            target->SetActive(true);
            // Logged after SetActive returns, so whatever the call runs synchronously stands
            // before this marker in the log.
            Log().push_back("after-activate");
        }
    }
};

// A Probe whose class is registered as reading input.
class InputProbe : public Probe {};

class WorldLifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        // The world is new for each test, but the log is static and would still hold the entries
        // of the test before.
        Log().clear();
        // The registered field lets scene files set "id"; components added in code start from the
        // default given here.
        world.registry().Register<Probe>("Probe").Field("id", &Probe::id, "probe");
        world.registry().Register<InputProbe>("InputProbe").ReadsInput();
        world.registry().Register<Activator>("Activator");
    }
    // The id is assigned after AddComponent returns. On an active object, creation and activation
    // have run by then and are logged as "probe"; on an inactive one they are still to come and
    // will carry the given id.
    Probe& AddProbe(SceneObject& o, const std::string& id) {
        auto& p = o.AddComponent<Probe>();
        p.id = id;
        return p;
    }
    // Tests also call this without using the result, to drop the entries made while building their
    // objects.
    std::vector<std::string> Take() {
        auto out = Log();
        Log().clear();
        return out;
    }
    World world;
};

TEST_F(WorldLifecycle, CreationActivationSetUpThenFrameAndStep) {
    SceneObject& o = world.CreateObject("o");
    Probe& p = o.AddComponent<Probe>();
    p.id = "a";  // the default from the settings table was applied before; set for the log only
    EXPECT_EQ(Take(), (std::vector<std::string>{"probe:create", "probe:activate"}));
    // A frame of 0.02 makes exactly one physics step due; set-up comes before it and the frame
    // callback after it.
    world.RunFrame(0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:setup", "a:step", "a:frame"}));
    world.RunFrame(0.01f);  // no physics step due yet
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:frame"}));
    // Unused time carries over: 0.01 from the last frame and 0.01 now make up the 0.02 for one
    // step.
    world.RunFrame(0.01f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:step", "a:frame"}));
}

TEST_F(WorldLifecycle, InactiveObjectIsCreatedAtFirstActivationAndChildrenFollowParent) {
    SceneObject& parent = world.CreateObject("parent");
    SceneObject& child = world.CreateObject("child", &parent);
    parent.SetActive(false);
    // Both probes are added while the parent is off, so even their creation is put off. The
    // child's own switch is on, yet it waits too, because its parent is inactive.
    AddProbe(parent, "p");
    AddProbe(child, "c");
    world.RunFrame(0.02f);
    EXPECT_TRUE(Take().empty());

    parent.SetActive(true);
    // The parent's probe is both created and activated before the child's turn comes.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:create", "p:activate", "c:create", "c:activate"}));
    parent.SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:deactivate", "c:deactivate"}));
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.SetActive(true);  // activation again, creation never again; set-up still pending until a frame
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:activate", "c:activate"}));
    world.RunFrame(0.02f);
    // A phase runs through both probes before the next phase starts, parent before child.
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"p:setup", "c:setup", "p:step", "c:step", "p:frame", "c:frame"}));
}

TEST_F(WorldLifecycle, ActivatedDuringPhaseStartsNextPhaseAndSetsUpOutsideTheCall) {
    SceneObject& a = world.CreateObject("a");
    SceneObject& b = world.CreateObject("b");
    // Switched off before the probe is added, so that its creation falls inside the Activator's
    // call.
    b.SetActive(false);
    AddProbe(b, "b");
    a.AddComponent<Activator>().target = &b;
    world.RunFrame(0.02f);
    // Activated inside a's frame callback: created and activated there, set up only at the next set-up point,
    // and no frame callback in the same phase.
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:create", "b:activate", "after-activate"}));
    world.RunFrame(0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:setup", "b:step", "b:frame"}));
}

TEST_F(WorldLifecycle, InputReadersRunTheirFrameBeforeThePhysicsStepsAndEveryOtherComponent) {
    // Created last, as the touch manager is after the player it steers.
    SceneObject& o = world.CreateObject("o");
    AddProbe(o, "actor");
    o.AddComponent<InputProbe>().id = "input";
    Take();
    world.RunFrame(0.04f);
    // The 0.04 seconds hold two physics steps. The reader's frame callback comes once, before the
    // first step, while the actor's waits until after the second. Set-up and the steps themselves
    // keep creation order, with the actor first.
    EXPECT_EQ(Take(), (std::vector<std::string>{"actor:setup", "input:setup", "input:frame", "actor:step",
                                                "input:step", "actor:step", "input:step", "actor:frame"}));
}

TEST_F(WorldLifecycle, InputReadersKeepTheirCreationOrderThroughPoolsSwitchesAndDestruction) {
    auto reader = [this](const char* name) -> InputProbe& {
        auto& p = world.CreateObject(name).AddComponent<InputProbe>();
        p.id = name;
        return p;
    };
    // Created before the readers, yet last in the lists below, since readers run their frame
    // callbacks ahead of other components.
    AddProbe(world.CreateObject("actor"), "actor");
    InputProbe& first = reader("first");
    InputProbe& pooled = reader("pooled");
    SceneObject& late = world.CreateObject("late");
    late.SetActive(false);  // its reader is created at its first activation, after "last"
    late.AddComponent<InputProbe>().id = "late";
    InputProbe& last = reader("last");
    // The frame callbacks of one frame without a physics step.
    auto frames = [this] {
        world.RunFrame(0.01f);
        std::vector<std::string> out;
        for (const std::string& e : Take()) {
            // Keeps the frame entries alone and strips the suffix, so "first:frame" becomes
            // "first"; creation, set-up and step entries drop out. The size test comes first
            // because the subtraction would wrap around on a shorter entry.
            if (e.size() > 6 && e.compare(e.size() - 6, 6, ":frame") == 0)
                out.push_back(e.substr(0, e.size() - 6));
        }
        return out;
    };
    using L = std::vector<std::string>;
    EXPECT_EQ(frames(), (L{"first", "pooled", "last", "actor"}));

    pooled.object().SetActive(false);  // put away in its pool
    EXPECT_EQ(frames(), (L{"first", "last", "actor"}));
    late.SetActive(true);
    pooled.object().SetActive(true);  // handed out again: back in its old place, not after "late"
    EXPECT_EQ(frames(), (L{"first", "pooled", "last", "late", "actor"}));

    // This switches off the component and not its object; the reader drops out of the order and
    // returns to its old place when enabled again.
    last.SetEnabled(false);
    EXPECT_EQ(frames(), (L{"first", "pooled", "late", "actor"}));
    last.SetEnabled(true);
    world.Destroy(first.object());
    reader("new");
    // The destroyed reader leaves no gap, and the new one goes behind "late", which was created
    // before it.
    EXPECT_EQ(frames(), (L{"pooled", "last", "late", "new", "actor"}));

    // Deactivated by an earlier reader inside the input phase: skipped at once.
    pooled.deactivateOnFrame = &late;
    EXPECT_EQ(frames(), (L{"pooled", "last", "new", "actor"}));
    // The pointer was cleared on its first use; "late" stays out because its object is still
    // inactive.
    EXPECT_EQ(frames(), (L{"pooled", "last", "new", "actor"}));
}

TEST_F(WorldLifecycle, DestroyIsDeferredButAbsentAtOnce) {
    SceneObject& parent = world.CreateObject("parent");
    SceneObject& child = world.CreateObject("child", &parent);
    AddProbe(child, "c");
    world.RunFrame(0.02f);
    Take();
    eng::Ref<SceneObject> ref(&child);
    world.Destroy(parent);
    EXPECT_FALSE(ref);  // the handle knows at once
    EXPECT_EQ(world.Find("parent"), nullptr);
    EXPECT_EQ(world.FindFirst<Probe>(), nullptr);
    EXPECT_TRUE(Take().empty());  // no deactivation for destroyed things
    // Destroying the parent took the child along, and the child's destroy callback is delivered
    // within this frame.
    world.RunFrame(0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c:destroy"}));
}

TEST_F(WorldLifecycle, DepthCountsAncestorsAndFollowsReparenting) {
    SceneObject& root = world.CreateObject("root");
    SceneObject& child = world.CreateObject("child", &root);
    SceneObject& grandchild = world.CreateObject("grandchild", &child);
    EXPECT_EQ(root.Depth(), 0);
    EXPECT_EQ(child.Depth(), 1);
    EXPECT_EQ(grandchild.Depth(), 2);
    child.SetParent(nullptr);  // the subtree moves up with it
    EXPECT_EQ(child.Depth(), 0);
    EXPECT_EQ(grandchild.Depth(), 1);
    // Possible because the child was detached above; before that, the root would have become its
    // own ancestor. The chain is now child 0, grandchild 1, root 2.
    root.SetParent(&grandchild);
    EXPECT_EQ(root.Depth(), 2);
}

TEST_F(WorldLifecycle, LookupsSeeActiveOnlyUnlessAsked) {
    SceneObject& root = world.CreateObject("root");
    SceneObject& hidden = world.CreateObject("hidden", &root);
    AddProbe(hidden, "h");
    hidden.SetActive(false);
    SceneObject& shown = world.CreateObject("shown", &root);
    AddProbe(shown, "s");
    // The hidden object is the earlier child, so the plain lookup must pass over it to reach
    // "shown", while the lookup that includes inactive objects stops at it.
    EXPECT_EQ(root.GetComponentInChildren<Probe>()->object().name(), "shown");
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true)->object().name(), "hidden");
    std::vector<Probe*> all;
    world.FindAll(all);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(hidden.GetComponent<Probe>()->object().name(), "hidden");  // on the object itself, any state
}

TEST_F(WorldLifecycle, SceneLoadCreatesDepthFirstInFileOrderAndSkipsObjectsDeactivatedBeforeTheirTurn) {
    const auto scene = eng::test::Parse(R"({"objects": [
        {"name": "first", "components": [{"type": "Probe", "id": "1"}],
         "children": [{"name": "first-child", "components": [{"type": "Probe", "id": "1.1"}]}]},
        {"name": "second", "active": false, "components": [{"type": "Probe", "id": "2"}]},
        {"name": "third", "components": [{"type": "Probe", "id": "3"}]}
    ]})");
    world.LoadSceneFromJson(scene, "test.json", "Test");
    // The child's callbacks follow its parent's directly, ahead of the next root, and the inactive
    // "second" logs nothing. The ids in the create entries show that settings are applied before
    // OnCreate runs.
    EXPECT_EQ(Take(), (std::vector<std::string>{"1:create", "1:activate", "1.1:create", "1.1:activate",
                                                "3:create", "3:activate"}));
    EXPECT_EQ(world.sceneName(), "Test");
}

// Deactivates the object its setting points at, during its own creation.
class Deactivator : public Component {
  public:
    eng::Ref<SceneObject> target;

  protected:
    // Relies on the reference being resolved before creation callbacks begin, even when it points
    // at an object further down the scene file.
    void OnCreate() override {
        Log().push_back("deactivator:create");
        if (target) target->SetActive(false);
    }
};

TEST_F(WorldLifecycle, ObjectDeactivatedByAnEarlierCreationIsCreatedAtItsFirstActivation) {
    world.registry().Register<Deactivator>("Deactivator").Field("target", &Deactivator::target, nullptr);
    const auto scene = eng::test::Parse(R"({"objects": [
        {"name": "a", "components": [{"type": "Deactivator", "target": "b/inner"}]},
        {"name": "b", "children": [{"name": "inner", "components": [{"type": "Probe", "id": "inner"}]}]}
    ]})");
    world.LoadSceneFromJson(scene, "test.json", "Test");
    // Switched off before its turn, "inner" gets neither a create nor an activate entry during the
    // load.
    EXPECT_EQ(Take(), (std::vector<std::string>{"deactivator:create"}));
    world.Find("b/inner")->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"inner:create", "inner:activate"}));
}

TEST_F(WorldLifecycle, DelayedCallsFireInactiveAndDieWithTheirObject) {
    struct Counter : Component {
        int fired = 0;
        void Fire() {
            ++fired;
            Log().push_back("fire");
        }
    };
    // Invoke finds the method by this registered name.
    world.registry().Register<Counter>("Counter").Op("Fire", &Counter::Fire);
    SceneObject& o = world.CreateObject("o");
    auto& c = o.AddComponent<Counter>();
    c.Invoke("Fire", 0.05f);
    o.SetActive(false);
    world.RunFrame(0.02f);
    // After two frames 0.04 seconds have passed, short of the 0.05 delay; the third frame reaches
    // 0.06 and fires the call.
    world.RunFrame(0.02f);
    EXPECT_EQ(c.fired, 0);
    world.RunFrame(0.02f);
    EXPECT_EQ(c.fired, 1);  // fired although inactive
    EXPECT_EQ(Take(), (std::vector<std::string>{"fire"}));

    SceneObject& d = world.CreateObject("d");
    auto& dc = d.AddComponent<Counter>();
    dc.Invoke("Fire", 0.01f);
    world.Destroy(d);
    world.RunFrame(0.02f);  // cancelled by destruction; the memory is gone after this frame
    world.RunFrame(0.02f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(WorldLifecycle, RoutinesWaitAndStopWhenTheirObjectIsDeactivated) {
    SceneObject& o = world.CreateObject("o");
    Probe& p = AddProbe(o, "p");
    std::vector<std::string> steps;
    world.StartRoutine(p, eng::Routine().Do([&] { steps.push_back("start"); }).Wait(0.1f).Do([&] {
        steps.push_back("after");
    }));
    EXPECT_EQ(steps, (std::vector<std::string>{"start"}));  // the first step runs inside the start call
    // Four frames make 0.08 seconds, still inside the 0.1 wait; the fifth completes it.
    for (int i = 0; i < 4; ++i)
        world.RunFrame(0.02f);
    EXPECT_EQ(steps.size(), 1u);
    world.RunFrame(0.02f);
    EXPECT_EQ(steps, (std::vector<std::string>{"start", "after"}));

    world.StartRoutine(p, eng::Routine().Wait(0.02f).Do([&] { steps.push_back("never"); }));
    // Off and on again before the wait ends: the routine stopped at the switch-off, and the
    // reactivation does not resume it.
    o.SetActive(false);
    o.SetActive(true);
    for (int i = 0; i < 3; ++i)
        world.RunFrame(0.02f);
    EXPECT_EQ(steps.size(), 2u);
}

// Routines stop when their object is deactivated, whether or not the owning component is switched on; the
// component's own switch alone stops nothing.
TEST_F(WorldLifecycle, RoutinesStopWithTheirObjectWhateverTheOwnersSwitch) {
    struct Case {
        const char* name;
        bool ownerEnabled;
        bool deactivateObject;
        bool runs;
    };
    for (const Case& c : {Case{"EnabledOwnerDeactivated", true, true, false},
                          Case{"DisabledOwnerDeactivated", false, true, false},
                          Case{"DisabledOwnerOnly", false, false, true}}) {
        SCOPED_TRACE(c.name);
        SceneObject& o = world.CreateObject(c.name);
        Probe& p = AddProbe(o, "p");
        bool ran = false;
        world.StartRoutine(p, eng::Routine().Wait(0.02f).Do([&] { ran = true; }));
        // Set after the routine has started, so the cases test the switch's effect on one that is
        // already waiting.
        p.SetEnabled(c.ownerEnabled);
        if (c.deactivateObject) {
            o.SetActive(false);
            o.SetActive(true);
        }
        // With the owner enabled again, a routine merely held back by the switch would get its
        // chance to run, so one that does not run was really stopped.
        p.SetEnabled(true);
        // Three frames make 0.06 seconds, well past the 0.02 wait. They must run inside the loop
        // body, because the routine writes to this round's local flag.
        for (int i = 0; i < 3; ++i)
            world.RunFrame(0.02f);
        EXPECT_EQ(ran, c.runs);
    }
}

}  // namespace
