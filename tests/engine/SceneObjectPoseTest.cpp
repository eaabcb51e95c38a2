// World placements are cached on the objects: every write to an object's placement or parent must reach the
// cached placements of everything below it. A run of writes on a small hierarchy is checked after each
// write against the placement worked out afresh from the local values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace {

using eng::SceneObject;
using eng::Vec3;

struct Pose {
    Vec3 position;
    // In radians, since Fresh hands it straight to std::cos and std::sin.
    float rotation;
    Vec3 scale;
};

// The world placement from the local values alone, walking up the parents.
Pose Fresh(const SceneObject& o) {
    // A root has nothing above it, so its local values are its world placement and the recursion
    // ends here.
    if (!o.parent()) return {o.localPosition(), o.localRotation(), o.localScale()};
    const Pose p = Fresh(*o.parent());
    const Vec3 l = o.localPosition();
    const float c = std::cos(p.rotation), s = std::sin(p.rotation);
    // The parent's scale stretches the local offset before the parent's rotation turns it; the
    // reverse order gives another result once the scale is uneven, as with the room's 2 by 0.5.
    // For the actor at local (1, 0.5) under the room at (3, -2), with no turn and unit scale, the
    // result is (4, -1.5).
    const float x = l.x * p.scale.x, y = l.y * p.scale.y;
    return {p.position + Vec3{x * c - y * s, x * s + y * c, l.z * p.scale.z},
            p.rotation + o.localRotation(),
            {p.scale.x * o.localScale().x, p.scale.y * o.localScale().y, p.scale.z * o.localScale().z}};
}

TEST(SceneObjectPose, EveryWriteReachesTheCachedPlacementsBelowIt) {
    eng::World world;
    SceneObject& room = world.CreateObject("Room");
    SceneObject& pool = world.CreateObject("Pool");
    SceneObject& actor = world.CreateObject("Actor", &room);
    SceneObject& hand = world.CreateObject("Hand", &actor);
    SceneObject& spark = world.CreateObject("Spark", &hand);
    const std::vector<SceneObject*> all{&room, &pool, &actor, &hand, &spark};
    struct Write {
        const char* name;
        std::function<void()> apply;
    };
    // The writes build on one another: each starts from the hierarchy the earlier ones left, so
    // reordering them changes what the later ones act on. The return to the actor, for instance,
    // undoes the earlier move to the pool.
    const Write writes[] = {
        {"room moved",
         [&] {
             room.SetPosition({3.0f, -2.0f, 0.0f});
         }},
        {"actor placed locally",
         [&] {
             actor.SetLocalPosition({1.0f, 0.5f, 0.0f});
         }},
        {"hand placed in the world",
         [&] {
             hand.SetPosition({4.5f, -1.0f, 0.0f});
         }},
        {"spark placed locally",
         [&] {
             spark.SetLocalPosition({0.25f, 0.0f, 0.0f});
         }},
        {"room turned", [&] { room.SetRotation(0.7f); }},
        {"actor turned locally", [&] { actor.SetLocalRotation(-0.3f); }},
        {"room scaled",
         [&] {
             room.SetLocalScale({2.0f, 0.5f, 1.0f});
         }},
        {"hand scaled",
         [&] {
             hand.SetLocalScale({1.5f, 1.5f, 1.0f});
         }},
        {"actor teleported",
         [&] {
             actor.Teleport({-2.0f, 6.0f, 0.0f});
         }},
        {"hand to the pool, keeping its place", [&] { hand.SetParent(&pool, true); }},
        {"pool moved",
         [&] {
             pool.SetPosition({-5.0f, 1.0f, 0.0f});
         }},
        {"hand back on the actor, keeping its local values", [&] { hand.SetParent(&actor, false); }},
        {"actor made a root", [&] { actor.SetParent(nullptr, true); }},
        {"actor under the spark's old grandparent again", [&] { actor.SetParent(&room, false); }},
        {"room turned by its up direction",
         [&] {
             // Up for a rotation r is (-sin r, cos r), so the direction (1, 1) belongs to r =
             // -pi/4. The vector given here is not of unit length.
             room.SetUp({1.0f, 1.0f, 0.0f});
         }},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        // Without these reads a placement could be worked out for the first time after the write,
        // and a cache the write failed to mark as stale would go unnoticed.
        for (const SceneObject* o : all) {
            (void)o->position();  // everything cached before the write
            (void)o->rotation();
            (void)o->lossyScale();
        }
        w.apply();
        for (const SceneObject* o : all) {
            SCOPED_TRACE(o->name());
            // Fresh reads just local values and parent links, so a stale cached placement cannot
            // leak into the expected one.
            const Pose want = Fresh(*o);
            EXPECT_NEAR(o->position().x, want.position.x, 1e-4f);
            EXPECT_NEAR(o->position().y, want.position.y, 1e-4f);
            EXPECT_NEAR(o->rotation(), want.rotation, 1e-5f);
            EXPECT_NEAR(o->lossyScale().x, want.scale.x, 1e-5f);
            EXPECT_NEAR(o->lossyScale().y, want.scale.y, 1e-5f);
            const Vec3 up = o->up();
            EXPECT_NEAR(up.x, -std::sin(want.rotation), 1e-5f);
            EXPECT_NEAR(up.y, std::cos(want.rotation), 1e-5f);
        }
    }
}

}  // namespace
