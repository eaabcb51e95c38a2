#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

class b2Body;
class b2World;

namespace eng {

class Collider;
class Rigidbody;

// Layers as a bit mask (bit n = layer n; layers outside 0..31 match no mask).
using LayerMask = uint32_t;
// Every layer except kIgnoreRaycastLayer: what queries look at unless told otherwise.
inline constexpr LayerMask kDefaultQueryLayers = ~(LayerMask{1} << kIgnoreRaycastLayer);

// The 2D physics service of a World: bodies (Rigidbody), shapes (Collider and its kinds), contacts and
// queries, on Box2D with zero gravity. One world unit is one metre.
//
// Set up (the Physics must outlive the World):
//     eng::Physics physics;
//     eng::World world;
//     world.services().physics = &physics;
//     world.AddSystem(&physics);
// Components reach it through world().services().physics.
//
// Each fixed step the World calls PhysicsStep after the physics-step callbacks: pending moves become
// velocities (see Rigidbody), the Box2D world steps, the objects of moving bodies are put where their bodies
// are, then the contacts are delivered:
//  - both sides of a pair are told, one begin per collider pair (however many pieces touch), first the side
//    Box2D names first; trigger callbacks (OnTriggerBegin / OnTriggerEnd) when either collider is a trigger,
//    otherwise collision callbacks (OnCollisionBegin / OnCollisionEnd);
//  - after the begins and ends of the step, OnTriggerStay for every trigger pair touching now (the step of
//    the begin included, sleeping bodies included), in the order the pairs began;
//  - a side is told through every component on the collider's object and, when the collider sits on a child
//    of its Rigidbody's object, every component on that object too; a side whose object is inactive at
//    delivery is skipped, and only components that receive callbacks (active and set up) are called.
//  - each delivery is a phase of its own (World::BeginPhase): a component activated or enabled by a handler
//    hears nothing more of it and starts with the next phase. An object activated by a physics-step
//    callback or a set-up is set up before the step and hears its own begins of that step.
// Contact handlers may do anything, including deactivating or destroying objects: the physics world is
// never changed inside Box2D's own callbacks. Ends caused by deactivation, destruction, a changed trigger
// flag or body type are never delivered inside the call that caused them, but once the game code that made
// it has returned to the World (System::AfterStructuralChange): after the step, set-up, frame or destruction
// callback, delayed call, routine step or UI event that made the call (so a room manager's loop over its
// monsters runs to its end first); after the handler and the contacts already pending when it was made in a
// contact handler; as the call returns when it was made outside every callback (start-up code, tests).
// Changing a collider's size, offset or scale keeps its contacts that still touch after the next step (no end
// and new begin). A scene unload drops the old scene's bodies and pending contacts without any callback;
// when a handler replaces the scene at once, the old scene's remaining contacts are not delivered.
// Only pairs that include a dynamic body ever touch.
//
// Steady play allocates nothing on the heap per step (lists are kept and reused).
class Physics final : public System {
  public:
    Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;
    ~Physics() override;

    // System hooks (called by the World).
    void PhysicsStep(float step) override;
    void AfterStructuralChange() override;
    void SceneUnloading() override;

    // The collider whose shape contains the world point (a zero-length ray cast), or nullptr. Triggers count;
    // objects inactive in the hierarchy and objects whose layer is not in `layers` never do; edges never
    // contain a point. When several contain it, the one with the smallest bounding box wins (the most
    // specific thing under a finger), then the one that entered the physics world first.
    [[nodiscard]] Collider* OverlapPoint(Vec2 worldPoint, LayerMask layers = kDefaultQueryLayers) const;
    // Appends every collider whose shape overlaps the circle (triggers included, inactive objects and
    // layers outside `layers` never), once per collider, in the order the colliders entered the physics
    // world. `out` is not cleared first.
    void OverlapCircle(Vec2 center, float radius, std::vector<Collider*>& out,
                       LayerMask layers = kDefaultQueryLayers) const;

    // Velocity and position iterations of the solver (defaults 8 and 3).
    void SetIterations(int velocity, int position);
    // Bodies in the Box2D world (enabled or not), and collider pairs touching now: for tests and benchmarks.
    [[nodiscard]] int bodyCount() const;
    [[nodiscard]] int touchingPairCount() const;
    // Adds a copy of every enabled body as it is now to `target`: type, pose, velocities, damping, fixed
    // rotation, bullet flag and awake state, with its fixtures' shapes, densities, friction, restitution,
    // sensor flags and filters (no user data). For benchmarks that step the same bodies in a bare Box2D
    // world.
    void CopyBodiesTo(b2World& target) const;
    // The Box2D world itself, read only: for benchmarks that record its bodies frame by frame and replay
    // them in a bare Box2D world.
    [[nodiscard]] const b2World& box2dWorld() const;

  private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;
    class Listener;
    class ObjectLink;

    // Called by the components.
    void ColliderActivated(Collider& c);
    void ColliderDeactivated(Collider& c);
    void ColliderDestroyed(Collider& c);
    void ColliderShapeChanged(Collider& c, bool keepContacts);
    void RigidbodyActivated(Rigidbody& rb);
    void RigidbodyDeactivated(Rigidbody& rb);
    void RigidbodyDestroyed(Rigidbody& rb);
    void RigidbodySettingsChanged(Rigidbody& rb);
    void MoveBody(Rigidbody& rb, Vec2 target, float angle);

    // Internals (Physics.cpp).
    void ObjectWritten(ObjectLink& link, bool asMove);
    ObjectLink& Link(SceneObject& object);
    void Unlink(const SceneObject& object);
    b2Body& EnsureBody(Rigidbody& rb);
    void BuildFixtures(Collider& c);
    // Gives the collider's fixtures its new shapes where they are (same body, same number and kinds of
    // circles and polygons): Box2D keeps the fixtures and their contacts. False when they must be rebuilt.
    bool ReshapeInPlace(Collider& c);
    // Takes the collider's shapes off its body and forgets the body; RemoveFixtures adds the mass and
    // contact bookkeeping.
    void DestroyFixtures(Collider& c);
    void RemoveFixtures(Collider& c, bool keepContacts);
    void ReattachColliders(SceneObject& root);
    void ApplyMass(Rigidbody& rb);
    void TeleportBody(Rigidbody& rb);
    void TeleportOwnBody(Collider& c);
    void OnContactBegin(Collider* a, Collider* b);
    void OnContactEnd(Collider* a, Collider* b);
    bool ColliderPoseChanged(const Collider& c) const;
    void EndLimboPairsOf(const Collider& c);
    void ReconcileLimboPairs();
    void DispatchContacts(bool withStays);
    void DispatchIfIdle();
    void DropDead();

    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
