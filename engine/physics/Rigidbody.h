#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

class b2Body;

namespace eng {

class Physics;

// Puts its scene object into the physics world as a body; the colliders on the object and its descendants
// (down to the next Rigidbody) are the body's shapes. Gravity is zero (top-down play).
//
// Moving. Game code moves objects by writing their position (SceneObject::SetPosition and friends):
//  - a write made inside a physics-step callback (Component::OnPhysicsStep) is a *move*: before the step the
//    body is given the velocity that carries it there in one step (wanted displacement / step), so walls stop
//    it and thin walls are not tunnelled. Several writes in one step: the last one counts. After the step the
//    object is put where the body ended up. Rotation writes turn the body the same way. A displacement
//    longer than the physics engine's limit of 2 units per step is carried out as a teleport.
//  - any other write (outside physics-step callbacks, re-parenting, scale, SceneObject::Teleport) is a
//    *teleport*: the body is put there at once, woken, and any pending move is dropped. Its velocity is kept.
//    So is every write made before the body's first step after it entered the physics world (activation):
//    it has no place yet to travel from, and a copy handed out from a pool inside a step callback appears
//    where it is placed instead of sweeping there from its pool spot;
//  - a write of a non-finite position or rotation (a fault in game code) is ignored by the body, which stays
//    where it was; a dynamic or kinematic body puts the object back there after the next step.
// Velocity. A body the game moves by position writes keeps no velocity of its own: in every step in which
// nothing asks it to move it starts at rest (velocity zero), so nothing drifts while the game does not move
// it (for instance while paused), and a body shoved by a moving actor (a crate, a monster) moves only while
// it is being shoved. A body keeps a velocity only when the game gives it one: SetVelocity,
// SetAngularVelocity or AddImpulse with a result other than zero make it keep its velocity (with
// "linearDamping", and whatever contacts do to it) until a move or SetVelocity({0, 0}) hands it back to
// position writes. (Re)activation puts the body in the world at rest.
// Moves and teleports of an object carry the bodies of its descendants along (a rider parented to a moving
// platform travels with it); motion that Box2D gives a body does not carry the bodies below it.
//
// Settings (defaults and units in the table in PhysicsComponents.cpp): "bodyType" (Static / Kinematic /
// Dynamic), "fixedRotation" (contacts never turn the body), "linearDamping", "angularDamping", "mass" (0 =
// from the colliders' density and area), "bullet" (continuous collision against other moving bodies too,
// not only against static ones).
//
// Only pairs that include a dynamic body touch: kinematic bodies push dynamic ones and pass through walls;
// static ones never move by themselves. Deactivating the object takes the body out of the world at once (and
// sends its contact ends); reactivating puts it back where the object is.
class Rigidbody final : public Component {
  public:
    enum class BodyType { Static, Kinematic, Dynamic, Count };

    [[nodiscard]] BodyType bodyType() const { return bodyType_; }
    // Changing the type ends the body's current contacts at once; touching pairs begin again on the next
    // step.
    void SetBodyType(BodyType type);
    [[nodiscard]] bool fixedRotation() const { return fixedRotation_; }
    void SetFixedRotation(bool fixed);
    [[nodiscard]] float linearDamping() const { return linearDamping_; }
    void SetLinearDamping(float damping);
    [[nodiscard]] bool bullet() const { return bullet_; }
    void SetBullet(bool bullet);

    // World units per second. Zero while the body is not in the physics world.
    [[nodiscard]] Vec2 velocity() const;
    void SetVelocity(Vec2 velocity);
    // Radians per second, counter-clockwise.
    [[nodiscard]] float angularVelocity() const;
    void SetAngularVelocity(float radiansPerSecond);
    // Changes the velocity by impulse / mass (dynamic bodies only).
    void AddImpulse(Vec2 impulse);
    // kg: the "mass" setting when positive, otherwise from the colliders. Zero while not in the world.
    [[nodiscard]] float mass() const;
    // Sets "mass" (0 = from the colliders).
    void SetMass(float mass);
    // A body at rest for a while sleeps (costs nothing); moves, teleports, velocities and contacts wake it.
    [[nodiscard]] bool isAwake() const;
    // Whether the body is in the physics world (the component is active and a Physics service is set).
    [[nodiscard]] bool inPhysicsWorld() const;

    // A move to a world position, as a position write in a physics-step callback would be, from anywhere:
    // the body travels there during the next step.
    void MovePosition(Vec2 worldPosition);

  protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnMarkedDestroyed() override;
    void OnDestroy() override;

  private:
    friend class Physics;
    friend void RegisterPhysicsComponents(Registry& registry);

    BodyType bodyType_{};
    bool fixedRotation_{};
    float linearDamping_{};
    float angularDamping_{};
    float mass_{};
    bool bullet_{};

    // Maintained by Physics.
    Physics* physics_ = nullptr;
    b2Body* body_ = nullptr;
    Vec2 moveTarget_;
    float moveAngle_ = 0.0f;
    bool hasMove_ = false;
    bool keepsVelocity_ = false;  // the game gave it a velocity: not stopped in steps without a move
    bool newInWorld_ = false;     // entered the physics world since the last step: writes are teleports
    bool listed_ = false;         // in the physics service's list of bodies (kept while the body is away)
    // After the game set the velocity: whether the body keeps it (anything but zero).
    void VelocitySet();
};

template <>
struct EnumNames<Rigidbody::BodyType> {
    static constexpr const char* names[] = {"Static", "Kinematic", "Dynamic"};
};

}  // namespace eng
