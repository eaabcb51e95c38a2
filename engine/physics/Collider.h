#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;
class b2Fixture;

namespace eng {

class Physics;
class Registry;
class Rigidbody;
class ShapeBuilder;

// The base of every collision shape on a scene object (BoxCollider, CircleCollider, PolygonCollider,
// EdgeCollider). Contact callbacks receive the collider on the other side; queries return colliders.
//
// A collider belongs to the nearest Rigidbody on its own object or an ancestor (attachedRigidbody()); with
// none it is static and sits on a static body of its own that follows the object's teleports. Its shape is
// given in the object's local space: the object's world scale (lossyScale x and y) and, for colliders on a
// child of the body's object, the child's placement relative to that object are applied to it.
//
// Contact callbacks of a collider go to every component on its object and, when its Rigidbody sits on an
// ancestor, to every component on the Rigidbody's object too (see Physics).
//
// A collider takes part in physics while it is active (enabled and its object active in the hierarchy) and a
// Physics service is set on the world (world.services().physics); without one it is inert. Deactivating or
// destroying it takes it out of the world at once (gone from the very next query) and sends the contact ends
// to the other sides that are still active once the game code that made the call has returned (see
// Physics).
//
// Settings shared by every collider (defaults and units in the table in PhysicsComponents.cpp): "offset",
// "isTrigger" (a trigger is a sensor; it reports trigger contacts and blocks nothing), "density" (triggers
// weigh nothing whatever their density).
// Friction and restitution are zero: actors slide along walls and nothing bounces.
//
// Settings set from code after AddComponent take effect through the setters (the component is already
// active by then); data files set them before activation.
class Collider : public Component {
  public:
    ~Collider() override;

    // The collider's scene object is object() (from Component); its tag is what contact handlers compare.
    [[nodiscard]] bool isTrigger() const { return isTrigger_; }
    // Changing the flag while touching ends the current contacts (of the old kind) at once; they begin again
    // with the new kind on the next step.
    void SetTrigger(bool trigger);
    [[nodiscard]] Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    [[nodiscard]] float density() const { return density_; }
    void SetDensity(float density);

    // The Rigidbody whose body this collider is on, or nullptr when it is static (no Rigidbody on its
    // object or an ancestor) or not in the physics world.
    [[nodiscard]] Rigidbody* attachedRigidbody() const { return attachedTo_; }
    // Whether the collider's shape is in the physics world now (it is active, has a non-empty shape and its
    // body is enabled): what contacts and queries see.
    [[nodiscard]] bool inPhysicsWorld() const;
    // A stable number given when the collider first enters the physics world; orders query results.
    [[nodiscard]] uint64_t serial() const { return serial_; }

  protected:
    Collider() = default;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnMarkedDestroyed() override;
    void OnDestroy() override;

    // Adds this collider's shapes, in the object's local space (unscaled), to `builder`.
    virtual void AddShapes(ShapeBuilder& builder) const = 0;
    // Rebuilds the shape after a setting changed, keeping the current contacts when they still touch.
    void ShapeChanged();

  private:
    friend class Physics;
    friend void RegisterPhysicsComponents(Registry& registry);

    Vec2 offset_;
    bool isTrigger_{};
    float density_{};

    // Maintained by Physics.
    Physics* physics_ = nullptr;
    Rigidbody* attachedTo_ = nullptr;
    b2Body* body_ = nullptr;     // the body the fixtures are on (the rigidbody's or ownBody_)
    b2Body* ownBody_ = nullptr;  // the static body of a collider without a rigidbody (kept while inactive)
    static constexpr int kMaxFixtures = 2;
    b2Fixture* fixtures_[kMaxFixtures] = {nullptr, nullptr};
    int fixtureCount_ = 0;
    // The placement the fixtures were built for: relative to the body's object, and the object's world scale.
    Vec2 builtPosition_;
    float builtAngle_ = 0.0f;
    Vec2 builtScale_;
    uint64_t serial_ = 0;
    bool listed_ = false;  // in the service's list of colliders
};

}  // namespace eng
