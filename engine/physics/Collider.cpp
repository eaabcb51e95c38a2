/*
 * Connects collider settings and lifecycle to the Physics service. Setters store a value and then
 * notify the service, the lifecycle hooks report activation, deactivation and destruction to it,
 * and the concrete colliders' AddShapes hand their stored geometry and offset to a ShapeBuilder.
 * The service pointer is fetched on activation, so a setter called before that only stores its
 * value.
 */
#include "engine/physics/Collider.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/ShapeBuilder.h"

namespace eng {

Collider::~Collider() = default;

bool Collider::inPhysicsWorld() const {
    // body_ is tested before it is dereferenced, so a collider without a body simply answers
    // false.
    return fixtureCount_ > 0 && body_ && body_->IsEnabled() && IsActive();
}

void Collider::SetTrigger(bool trigger) {
    // Setting the same value again must not reach the service, because a trigger change ends the
    // current contacts.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (physics_) physics_->ColliderShapeChanged(*this, false);
}

void Collider::SetOffset(Vec2 offset) {
    offset_ = offset;
    ShapeChanged();
}

void Collider::SetDensity(float density) {
    density_ = density;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (physics_) physics_->ColliderShapeChanged(*this, true);
}

void Collider::OnActivate() {
    if (!physics_) physics_ = world().services().physics;
    if (physics_) physics_->ColliderActivated(*this);
}

void Collider::OnDeactivate() {
    if (physics_) physics_->ColliderDeactivated(*this);
}

void Collider::OnMarkedDestroyed() {
    if (physics_) physics_->ColliderDestroyed(*this);
}

void Collider::OnDestroy() {
    // Can follow OnMarkedDestroyed() for the same collider, so the service may be told twice.
    if (physics_) physics_->ColliderDestroyed(*this);
}

void BoxCollider::SetSize(Vec2 size) {
    size_ = size;
    ShapeChanged();
}

void BoxCollider::AddShapes(ShapeBuilder& builder) const {
    builder.AddBox(offset(), size_);
}

void CircleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CircleCollider::AddShapes(ShapeBuilder& builder) const {
    builder.AddCircle(offset(), radius_);
}

void PolygonCollider::SetPoints(std::vector<Vec2> points) {
    // Points beyond the first kMaxPoints are dropped without an error.
    if (points.size() > kMaxPoints) points.resize(kMaxPoints);
    points_ = std::move(points);
    ShapeChanged();
}

void PolygonCollider::AddShapes(ShapeBuilder& builder) const {
    builder.AddPolygon(points_, offset());
}

void EdgeCollider::SetPoints(std::vector<Vec2> points, bool loop) {
    points_ = std::move(points);
    loop_ = loop;
    ShapeChanged();
}

void EdgeCollider::AddShapes(ShapeBuilder& builder) const {
    builder.AddPath(points_, offset(), loop_);
}

}  // namespace eng
