/*
 * Keeps the body's settings and passes changes on to the Physics service picked up at activation;
 * before that, a setter only stores its value. Velocities are not stored here but read from and
 * written to the Box2D body, so without a body they read as zero and writes are lost.
 */
#include "engine/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace eng {

void Rigidbody::SetBodyType(BodyType type) {
    if (type == BodyType::Count || type == bodyType_) return;
    bodyType_ = type;
    if (physics_) physics_->RigidbodySettingsChanged(*this);
}

void Rigidbody::SetFixedRotation(bool fixed) {
    fixedRotation_ = fixed;
    if (physics_) physics_->RigidbodySettingsChanged(*this);
}

void Rigidbody::SetLinearDamping(float damping) {
    linearDamping_ = damping < 0.0f ? 0.0f : damping;
    if (physics_) physics_->RigidbodySettingsChanged(*this);
}

void Rigidbody::SetBullet(bool bullet) {
    bullet_ = bullet;
    if (physics_) physics_->RigidbodySettingsChanged(*this);
}

void Rigidbody::SetMass(float mass) {
    mass_ = mass < 0.0f ? 0.0f : mass;
    if (physics_) physics_->RigidbodySettingsChanged(*this);
}

Vec2 Rigidbody::velocity() const {
    if (!body_) return {};
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

// Reads the result back from the body instead of testing the argument, so spin counts as well:
// after SetVelocity({0, 0}) a body still turning at 2 rad/s keeps the flag.
void Rigidbody::VelocitySet() {
    keepsVelocity_ =
        body_ && (body_->GetLinearVelocity().LengthSquared() > 0.0f || body_->GetAngularVelocity() != 0.0f);
}

void Rigidbody::SetVelocity(Vec2 velocity) {
    if (body_) body_->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
    VelocitySet();
}

float Rigidbody::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() : 0.0f;
}

void Rigidbody::SetAngularVelocity(float radiansPerSecond) {
    if (body_) body_->SetAngularVelocity(radiansPerSecond);
    VelocitySet();
}

void Rigidbody::AddImpulse(Vec2 impulse) {
    // The true wakes a sleeping body. On a dynamic 2 kg body moving at (3, 0), an impulse of (-6,
    // 0) leaves zero velocity, so without spin keepsVelocity_ becomes false.
    if (body_) body_->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
    VelocitySet();
}

float Rigidbody::mass() const {
    return body_ ? body_->GetMass() : 0.0f;
}

bool Rigidbody::isAwake() const {
    return body_ && body_->IsAwake();
}

bool Rigidbody::inPhysicsWorld() const {
    return body_ && body_->IsEnabled();
}

void Rigidbody::MovePosition(Vec2 worldPosition) {
    if (physics_) physics_->MoveBody(*this, worldPosition, object().rotation());
}

void Rigidbody::OnActivate() {
    // Looked up only until a service is found; later activations reuse the stored pointer.
    if (!physics_) physics_ = world().services().physics;
    if (physics_) physics_->RigidbodyActivated(*this);
}

void Rigidbody::OnDeactivate() {
    if (physics_) physics_->RigidbodyDeactivated(*this);
}

void Rigidbody::OnMarkedDestroyed() {
    if (physics_) physics_->RigidbodyDestroyed(*this);
}

// Makes the same call as OnMarkedDestroyed, so a body already released there must not be released
// twice.
void Rigidbody::OnDestroy() {
    if (physics_) physics_->RigidbodyDestroyed(*this);
}

}  // namespace eng
