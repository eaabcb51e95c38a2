#include <map>

#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/JsonText.h"

namespace physics_test {
namespace {

using Seq = std::vector<std::string>;

class PhysicsContacts : public PhysicsFixture {};

TEST_F(PhysicsContacts, DynamicBodyCrossingAStaticTriggerBeginsStaysAndEndsOnBothSides) {
    Box("Trigger", {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    SceneObject& ball = Ball("Ball", {-2.0f, 0.0f});
    ball.AddComponent<Mover>().perStep = {0.1f, 0.0f};
    Steps(45);  // from x = -2 to x = 2.5: in, through and out

    EXPECT_EQ(Kinds("Trigger"), (Seq{"TriggerBegin:Ball", "TriggerStay:Ball", "TriggerEnd:Ball"}));
    EXPECT_EQ(Kinds("Ball"), (Seq{"TriggerBegin:Trigger", "TriggerStay:Trigger", "TriggerEnd:Trigger"}));
    EXPECT_EQ(Count("Trigger", "CollisionBegin") + Count("Ball", "CollisionBegin"), 0);

    // Overlap spans 1 + 2 * 0.25 units at 0.1 units per step: about 15 steps of stays, the begin step
    // included, and the same number on both sides.
    const auto seen = Of("Trigger");
    const int stays = Count("Trigger", "TriggerStay");
    EXPECT_GE(stays, 14);
    EXPECT_LE(stays, 16);
    EXPECT_EQ(stays, Count("Ball", "TriggerStay"));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].frame, seen[1].frame) << "the begin step stays too";
    EXPECT_EQ(physics.touchingPairCount(), 0);
    // Crossing freely: the trigger blocks nothing.
    EXPECT_NEAR(ball.position().x, 2.5f, 1e-3f);
}

TEST_F(PhysicsContacts, SolidPairsGetCollisionCallbacksAndSleepingTriggerPairsKeepStaying) {
    Box("Wall", {1.0f, 0.0f}, {0.2f, 4.0f}, false);
    SceneObject& ball = Ball("Ball", {0.0f, 0.0f});
    ball.GetComponent<Rigidbody>()->SetVelocity({5.0f, 0.0f});
    Steps(20);
    EXPECT_EQ(Kinds("Wall"), (Seq{"CollisionBegin:Ball"}));
    EXPECT_EQ(Kinds("Ball"), (Seq{"CollisionBegin:Wall"}));
    ball.GetComponent<Rigidbody>()->SetVelocity({-5.0f, 0.0f});
    Steps(10);
    EXPECT_EQ(Kinds("Wall"), (Seq{"CollisionBegin:Ball", "CollisionEnd:Ball"}));

    // A body resting inside a trigger falls asleep; the pair still stays every step.
    log.clear();
    SceneObject& resting = Ball("Resting", {5.0f, 0.0f});
    Box("Zone", {5.0f, 0.0f}, {2.0f, 2.0f}, true);
    Steps(100);
    EXPECT_FALSE(resting.GetComponent<Rigidbody>()->isAwake());
    log.clear();
    Steps(10);
    EXPECT_EQ(Count("Zone", "TriggerStay"), 10);
    EXPECT_EQ(Count("Resting", "TriggerStay"), 10);
}

TEST_F(PhysicsContacts, OneBeginPerColliderPairWhateverNumberOfPiecesTouch) {
    // A ball on the corner of a square outline touches two of its edges (and both one-sided chains).
    SceneObject& fence = Make("Fence", {0.0f, 0.0f});
    fence.AddComponent<eng::EdgeCollider>().SetPoints({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true);
    fence.GetComponent<eng::EdgeCollider>()->SetTrigger(true);
    Record(fence);
    fence.SetActive(true);
    Ball("Ball", {0.0f, 0.0f}, 0.3f);
    Steps(5);
    EXPECT_EQ(Kinds("Fence"), (Seq{"TriggerBegin:Ball", "TriggerStay:Ball"}));
    EXPECT_EQ(Count("Fence", "TriggerStay"), 5);
    EXPECT_EQ(physics.touchingPairCount(), 1);
}

TEST_F(PhysicsContacts, DeactivatingInsideAHandlerDeliversTheEndAfterTheHandler) {
    Box("Trigger", {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    SceneObject& ball = Ball("Ball", {0.0f, 0.0f});
    Recorder& trigger = *world.Find("Trigger")->GetComponent<Recorder>();
    bool inHandler = false;
    trigger.react = [&](Recorder&, Collider& other, const std::string& kind) {
        if (kind != "TriggerBegin") return;
        inHandler = true;
        other.object().SetActive(false);
        // Nothing is delivered inside the deactivating handler itself.
        EXPECT_EQ(Count("Trigger", "TriggerEnd"), 0);
        inHandler = false;
    };
    Steps(3);
    EXPECT_FALSE(inHandler);
    // The ball's own begin may come before or after the trigger's; after its deactivation it hears nothing.
    EXPECT_EQ(Kinds("Trigger"), (Seq{"TriggerBegin:Ball", "TriggerEnd:Ball"}));
    EXPECT_EQ(Count("Ball", "TriggerEnd") + Count("Ball", "TriggerStay"), 0);
    EXPECT_EQ(physics.OverlapPoint({0.0f, 0.0f}), world.Find("Trigger")->GetComponent<Collider>());

    // Back in: a fresh begin.
    trigger.react = nullptr;
    log.clear();
    ball.SetActive(true);
    Steps(1);
    EXPECT_EQ(Kinds("Trigger"), (Seq{"TriggerBegin:Ball", "TriggerStay:Ball"}));
    EXPECT_EQ(Kinds("Ball"), (Seq{"TriggerBegin:Trigger", "TriggerStay:Trigger"}));
}

struct HandlerCase {
    const char* name;
    const char* reactor;  // whose handler acts: "Trigger" or "Ball"
    const char* on;       // the callback it acts in
    bool onSelf;          // takes out its own object (else the other side's)
    bool destroy;         // destroys instead of deactivating
};

void PrintTo(const HandlerCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsHandlerRemoval : public PhysicsContacts, public ::testing::WithParamInterface<HandlerCase> {};

// Whoever is taken out, from whichever handler: no abort, the side that stays hears exactly one begin and one
// end, and the side taken out hears nothing more.
TEST_P(PhysicsHandlerRemoval, TheSurvivingSideGetsItsEnd) {
    const HandlerCase& c = GetParam();
    Box("Trigger", {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    Ball("Ball", {0.0f, 0.0f});
    Recorder& reactor = *world.Find(c.reactor)->GetComponent<Recorder>();
    long long reactedAt = -1;
    reactor.react = [&](Recorder& self, Collider& other, const std::string& kind) {
        if (kind != c.on || reactedAt >= 0) return;
        reactedAt = self.world().frameCount();
        SceneObject& target = c.onSelf ? self.object() : other.object();
        if (c.destroy) {
            self.world().Destroy(target);
        } else {
            target.SetActive(false);
        }
    };
    Steps(4);
    ASSERT_GE(reactedAt, 0);
    const bool ballOut = (std::string(c.reactor) == "Ball") == c.onSelf;
    const std::string survivor = ballOut ? "Trigger" : "Ball";
    const std::string removed = ballOut ? "Ball" : "Trigger";
    auto seq = Kinds(survivor);
    ASSERT_GE(seq.size(), 2u);
    EXPECT_EQ(seq.front(), "TriggerBegin:" + removed);
    EXPECT_EQ(seq.back(), "TriggerEnd:" + removed);
    EXPECT_EQ(Count(survivor, "TriggerBegin"), 1);
    EXPECT_EQ(Count(survivor, "TriggerEnd"), 1);
    EXPECT_EQ(Of(survivor).back().frame, reactedAt);
    EXPECT_EQ(Count(removed, "TriggerEnd"), 0);
    for (const Contact& e : Of(removed))
        EXPECT_LE(e.frame, reactedAt);
    EXPECT_EQ(physics.touchingPairCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, PhysicsHandlerRemoval,
    ::testing::Values(HandlerCase{"TriggerDeactivatesBallOnBegin", "Trigger", "TriggerBegin", false, false},
                      HandlerCase{"TriggerDeactivatesItselfOnBegin", "Trigger", "TriggerBegin", true, false},
                      HandlerCase{"BallDeactivatesTriggerOnStay", "Ball", "TriggerStay", false, false},
                      HandlerCase{"BallDeactivatesItselfOnStay", "Ball", "TriggerStay", true, false},
                      HandlerCase{"TriggerDestroysBallOnStay", "Trigger", "TriggerStay", false, true},
                      HandlerCase{"BallDestroysItselfOnBegin", "Ball", "TriggerBegin", true, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsContacts, ReplacingTheSceneInsideAHandlerStopsTheDispatchSafely) {
    Box("Trigger", {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    Box("Other", {0.2f, 0.0f}, {1.0f, 1.0f}, true);
    Ball("Ball", {0.0f, 0.0f});
    int calls = 0;
    auto replace = [&](Recorder& self, Collider&, const std::string&) {
        if (++calls == 1) {
            self.world().LoadSceneFromJson(eng::test::Parse(R"({"objects": [{"name": "Next"}]})"), "n.json",
                                           "Next");
        }
    };
    for (const char* name : {"Trigger", "Other", "Ball"})
        world.Find(name)->GetComponent<Recorder>()->react = replace;
    Steps(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(physics.bodyCount(), 0);
    EXPECT_EQ(physics.touchingPairCount(), 0);
}

TEST_F(PhysicsContacts, CollidersFollowTheirRigidbodyWhenOneIsAddedOrDestroyed) {
    SceneObject& crate = Box("Crate", {0.0f, 0.0f}, {0.5f, 0.5f}, false);
    auto* box = crate.GetComponent<eng::BoxCollider>();
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    auto& rb = crate.AddComponent<Rigidbody>();
    EXPECT_EQ(box->attachedRigidbody(), &rb);
    rb.SetVelocity({5.0f, 0.0f});
    Steps(10);
    EXPECT_NEAR(crate.position().x, 1.0f, 1e-3f);
    EXPECT_EQ(physics.OverlapPoint({1.0f, 0.0f}), box);
    world.Destroy(rb);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    Steps(5);
    EXPECT_NEAR(crate.position().x, 1.0f, 1e-3f) << "static again";
    EXPECT_EQ(physics.OverlapPoint({1.0f, 0.0f}), box);
}

TEST_F(PhysicsContacts, ABodyReparentedInAHandlerIsCarriedByItsMovingParent) {
    SceneObject& lift = Make("Lift", {0.0f, 0.0f});
    lift.AddComponent<Rigidbody>().SetBodyType(Rigidbody::BodyType::Kinematic);
    lift.AddComponent<eng::BoxCollider>().SetSize({2.0f, 2.0f});
    lift.GetComponent<eng::BoxCollider>()->SetTrigger(true);
    lift.AddComponent<Mover>().perStep = {0.05f, 0.0f};
    Recorder& r = Record(lift);
    lift.SetActive(true);
    SceneObject& rider = Ball("Rider", {0.0f, 0.0f});
    r.react = [&](Recorder& self, Collider& other, const std::string& kind) {
        if (kind == "TriggerBegin") other.object().SetParent(&self.object());
    };
    Steps(1);
    ASSERT_EQ(rider.parent(), &lift);
    const float offset = rider.position().x - lift.position().x;
    Steps(20);
    EXPECT_NEAR(rider.position().x - lift.position().x, offset, 1e-4f);
    EXPECT_NEAR(lift.position().x, 1.05f, 1e-4f);
    EXPECT_EQ(Count("Lift", "TriggerEnd"), 0);
}

TEST_F(PhysicsContacts, DeactivatingOutsideAHandlerEndsAtOnceAndTheSelfDeactivatedSideIsSkipped) {
    SceneObject& trigger = Box("Trigger", {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    Ball("Ball", {0.0f, 0.0f});
    Steps(2);
    log.clear();
    trigger.SetActive(false);
    // Ends arrive as soon as the deactivating call returns, not at the next step.
    EXPECT_EQ(Kinds("Ball"), (Seq{"TriggerEnd:Trigger"}));
    EXPECT_TRUE(Of("Trigger").empty());
    EXPECT_EQ(physics.OverlapPoint({0.0f, 0.0f}), world.Find("Ball")->GetComponent<Collider>());
    Steps(2);
    EXPECT_EQ(Of("Ball").size(), 1u);
}

// An idle object costs the physics step nothing: its body leaves the world while it is switched off (Box2D
// sizes each step's solver buffers by all its bodies), and comes back with its shapes where the object is.
TEST_F(PhysicsContacts, ASwitchedOffBodyLeavesTheWorldAndComesBackWithItsShapes) {
    Box("Trigger", {3.0f, 0.0f}, {1.0f, 1.0f}, true);
    SceneObject& ball = Ball("Ball", {0.0f, 0.0f});
    Steps(1);
    const int bodies = physics.bodyCount();
    ball.SetActive(false);
    EXPECT_EQ(physics.bodyCount(), bodies - 1);
    ball.SetPosition({3.4f, 0.0f, 0.0f});
    log.clear();
    ball.SetActive(true);
    EXPECT_EQ(physics.bodyCount(), bodies);
    EXPECT_EQ(physics.OverlapPoint({3.6f, 0.0f}, eng::kDefaultQueryLayers), ball.GetComponent<Collider>());
    Steps(1);
    EXPECT_EQ(Kinds("Trigger"), (Seq{"TriggerBegin:Ball", "TriggerStay:Ball"}));
}

TEST_F(PhysicsContacts, DestroyingDuringDispatchEndsTheOtherSidesAndRemovesTheBodyAtOnce) {
    Box("Trigger", {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    Box("Other", {0.3f, 0.0f}, {1.0f, 1.0f}, true);
    Ball("Pickup", {0.0f, 0.0f});
    const int bodiesBefore = physics.bodyCount();
    Recorder& trigger = *world.Find("Trigger")->GetComponent<Recorder>();
    trigger.react = [&](Recorder& self, Collider& other, const std::string& kind) {
        if (kind == "TriggerBegin") {
            self.world().Destroy(other.object());
            EXPECT_EQ(physics.OverlapPoint({0.0f, 0.0f}, eng::kDefaultQueryLayers),
                      world.Find("Trigger")->GetComponent<Collider>());
        }
    };
    Steps(1);
    EXPECT_EQ(Kinds("Trigger"), (Seq{"TriggerBegin:Pickup", "TriggerEnd:Pickup"}));
    // The other trigger heard the begin (the pickup was live when the step found the contact) and the end.
    EXPECT_EQ(Kinds("Other"), (Seq{"TriggerBegin:Pickup", "TriggerEnd:Pickup"}));
    EXPECT_EQ(physics.bodyCount(), bodiesBefore - 1);
    EXPECT_EQ(world.Find("Pickup"), nullptr);
    Steps(2);
    EXPECT_EQ(physics.touchingPairCount(), 0);
    EXPECT_EQ(Count("Trigger", "TriggerStay"), 0);
}

TEST_F(PhysicsContacts, DestroyingOnlyTheColliderEndsItsContactsAndKeepsTheBody) {
    Box("Trigger", {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    SceneObject& ball = Ball("Ball", {0.0f, 0.0f});
    Steps(1);
    log.clear();
    const int bodies = physics.bodyCount();
    world.Destroy(*ball.GetComponent<eng::CircleCollider>());
    EXPECT_EQ(Kinds("Trigger"), (Seq{"TriggerEnd:Ball"}));
    EXPECT_EQ(Kinds("Ball"), (Seq{"TriggerEnd:Trigger"})) << "its object is still active";
    EXPECT_EQ(physics.bodyCount(), bodies);
    Steps(2);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(ball.GetComponent<Rigidbody>()->inPhysicsWorld());
}

TEST_F(PhysicsContacts, ChangingTheTriggerFlagEndsTheOldKindAndBeginsTheNew) {
    SceneObject& zone = Box("Zone", {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    Ball("Ball", {0.0f, 0.0f});
    Steps(1);
    log.clear();
    zone.GetComponent<eng::BoxCollider>()->SetTrigger(false);
    EXPECT_EQ(Kinds("Zone"), (Seq{"TriggerEnd:Ball"}));
    Steps(1);
    EXPECT_EQ(Kinds("Zone"), (Seq{"TriggerEnd:Ball", "CollisionBegin:Ball"}));
}

TEST_F(PhysicsContacts, ResizingATouchingTriggerKeepsItsContact) {
    SceneObject& zone = Box("Zone", {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    Ball("Ball", {0.0f, 0.0f});
    Steps(1);
    zone.SetLocalScale({1.5f, 1.5f, 1.0f});
    Steps(2);
    zone.GetComponent<eng::BoxCollider>()->SetSize({0.2f, 0.2f});
    Steps(2);
    EXPECT_EQ(Kinds("Zone"), (Seq{"TriggerBegin:Ball", "TriggerStay:Ball"}));
    EXPECT_EQ(Count("Zone", "TriggerStay"), 5);
    // Shrunk away from the ball: the end comes after the next step.
    zone.GetComponent<eng::BoxCollider>()->SetOffset({3.0f, 0.0f});
    EXPECT_EQ(Count("Zone", "TriggerEnd"), 0);
    Steps(1);
    EXPECT_EQ(Count("Zone", "TriggerEnd"), 1);
}

// A collider that grows (a scale, radius or size change, as growing effects do every frame) reaches what it
// overlaps only now at the very next step, on a body of its own or on a Rigidbody, and a dynamic body's mass
// follows its new size.
TEST_F(PhysicsContacts, AGrownColliderBeginsWhatItNowOverlapsAtTheNextStep) {
    struct Case {
        const char* name;
        bool onRigidbody;
        std::function<void(SceneObject&)> grow;
    };
    const Case cases[] = {
        {"scaled static box", false,
         [](SceneObject& o) {
             o.SetLocalScale({4.0f, 4.0f, 1.0f});
         }},
        {"resized static box", false,
         [](SceneObject& o) {
             o.GetComponent<eng::BoxCollider>()->SetSize({2.0f, 2.0f});
         }},
        {"scaled dynamic circle", true,
         [](SceneObject& o) {
             o.SetLocalScale({4.0f, 4.0f, 1.0f});
         }},
        {"larger dynamic radius", true,
         [](SceneObject& o) { o.GetComponent<eng::CircleCollider>()->SetRadius(1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        SceneObject& target = Ball("Target", {0.8f, 0.0f}, 0.1f);
        SceneObject& wave = Make("Wave", {0.0f, 0.0f});
        if (c.onRigidbody) {
            wave.AddComponent<Rigidbody>();
            auto& circle = wave.AddComponent<eng::CircleCollider>();
            circle.SetRadius(0.25f);
            circle.SetTrigger(true);
            circle.SetDensity(0.0f);
        } else {
            auto& box = wave.AddComponent<eng::BoxCollider>();
            box.SetSize({0.5f, 0.5f});
            box.SetTrigger(true);
        }
        Record(wave);
        wave.SetActive(true);
        Steps(2);
        EXPECT_TRUE(Of("Wave").empty());
        c.grow(wave);
        EXPECT_EQ(physics.OverlapPoint({0.7f, 0.0f}), wave.GetComponent<Collider>())
            << "the query sees it at once";
        Steps(1);
        EXPECT_EQ(Kinds("Wave"), (Seq{"TriggerBegin:Target", "TriggerStay:Target"}));
        world.Destroy(target);
        world.Destroy(wave);
        Steps(1);
    }
    // The mass of a solid body follows its shape's area.
    SceneObject& rock = Ball("Rock", {5.0f, 5.0f}, 0.25f);
    const float small = rock.GetComponent<Rigidbody>()->mass();
    rock.GetComponent<eng::CircleCollider>()->SetRadius(0.5f);
    EXPECT_NEAR(rock.GetComponent<Rigidbody>()->mass(), 4.0f * small, 1e-4f * small);
    rock.SetLocalScale({2.0f, 2.0f, 1.0f});
    EXPECT_NEAR(rock.GetComponent<Rigidbody>()->mass(), 16.0f * small, 1e-3f * small);
}

TEST_F(PhysicsContacts, ContactsReachTheRigidbodyObjectOfAChildCollider) {
    SceneObject& actor = Make("Actor", {0.0f, 0.0f});
    auto& rb = actor.AddComponent<Rigidbody>();
    Record(actor);
    SceneObject& feet = Make("Feet", {0.0f, -0.5f}, &actor);
    feet.AddComponent<eng::CircleCollider>().SetRadius(0.2f);
    Record(feet);
    feet.SetActive(true);
    actor.SetActive(true);
    EXPECT_EQ(feet.GetComponent<Collider>()->attachedRigidbody(), &rb);
    Box("Spikes", {0.0f, -0.5f}, {0.5f, 0.5f}, true);
    Steps(1);
    EXPECT_EQ(Kinds("Feet"), (Seq{"TriggerBegin:Spikes", "TriggerStay:Spikes"}));
    EXPECT_EQ(Kinds("Actor"), (Seq{"TriggerBegin:Spikes", "TriggerStay:Spikes"}));
    // The trigger sees the collider that touched it.
    EXPECT_EQ(Kinds("Spikes"), (Seq{"TriggerBegin:Feet", "TriggerStay:Feet"}));
}

TEST_F(PhysicsContacts, SceneUnloadDropsContactsWithoutCallbacks) {
    SceneObject& keeper = Ball("Keeper", {0.0f, 0.0f});
    world.DontDestroyOnLoad(keeper);
    Box("Zone", {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    Steps(1);
    log.clear();
    world.LoadSceneFromJson(eng::test::Parse(R"({"objects": [{"name": "Empty"}]})"), "next.json", "Next");
    Steps(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(physics.bodyCount(), 1);  // the survivor's body stays
    EXPECT_EQ(physics.OverlapPoint({0.0f, 0.0f}), keeper.GetComponent<Collider>());
}

struct ClearCase {
    const char* name;
    const char* from;  // the callback the loop runs in: step, setup, frame, delayed or routine
    bool destroy;      // destroys the monsters instead of deactivating them
};

void PrintTo(const ClearCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsClearRoom : public PhysicsContacts, public ::testing::WithParamInterface<ClearCase> {};

// A room manager takes its monsters out in a loop from one of its callbacks: the zone they stood in hears
// none of the ends while the loop runs (its handler cannot disturb the loop), and all of them as soon as the
// callback has returned, in the same frame.
TEST_P(PhysicsClearRoom, EndsComeAfterTheCallbackThatTookTheMonstersOut) {
    const ClearCase& c = GetParam();
    const std::string from = c.from;
    Box("Zone", {0.0f, 0.0f}, {4.0f, 4.0f}, true);
    std::vector<SceneObject*> monsters;
    for (int i = 0; i < 3; ++i)
        monsters.push_back(&Ball("Monster" + std::to_string(i), {-1.0f + static_cast<float>(i), 0.0f}));
    Steps(1);
    ASSERT_EQ(Count("Zone", "TriggerBegin"), 3);

    SceneObject& manager = Make("RoomManager", {0.0f, 0.0f});
    Hook& hook = manager.AddComponent<Hook>();
    std::vector<int> endsInLoop;
    long long clearedAt = -1;
    auto clear = [&] {
        if (clearedAt >= 0) return;
        clearedAt = world.frameCount();
        for (SceneObject* m : monsters) {
            if (c.destroy) {
                world.Destroy(*m);
            } else {
                m->SetActive(false);
            }
            endsInLoop.push_back(Count("Zone", "TriggerEnd"));
        }
    };
    if (from == "step") hook.onStep = clear;
    if (from == "setup") hook.onSetUp = clear;
    if (from == "frame") hook.onFrame = clear;
    if (from == "delayed") hook.onCall = clear;
    manager.SetActive(true);
    if (from == "delayed") hook.Invoke("Call", 0.0f);
    if (from == "routine") world.StartRoutine(hook, eng::Routine().Wait(0.01f).Do(clear));
    Steps(1);

    ASSERT_EQ(clearedAt, world.frameCount());
    EXPECT_EQ(endsInLoop, (std::vector<int>{0, 0, 0}));
    const auto zone = Of("Zone");
    ASSERT_EQ(Count("Zone", "TriggerEnd"), 3);
    ASSERT_GE(zone.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Contact& e = zone[zone.size() - 3 + i];
        EXPECT_EQ(e.kind + ":" + e.other, "TriggerEnd:Monster" + std::to_string(i));
        EXPECT_EQ(e.frame, clearedAt);
    }
    EXPECT_EQ(Count("Monster0", "TriggerEnd"), 0);
}

INSTANTIATE_TEST_SUITE_P(Callbacks, PhysicsClearRoom,
                         ::testing::Values(ClearCase{"DeactivatedInAStepCallback", "step", false},
                                           ClearCase{"DeactivatedInASetUp", "setup", false},
                                           ClearCase{"DeactivatedInAFrameCallback", "frame", false},
                                           ClearCase{"DestroyedInAFrameCallback", "frame", true},
                                           ClearCase{"DeactivatedInADelayedCall", "delayed", false},
                                           ClearCase{"DestroyedInARoutine", "routine", true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct ArrivalCase {
    const char* name;
    // The chain of activations that ends with the newcomer: each hop activates the next one from its
    // physics-step callback ("step") or its set-up ("setup"); the first hop is activated by the test.
    std::vector<const char*> hops;
};

void PrintTo(const ArrivalCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsArrival : public PhysicsContacts, public ::testing::WithParamInterface<ArrivalCase> {};

// An object first activated inside a zone, from a step callback or a set-up, hears its own begin with the
// zone, in the same step as the zone does.
TEST_P(PhysicsArrival, ANewcomerHearsItsOwnBegin) {
    Box("Zone", {0.0f, 0.0f}, {2.0f, 2.0f}, true);
    SceneObject& newcomer = Make("Newcomer", {0.0f, 0.0f});
    newcomer.AddComponent<Rigidbody>();
    newcomer.AddComponent<eng::CircleCollider>().SetRadius(0.25f);
    Record(newcomer);
    SceneObject* next = &newcomer;
    const auto& hops = GetParam().hops;
    for (size_t i = hops.size(); i-- > 0;) {
        SceneObject& hop = Make("Hop" + std::to_string(i), {5.0f, 5.0f});
        Hook& hook = hop.AddComponent<Hook>();
        auto activate = [next] {
            if (!next->activeSelf()) next->SetActive(true);
        };
        if (std::string(hops[i]) == "step") hook.onStep = activate;
        if (std::string(hops[i]) == "setup") hook.onSetUp = activate;
        next = &hop;
    }
    next->SetActive(true);
    Steps(3);
    ASSERT_TRUE(newcomer.activeSelf());
    EXPECT_EQ(Kinds("Newcomer"), (Seq{"TriggerBegin:Zone", "TriggerStay:Zone"}));
    EXPECT_EQ(Kinds("Zone"), (Seq{"TriggerBegin:Newcomer", "TriggerStay:Newcomer"}));
    EXPECT_EQ(Of("Newcomer").front().frame, Of("Zone").front().frame);
}

INSTANTIATE_TEST_SUITE_P(
    Activations, PhysicsArrival,
    ::testing::Values(ArrivalCase{"InAStepCallback", {"step"}},
                      ArrivalCase{"InAnotherComponentsSetUp", {"setup"}},
                      ArrivalCase{"InTheSetUpOfOneActivatedInAStepCallback", {"step", "setup"}},
                      ArrivalCase{"InAStepCallbackOfOneActivatedInASetUp", {"setup", "step"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsContacts, AComponentEnabledDuringDeliveryStartsWithTheNextPhase) {
    Box("Zone", {0.0f, 0.0f}, {2.0f, 2.0f}, true);
    SceneObject& a = Ball("A", {5.0f, 0.0f});
    SceneObject& b = Ball("B", {-5.0f, 0.0f});
    Recorder& late = Record(b);
    late.id = "Late";
    Steps(1);  // sets the late recorder up
    late.SetEnabled(false);
    a.SetPosition({0.5f, 0.0f, 0.0f});
    b.SetPosition({-0.5f, 0.0f, 0.0f});
    world.Find("Zone")->GetComponent<Recorder>()->react = [&](Recorder&, Collider&, const std::string& kind) {
        if (kind == "TriggerBegin") late.SetEnabled(true);
    };
    Steps(1);
    ASSERT_EQ(Count("Zone", "TriggerBegin"), 2);
    ASSERT_TRUE(late.enabled());
    EXPECT_TRUE(Of("Late").empty()) << "enabled during the delivery: nothing more of it";
    Steps(1);
    EXPECT_EQ(Kinds("Late"), (Seq{"TriggerStay:Zone"}));
}

TEST_F(PhysicsContacts, ACrowdOfPairsBeginsAndEndsEachPairInTurn) {
    // Sixty walkers sway through a row of overlapping triggers: hundreds of pairs begin and end, some in the
    // same step. Every pair alternates begin and end, and taking the walkers out ends all that still touch.
    for (int i = 0; i < 20; ++i)
        Box("Zone" + std::to_string(i), {0.6f * static_cast<float>(i), 0.0f}, {1.0f, 3.0f}, true);
    std::vector<SceneObject*> walkers;
    for (int i = 0; i < 60; ++i) {
        SceneObject& w = Ball("Walker" + std::to_string(i),
                              {0.2f * static_cast<float>(i), -1.0f + 0.035f * static_cast<float>(i)}, 0.1f);
        w.AddComponent<Mover>().perStep = {i % 2 ? 0.13f : -0.11f, 0.0f};
        walkers.push_back(&w);
    }
    for (int turn = 0; turn < 6; ++turn) {
        Steps(15);
        for (SceneObject* w : walkers) {
            Vec2& d = w->GetComponent<Mover>()->perStep;
            d.x = -d.x;
        }
    }
    ASSERT_GT(physics.touchingPairCount(), 20);
    for (SceneObject* w : walkers)
        w->SetActive(false);
    EXPECT_EQ(physics.touchingPairCount(), 0);
    std::map<std::string, std::string> last;  // "self|other" -> the last kind
    int begins = 0;
    for (const Contact& c : log) {
        if (c.kind == "TriggerStay") continue;
        std::string& kind = last[c.self + "|" + c.other];
        EXPECT_NE(kind, c.kind) << c.self << " " << c.other << " frame " << c.frame;
        kind = c.kind;
        begins += c.kind == "TriggerBegin" ? 1 : 0;
    }
    EXPECT_GT(begins, 500);
    for (const auto& [pair, kind] : last) {
        if (pair.rfind("Zone", 0) == 0) {
            EXPECT_EQ(kind, "TriggerEnd") << pair;
        }
    }
}

}  // namespace
}  // namespace physics_test
