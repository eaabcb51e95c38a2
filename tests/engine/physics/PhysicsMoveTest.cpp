#include <cmath>

#include "engine/core/DataError.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/JsonText.h"

namespace physics_test {
namespace {

class PhysicsMove : public PhysicsFixture {
  protected:
    SceneObject& Walker(Vec2 at, Vec2 perStep, float radius = 0.25f) {
        SceneObject& o = Ball("Walker", at, radius);
        o.AddComponent<Mover>().perStep = perStep;
        return o;
    }
    SceneObject& EdgeWall(Vec2 from, Vec2 to) {
        SceneObject& o = Make("Edge", {0.0f, 0.0f});
        o.AddComponent<eng::EdgeCollider>().SetPoints({from, to}, false);
        o.SetActive(true);
        return o;
    }
};

struct WallCase {
    const char* name;
    bool edge;        // an edge line instead of a box
    float thickness;  // of the box wall
    float perStep;    // the walker's wanted displacement per step (+x towards the wall, - from beyond it)
};

void PrintTo(const WallCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsWall : public PhysicsMove, public ::testing::WithParamInterface<WallCase> {};

// The wall's near face is at x = 1 (for walkers from the left) or far face at x = 1 + thickness.
TEST_P(PhysicsWall, AWalkerMovedIntoAWallStaysOutsideIt) {
    const WallCase& c = GetParam();
    const float near = 1.0f;
    const float far = c.edge ? near : near + c.thickness;
    if (c.edge) {
        EdgeWall({near, -5.0f}, {near, 5.0f});
    } else {
        Box("Wall", {near + c.thickness * 0.5f, 0.0f}, {c.thickness, 10.0f}, false);
    }
    const float r = 0.25f;
    const bool fromLeft = c.perStep > 0.0f;
    SceneObject& walker = Walker({fromLeft ? near - 2.5f : far + 2.5f, 0.0f}, {c.perStep, 0.0f}, r);
    const float slop = 0.01f;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        const float x = walker.position().x;
        if (fromLeft) {
            ASSERT_LE(x, near - r + slop) << "step " << i;
        } else {
            ASSERT_GE(x, far + r - slop) << "step " << i;
        }
    }
    // Pressed against the wall.
    EXPECT_NEAR(walker.position().x, fromLeft ? near - r : far + r, 0.02f);
    // Once the game stops moving it, it stays put.
    walker.GetComponent<Mover>()->perStep = {};
    Steps(1);
    const Vec3 rest = walker.position();
    Steps(20);
    EXPECT_EQ(walker.position(), rest);
    EXPECT_EQ(walker.GetComponent<Rigidbody>()->velocity(), (Vec2{}));
}

INSTANTIATE_TEST_SUITE_P(Walls, PhysicsWall,
                         ::testing::Values(WallCase{"BoxAtWalkingSpeed", false, 1.0f, 0.1f},
                                           WallCase{"ThinBoxAtTheStepLimit", false, 0.05f, 1.9f},
                                           WallCase{"ThinBoxFromBeyond", false, 0.05f, -1.9f},
                                           WallCase{"EdgeFromTheLeft", true, 0.0f, 1.5f},
                                           WallCase{"EdgeFromTheRight", true, 0.0f, -1.5f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsMove, AWalkerSlidesAlongAWallMadeOfSegmentsWithoutCatching) {
    // A floor of several collinear segments; a box pressed into it walks along it at full speed.
    SceneObject& floor = Make("Floor", {0.0f, 0.0f});
    floor.AddComponent<eng::EdgeCollider>().SetPoints({{-1, 0}, {0, 0}, {0.5f, 0}, {1, 0}, {2, 0}, {6, 0}},
                                                      false);
    floor.SetActive(true);
    SceneObject& walker = Make("Walker", {-0.5f, 0.25f});
    walker.AddComponent<Rigidbody>();
    walker.AddComponent<eng::BoxCollider>().SetSize({0.5f, 0.5f});
    walker.AddComponent<Mover>().perStep = {0.1f, -0.05f};
    walker.SetActive(true);
    Steps(40);
    EXPECT_NEAR(walker.position().x, 3.5f, 0.05f);
    EXPECT_NEAR(walker.position().y, 0.25f, 0.02f);
}

TEST_F(PhysicsMove, ATeleportJumpsAtOnceThroughWallsAndKeepsTheVelocity) {
    Box("Wall", {1.0f, 0.0f}, {0.2f, 10.0f}, false);
    SceneObject& ball = Ball("Ball", {0.0f, 0.0f});
    auto& rb = *ball.GetComponent<Rigidbody>();
    rb.SetVelocity({0.0f, 1.0f});
    Steps(1);
    ball.SetPosition({3.0f, 0.0f, 0.0f});  // outside physics-step callbacks: a teleport
    // The body is there before any step: queries find it at once.
    EXPECT_EQ(physics.OverlapPoint({3.0f, 0.0f}), ball.GetComponent<Collider>());
    EXPECT_EQ(physics.OverlapPoint({0.0f, 0.02f}), nullptr);
    Steps(10);
    EXPECT_NEAR(ball.position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(rb.velocity().y, 1.0f, 1e-4f);
}

TEST_F(PhysicsMove, ATeleportWakesASleepingBody) {
    SceneObject& ball = Ball("Ball", {0.0f, 0.0f});
    Steps(60);
    ASSERT_FALSE(ball.GetComponent<Rigidbody>()->isAwake());
    ball.SetPosition({1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(ball.GetComponent<Rigidbody>()->isAwake());
}

TEST_F(PhysicsMove, NonFinitePositionsLeaveTheBodyWhereItIs) {
    const float nan = std::nanf("");
    SceneObject& ball = Walker({1.0f, 1.0f}, {nan, 0.0f});
    Steps(2);                             // moves to NaN
    ball.SetPosition({nan, 2.0f, 0.0f});  // a teleport to NaN
    ball.GetComponent<Rigidbody>()->MovePosition({nan, nan});
    SceneObject& box = Box("Box", {0.0f, 0.0f}, {1.0f, 1.0f}, false);
    box.SetRotation(nan);
    EXPECT_EQ(physics.OverlapPoint({1.0f, 1.0f}), ball.GetComponent<Collider>());
    ball.GetComponent<Mover>()->perStep = {};
    ball.SetPosition({3.0f, 3.0f, 0.0f});
    Steps(1);
    EXPECT_EQ(ball.position(), (Vec3{3.0f, 3.0f, 0.0f}));
    EXPECT_EQ(physics.OverlapPoint({3.0f, 3.0f}), ball.GetComponent<Collider>());
}

TEST_F(PhysicsMove, AMoveBeyondTheStepLimitIsATeleport) {
    Box("Wall", {1.0f, 0.0f}, {0.2f, 10.0f}, false);
    SceneObject& ball = Walker({0.0f, 0.0f}, {2.5f, 0.0f});
    Steps(1);
    EXPECT_NEAR(ball.position().x, 2.5f, 1e-4f);
    ball.GetComponent<Mover>()->perStep = {};
    Steps(5);
    EXPECT_NEAR(ball.position().x, 2.5f, 1e-4f);
    EXPECT_EQ(Count("Wall", "CollisionBegin"), 0);
}

TEST_F(PhysicsMove, AMovedBodyPushesAnotherInsteadOfPassingThrough) {
    SceneObject& crate = Ball("Crate", {1.0f, 0.0f});
    SceneObject& walker = Walker({0.0f, 0.0f}, {0.1f, 0.0f});
    Steps(10);
    // The walker shoved the crate along instead of passing through it: in the last five steps, at the speed
    // their masses share (half the walker's for equal masses, as the crate starts every step at rest).
    EXPECT_GT(crate.position().x, 1.2f);
    EXPECT_GE(crate.position().x - walker.position().x, 0.45f);
    EXPECT_GE(Count("Crate", "CollisionBegin"), 1);
}

struct PushCase {
    const char* name;
    Rigidbody::BodyType pusher;
};

void PrintTo(const PushCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsPush : public PhysicsMove, public ::testing::WithParamInterface<PushCase> {};

// A crate shoved by an actor the game moves stops where the shove left it: nothing asked it to move on, and
// with zero friction nothing else would stop it.
TEST_P(PhysicsPush, APushedBodyStopsWhenThePushingStops) {
    SceneObject& crate = Ball("Crate", {1.0f, 0.0f});
    SceneObject& pusher = Ball("Pusher", {0.0f, 0.0f}, 0.25f, GetParam().pusher);
    pusher.AddComponent<Mover>().perStep = {0.1f, 0.0f};
    Steps(15);
    ASSERT_GT(crate.position().x, 1.4f) << "pushed along";
    pusher.GetComponent<Mover>()->perStep = {};
    Steps(1);
    const float rest = crate.position().x;
    Steps(50);
    EXPECT_NEAR(crate.position().x, rest, 1e-4f);
    EXPECT_EQ(crate.GetComponent<Rigidbody>()->velocity(), (Vec2{}));
    EXPECT_EQ(pusher.GetComponent<Rigidbody>()->velocity(), (Vec2{}));
}

INSTANTIATE_TEST_SUITE_P(Pushers, PhysicsPush,
                         ::testing::Values(PushCase{"ByAWalker", Rigidbody::BodyType::Dynamic},
                                           PushCase{"ByAKinematicMover", Rigidbody::BodyType::Kinematic}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsMove, AVelocityGivenByTheGameIsKeptUntilAMove) {
    // Zero friction and no damping: what the game set stays, through steps and a contact with a trigger.
    Box("Zone", {2.0f, 0.0f}, {1.0f, 1.0f}, true);
    SceneObject& ball = Ball("Ball", {0.0f, 0.0f});
    auto& rb = *ball.GetComponent<Rigidbody>();
    rb.SetVelocity({2.0f, 0.0f});
    Steps(50);
    EXPECT_NEAR(ball.position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-4f);
    // A move takes over: the body goes where it is moved, then stops.
    ball.AddComponent<Mover>().perStep = {0.0f, 0.1f};
    Steps(5);
    ball.GetComponent<Mover>()->perStep = {};
    Steps(5);
    EXPECT_NEAR(ball.position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(ball.position().y, 0.5f, 1e-3f);
    EXPECT_EQ(rb.velocity(), (Vec2{}));
}

struct HandOutCase {
    const char* name;
    const char* how;  // "activate-then-place", "place-then-activate" or "teleport" (an active object)
};

void PrintTo(const HandOutCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsHandOut : public PhysicsMove, public ::testing::WithParamInterface<HandOutCase> {};

// A copy is placed from a physics-step callback 1.5 units from its pool spot, beyond a wall: it appears
// there at once, without touching the wall or the trigger at the pool spot on the way.
TEST_P(PhysicsHandOut, PlacementFromAStepCallbackIsATeleport) {
    const std::string how = GetParam().how;
    Box("Spot", {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    Box("Wall", {0.75f, 0.0f}, {0.1f, 4.0f}, false);
    SceneObject& copy = Ball("Copy", how == "teleport" ? Vec2{0.0f, -1.2f} : Vec2{0.0f, 0.0f});
    if (how != "teleport") {
        Steps(1);
        copy.SetActive(false);  // back in the pool, at the pool spot
    }
    Steps(1);
    log.clear();
    const Vec3 target{1.5f, 0.0f, 0.0f};
    SceneObject& pool = Make("Pool", {0.0f, 0.0f});
    pool.AddComponent<Hook>().onStep = [&] {
        if (how == "activate-then-place") {
            copy.SetActive(true);
            copy.SetPosition(target);
        } else if (how == "place-then-activate") {
            copy.SetPosition(target);
            copy.SetActive(true);
        } else {
            copy.Teleport(target);
        }
        pool.GetComponent<Hook>()->onStep = nullptr;
    };
    pool.SetActive(true);
    Steps(3);
    EXPECT_EQ(copy.position(), target);
    EXPECT_TRUE(log.empty()) << log.front().self << " " << log.front().kind << " " << log.front().other;
}

INSTANTIATE_TEST_SUITE_P(Placements, PhysicsHandOut,
                         ::testing::Values(HandOutCase{"ActivatedThenPlaced", "activate-then-place"},
                                           HandOutCase{"PlacedThenActivated", "place-then-activate"},
                                           HandOutCase{"ATeleportOfAnActiveObject", "teleport"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsMove, KinematicBodiesFollowMovesAndCarryChildColliders) {
    SceneObject& platform = Make("Platform", {0.0f, 0.0f});
    platform.AddComponent<Rigidbody>().SetBodyType(Rigidbody::BodyType::Kinematic);
    platform.AddComponent<Mover>().perStep = {0.0f, 0.05f};
    SceneObject& edge = Make("Rim", {2.0f, 0.0f}, &platform);
    edge.AddComponent<eng::BoxCollider>().SetSize({0.5f, 0.5f});
    edge.SetActive(true);
    platform.SetActive(true);
    Steps(20);
    EXPECT_NEAR(platform.position().y, 1.0f, 1e-4f);
    EXPECT_EQ(physics.OverlapPoint({2.0f, 1.0f}), edge.GetComponent<Collider>());
    EXPECT_EQ(physics.OverlapPoint({2.0f, 0.0f}), nullptr);
    // Moving the child within its parent moves its shape on the parent's body.
    edge.SetLocalPosition({-2.0f, 0.0f, 0.0f});
    EXPECT_EQ(physics.OverlapPoint({-2.0f, 1.0f}), edge.GetComponent<Collider>());
}

TEST_F(PhysicsMove, ReactivationPutsTheBodyWhereTheObjectIs) {
    SceneObject& ball = Ball("Ball", {0.0f, 0.0f});
    ball.SetActive(false);
    EXPECT_EQ(physics.OverlapPoint({0.0f, 0.0f}), nullptr);
    ball.SetPosition({4.0f, 4.0f, 0.0f});  // pool placement while inactive
    ball.SetActive(true);
    EXPECT_EQ(physics.OverlapPoint({4.0f, 4.0f}), ball.GetComponent<Collider>());
    Steps(2);
    EXPECT_NEAR(ball.position().x, 4.0f, 1e-5f);
}

TEST_F(PhysicsMove, RotationAndScaleOfTheObjectApplyToTheShapes) {
    SceneObject& plank = Make("Plank", {0.0f, 0.0f});
    plank.AddComponent<eng::BoxCollider>().SetSize({4.0f, 0.2f});
    plank.SetActive(true);
    EXPECT_NE(physics.OverlapPoint({1.8f, 0.0f}), nullptr);
    plank.SetRotation(3.14159265f / 2.0f);
    EXPECT_EQ(physics.OverlapPoint({1.8f, 0.0f}), nullptr);
    EXPECT_NE(physics.OverlapPoint({0.0f, 1.8f}), nullptr);
    plank.SetLocalScale({0.5f, 1.0f, 1.0f});
    EXPECT_EQ(physics.OverlapPoint({0.0f, 1.8f}), nullptr);
    EXPECT_NE(physics.OverlapPoint({0.0f, 0.9f}), nullptr);
    // A zero scale leaves a tiny, valid shape rather than an invalid one.
    plank.SetLocalScale({0.0f, 0.0f, 1.0f});
    Steps(1);
    EXPECT_EQ(physics.OverlapPoint({0.0f, 0.9f}), nullptr);
}

TEST_F(PhysicsMove, RigidbodySettingsComeFromSceneData) {
    world.LoadSceneFromJson(eng::test::Parse(R"({"objects": [
        {"name": "Heavy", "position": [0, 0], "components": [
            {"type": "Rigidbody", "bodyType": "Dynamic", "mass": 5, "linearDamping": 2},
            {"type": "CircleCollider", "radius": 0.5}]},
        {"name": "Lift", "position": [3, 0], "components": [
            {"type": "Rigidbody", "bodyType": "Kinematic"},
            {"type": "BoxCollider", "size": [1, 2], "offset": [0, 1], "isTrigger": true}]},
        {"name": "Wedge", "position": [6, 0], "components": [
            {"type": "PolygonCollider", "points": [[0, 0], [1, 0], [0, 1]]}]},
        {"name": "Room", "components": [
            {"type": "EdgeCollider", "points": [[-10, -10], [10, -10], [10, 10], [-10, 10]], "loop": true}]}
    ]})"),
                            "physics.json", "Physics");
    auto* heavy = world.Find("Heavy")->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(heavy->mass(), 5.0f);
    EXPECT_FLOAT_EQ(heavy->linearDamping(), 2.0f);
    EXPECT_TRUE(heavy->fixedRotation());
    EXPECT_EQ(world.Find("Lift")->GetComponent<Rigidbody>()->bodyType(), Rigidbody::BodyType::Kinematic);
    EXPECT_EQ(physics.OverlapPoint({3.0f, 1.8f}), world.Find("Lift")->GetComponent<Collider>());
    EXPECT_EQ(physics.OverlapPoint({6.2f, 0.2f}), world.Find("Wedge")->GetComponent<Collider>());
    EXPECT_EQ(physics.OverlapPoint({6.8f, 0.8f}), nullptr);
    // Damping slows a pushed body down.
    heavy->AddImpulse({10.0f, 0.0f});
    EXPECT_NEAR(heavy->velocity().x, 2.0f, 1e-4f);
    Steps(25);
    EXPECT_LT(heavy->velocity().x, 1.0f);
    EXPECT_GT(heavy->velocity().x, 0.0f);
}

struct BadData {
    const char* name;
    const char* component;  // JSON of the one component
    const char* path;       // what the message must name
};

void PrintTo(const BadData& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsBadData : public PhysicsFixture, public ::testing::WithParamInterface<BadData> {};

TEST_P(PhysicsBadData, StopsTheLoadNamingThePlace) {
    const BadData& c = GetParam();
    const std::string scene =
        std::string(R"({"objects": [{"name": "A", "components": [)") + c.component + "]}]}";
    try {
        world.LoadSceneFromJson(eng::test::Parse(scene), "bad.json", "Bad");
        FAIL() << "loaded";
    } catch (const eng::DataError& e) {
        EXPECT_NE(std::string(e.what()).find(std::string("bad.json: ") + c.path), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(physics.bodyCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PhysicsBadData,
    ::testing::Values(
        BadData{"UnknownBodyType", R"({"type": "Rigidbody", "bodyType": "Floating"})",
                "/objects/0/components/0/bodyType"},
        BadData{"NegativeRadius", R"({"type": "CircleCollider", "radius": -1})",
                "/objects/0/components/0/radius"},
        BadData{"NegativeSize", R"({"type": "BoxCollider", "size": [1, -2]})",
                "/objects/0/components/0/size"},
        BadData{
            "TooManyCorners",
            R"({"type": "PolygonCollider", "points": [[0,0],[1,0],[2,1],[2,2],[1,3],[0,3],[-1,2],[-1,1],[-0.5,0.5]]})",
            "/objects/0/components/0/points"},
        BadData{"OnePointEdge", R"({"type": "EdgeCollider", "points": [[0, 0]]})",
                "/objects/0/components/0/points"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace physics_test
