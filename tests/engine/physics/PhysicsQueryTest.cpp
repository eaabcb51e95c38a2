/*
 * Checks the two spatial queries of the physics engine: a point lookup that answers with one
 * collider, and a circle lookup that appends to a list. Both tests place shapes through the
 * fixture's helpers and query at once, without stepping the world, so the answers have to follow
 * the present state of objects and components. Both queries take an optional layer mask; without
 * one the ignore-raycast layer is left out, and a mask with all bits set brings it back.
 */
#include <algorithm>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class PhysicsQuery : public PhysicsFixture {};

TEST_F(PhysicsQuery, PointQueryFindsTheSmallestShapeUnderThePoint) {
    SceneObject& room = Box("RoomZone", {0.0f, 0.0f}, {10.0f, 10.0f}, true);
    SceneObject& key = Box("Key", {1.0f, 1.0f}, {0.5f, 0.5f}, true);
    SceneObject& crate = Ball("Crate", {-2.0f, 0.0f}, 0.5f);
    SceneObject& hidden = Box("Hidden", {3.0f, 3.0f}, {0.2f, 0.2f}, false);
    hidden.SetLayer(eng::kIgnoreRaycastLayer);
    SceneObject& outline = Make("Outline", {0.0f, 0.0f});
    outline.AddComponent<eng::EdgeCollider>().SetPoints({{-6, -6}, {6, -6}, {6, 6}}, false);
    outline.SetActive(true);

    auto colliderOf = [](SceneObject& o) { return o.GetComponent<Collider>(); };
    EXPECT_EQ(physics.OverlapPoint({1.1f, 0.9f}), colliderOf(key)) << "the key lies on the room's trigger";
    EXPECT_EQ(physics.OverlapPoint({-2.3f, 0.0f}), colliderOf(crate));
    EXPECT_EQ(physics.OverlapPoint({4.0f, -4.0f}), colliderOf(room));
    EXPECT_EQ(physics.OverlapPoint({3.0f, 3.0f}), colliderOf(room)) << "the ignore layer is skipped";
    EXPECT_EQ(physics.OverlapPoint({3.0f, 3.0f}, ~eng::LayerMask{0}), colliderOf(hidden));
    // The point lies exactly on the outline's segment at x = 6 and outside the room, whose 10 by
    // 10 box ends at x = 5, so only the edge collider could have answered.
    EXPECT_EQ(physics.OverlapPoint({6.0f, 0.0f}), nullptr) << "a line contains no point";
    EXPECT_EQ(physics.OverlapPoint({20.0f, 0.0f}), nullptr);

    key.SetActive(false);
    EXPECT_EQ(physics.OverlapPoint({1.1f, 0.9f}), colliderOf(room)) << "gone at once, no step needed";
    // With the key inactive, the room is the last shape under this point, so switching off its
    // collider must leave nothing, though the object itself stays active.
    room.GetComponent<eng::BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(physics.OverlapPoint({1.1f, 0.9f}), nullptr);
    room.GetComponent<eng::BoxCollider>()->SetEnabled(true);
    key.SetActive(true);
    EXPECT_EQ(physics.OverlapPoint({1.1f, 0.9f}), colliderOf(key));
    world.Destroy(key);
    EXPECT_EQ(physics.OverlapPoint({1.1f, 0.9f}), colliderOf(room));
}

TEST_F(PhysicsQuery, CircleOverlapListsEveryColliderOnceInEntryOrder) {
    SceneObject& a = Ball("A", {1.0f, 0.0f}, 0.3f);
    Ball("Far", {5.0f, 0.0f}, 0.3f);
    SceneObject& twin = Make("Twin", {0.0f, 1.5f});  // one object, two colliders in the circle
    twin.AddComponent<Rigidbody>();
    twin.AddComponent<eng::CircleCollider>().SetRadius(0.2f);
    twin.AddComponent<eng::BoxCollider>().SetSize({0.3f, 0.3f});
    twin.SetActive(true);
    SceneObject& sensor = Box("Sensor", {-1.0f, -1.0f}, {0.5f, 0.5f}, true);
    SceneObject& ignored = Box("Ignored", {0.0f, -1.0f}, {0.5f, 0.5f}, false);
    ignored.SetLayer(eng::kIgnoreRaycastLayer);
    SceneObject& off = Ball("Off", {0.5f, 0.5f}, 0.3f);
    off.SetActive(false);
    SceneObject& wall = Make("Wall", {0.0f, 0.0f});  // a loop around the circle that it crosses twice
    wall.AddComponent<eng::EdgeCollider>().SetPoints({{-1.8f, -3}, {1.8f, -3}, {1.8f, 3}, {-1.8f, 3}}, true);
    wall.SetActive(true);
    // Just out of reach: the shapes' edges 0.05 beyond the circle.
    Ball("Near", {0.0f, -2.35f}, 0.3f);

    std::vector<Collider*> hits{nullptr};  // not cleared: results are appended
    physics.OverlapCircle({0.0f, 0.0f}, 2.0f, hits);
    std::vector<Collider*> twinColliders;
    twin.GetComponents(twinColliders);
    ASSERT_EQ(twinColliders.size(), 2u);
    // A comes before the twin's two colliders, then the trigger, then the wall, which is listed
    // once although its sides at x = -1.8 and x = 1.8 both cut the circle of radius 2. Off lies
    // within reach but is inactive, and Ignored is on the skipped layer.
    const std::vector<Collider*> expected{
        nullptr,          a.GetComponent<Collider>(),      twinColliders[0],
        twinColliders[1], sensor.GetComponent<Collider>(), wall.GetComponent<Collider>()};
    EXPECT_EQ(hits, expected);

    hits.clear();
    physics.OverlapCircle({0.0f, 0.0f}, 2.0f, hits, ~eng::LayerMask{0});
    EXPECT_NE(std::find(hits.begin(), hits.end(), ignored.GetComponent<Collider>()), hits.end());
}

}  // namespace
}  // namespace physics_test
