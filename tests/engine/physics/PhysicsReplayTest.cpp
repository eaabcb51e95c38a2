/*
 * Checks that a physics run repeats exactly and that its bodies can be copied into a bare Box2D
 * world. Simulate builds a fresh world of scripted actors and trigger zones, steps it and returns
 * the contact log and final positions; the replay test runs it twice and compares the results
 * entry by entry. The copy test steps the engine and the copy side by side and expects the same
 * motion.
 */
#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Walks in a direction that changes every few steps, from a fixed table: a scripted actor.
class Zigzag : public Component {
  public:
    int index = 0;

  protected:
    // A new direction is picked on the first step and after every 13 steps. Each axis gets one of
    // five values from -0.08 to 0.08: index 1 on its first turn has h = 7, so x is (2 - 2) * 0.04
    // = 0 and y is (1 - 2) * 0.04 = -0.04. The remainders become int before the 2 is taken off,
    // because unsigned subtraction would wrap.
    void OnPhysicsStep() override {
        if (steps_++ % 13 == 0) {
            const unsigned h = static_cast<unsigned>(index * 7 + turns_++ * 3);
            dir_ = {static_cast<float>(static_cast<int>(h % 5) - 2) * 0.04f,
                    static_cast<float>(static_cast<int>(h / 5 % 5) - 2) * 0.04f};
        }
        const Vec3 p = object().position();
        object().SetPosition({p.x + dir_.x, p.y + dir_.y, p.z});
    }

  private:
    Vec2 dir_;
    int steps_ = 0;
    int turns_ = 0;
};

struct Outcome {
    std::vector<Contact> contacts;
    std::vector<Vec3> positions;
};

// A crowded walled room with triggers, stepped for a while.
Outcome Simulate() {
    Outcome run;
    // Declared before the world, which is handed pointers to it, so that it is destroyed after the
    // world.
    eng::Physics physics;
    World world;
    eng::RegisterPhysicsComponents(world.registry());
    world.services().physics = &physics;
    world.AddSystem(&physics);
    SceneObject& room = world.CreateObject("Room");
    room.AddComponent<eng::EdgeCollider>().SetPoints({{-4, -4}, {4, -4}, {4, 4}, {-4, 4}}, true);
    for (int i = 0; i < 4; ++i) {
        SceneObject& zone = world.CreateObject("Zone" + std::to_string(i), &room);
        zone.SetPosition(
            {-2.0f + 4.0f * static_cast<float>(i % 2), -2.0f + 4.0f * static_cast<float>(i / 2), 0});
        auto& box = zone.AddComponent<eng::BoxCollider>();
        box.SetSize({1.5f, 1.5f});
        box.SetTrigger(true);
        zone.AddComponent<Recorder>().log = &run.contacts;
    }
    std::vector<SceneObject*> actors;
    for (int i = 0; i < 24; ++i) {
        SceneObject& a = world.CreateObject("Actor" + std::to_string(i), &room);
        // Kept inactive until position, body, collider, index and log are set, so that the actor
        // starts complete. The grid has seven columns: actor 23 starts at x = -3 + 0.9 * 2 = -1.2
        // and y = -3 + 1.2 * 3 = 0.6.
        a.SetActive(false);
        a.SetPosition(
            {-3.0f + 0.9f * static_cast<float>(i % 7), -3.0f + 1.2f * static_cast<float>(i / 7), 0.0f});
        a.AddComponent<Rigidbody>();
        a.AddComponent<eng::CircleCollider>().SetRadius(0.3f);
        a.AddComponent<Zigzag>().index = i;
        a.AddComponent<Recorder>().log = &run.contacts;
        a.SetActive(true);
        actors.push_back(&a);
    }
    for (int i = 0; i < 300; ++i)
        world.RunFrame(World::kFixedStep);
    for (SceneObject* a : actors)
        run.positions.push_back(a->position());
    return run;
}

bool Same(const Contact& a, const Contact& b) {
    return a.frame == b.frame && a.self == b.self && a.kind == b.kind && a.other == b.other;
}

// Headless runs and replays depend on the same inputs giving the same game, contacts included.
TEST(PhysicsReplay, TheSameScriptGivesTheSamePositionsAndContacts) {
    const Outcome first = Simulate();
    const Outcome second = Simulate();
    ASSERT_EQ(first.positions.size(), second.positions.size());
    for (size_t i = 0; i < first.positions.size(); ++i) {
        EXPECT_EQ(first.positions[i], second.positions[i]) << "actor " << i;
    }
    ASSERT_EQ(first.contacts.size(), second.contacts.size());
    EXPECT_GT(first.contacts.size(), 100u) << "the room should be busy";
    for (size_t i = 0; i < first.contacts.size(); ++i) {
        ASSERT_TRUE(Same(first.contacts[i], second.contacts[i])) << "contact " << i;
    }
    // Everyone stayed inside the walls.
    for (const Vec3& p : first.positions) {
        // An actor of radius 0.3 touching a wall has its centre at 3.7; the limit of 3.71 leaves
        // 0.01 for slight overlap in the solver.
        EXPECT_LE(std::fabs(p.x), 4.0f - 0.29f);
        EXPECT_LE(std::fabs(p.y), 4.0f - 0.29f);
    }
}

using PhysicsCopyTest = PhysicsFixture;

// Benchmarks step a bare Box2D copy of the engine's bodies: the copy has the enabled bodies as they are, and
// steps the way the engine steps them.
TEST_F(PhysicsCopyTest, TheBareCopyHoldsTheEnabledBodiesAsTheyAre) {
    SceneObject& ball = Ball("Ball", {0.0f, 0.0f});
    ball.GetComponent<Rigidbody>()->SetVelocity({1.0f, 0.5f});
    Box("Zone", {3.0f, 0.0f}, {1.0f, 1.0f}, true);
    Ball("Away", {-3.0f, 0.0f}).SetActive(false);
    Steps(1);

    b2World bare(b2Vec2(0.0f, 0.0f));
    physics.CopyBodiesTo(bare);
    // The ball and the trigger zone are expected but not Away, which is inactive. With just these
    // two, the loop below can tell them apart by body type.
    ASSERT_EQ(bare.GetBodyCount(), 2);
    const b2Body* moving = nullptr;
    const b2Body* zone = nullptr;
    for (const b2Body* b = bare.GetBodyList(); b; b = b->GetNext())
        (b->GetType() == b2_dynamicBody ? moving : zone) = b;
    ASSERT_TRUE(moving && zone);
    EXPECT_FLOAT_EQ(moving->GetPosition().x, ball.position().x);
    EXPECT_FLOAT_EQ(moving->GetLinearVelocity().y, 0.5f);
    ASSERT_NE(moving->GetFixtureList(), nullptr);
    EXPECT_EQ(moving->GetFixtureList()->GetShape()->m_radius, 0.25f);
    EXPECT_FLOAT_EQ(moving->GetMass(), ball.GetComponent<Rigidbody>()->mass());
    EXPECT_TRUE(zone->GetFixtureList()->IsSensor());

    Steps(1);
    // Engine and copy each advance one step from the copied state. The 8 velocity and 3 position
    // iterations affect the result, so they have to match what the engine uses.
    bare.Step(World::kFixedStep, 8, 3);
    EXPECT_FLOAT_EQ(moving->GetPosition().x, ball.position().x);
    EXPECT_FLOAT_EQ(moving->GetPosition().y, ball.position().y);
}

}  // namespace
}  // namespace physics_test
