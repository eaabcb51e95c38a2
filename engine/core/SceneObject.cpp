/*
 * Keeps the transform hierarchy of scene objects. Local position, rotation and scale are the
 * stored truth; world values are computed on demand from the parent chain and cached, with a bit
 * in cached_ for each. Code that writes a local value must therefore call ForgetWorldPose before
 * anyone reads the world pose, and then NotifyMoved so that listeners in the whole subtree hear of
 * it. Changes to activity, parent or components are bracketed by the World's BeginStructuralChange
 * and EndStructuralChange.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace eng {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (!IsAlive() || activeSelf_ == active) return;
    activeSelf_ = active;
    world_->BeginStructuralChange();
    world_->UpdateHierarchyFlags(*this);
    world_->Sync(*this);
    world_->EndStructuralChange();
}

// A null parent makes the object a root. With keepWorld false the local values stay as they are,
// so the object generally shifts in the world along with its new parent.
void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    for (SceneObject* p = parent; p; p = p->parent_) {
        if (p == this) return;  // would make a cycle
    }
    // The world pose must be read before Detach, since afterwards it would be derived without the
    // old parent.
    const Vec3 worldPos = position();
    const float worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    Detach();
    Attach(parent);
    if (keepWorld) {
        const Vec3 ps = parent ? parent->lossyScale() : Vec3{1.0f, 1.0f, 1.0f};
        // World scale 6 under a parent of scale 2 gives local scale 3. Where the parent's scale is
        // close to zero, the world scale is kept undivided.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        localRotation_ = worldRot - (parent ? parent->rotation() : 0.0f);
        localPosition_ = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
    }
    ForgetWorldPose();
    // An object placed under a parent loses its own persistent flag.
    if (parent) persistent_ = false;
    world_->BeginStructuralChange();
    world_->UpdateHierarchyFlags(*this);
    world_->Sync(*this);
    world_->EndStructuralChange();
    NotifyMoved(false);
}

// Appends without checking for an earlier entry, so an object that is already in a list must go
// through Detach first.
void SceneObject::Attach(SceneObject* parent) {
    parent_ = parent;
    (parent ? parent->children_ : world_->roots_).push_back(this);
    ForgetWorldPose();
}

// Leaves the object in neither a child list nor the roots until Attach is called. The order of the
// remaining siblings is kept.
void SceneObject::Detach() {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    parent_ = nullptr;
    ForgetWorldPose();
}

// Walks one name per level and takes the first living child that matches, without going back. If
// two children are called "a" and only the second has a "b", "a/b" yields null. Inactive objects
// are found too.
SceneObject* SceneObject::FindChild(const std::string& path) const {
    const SceneObject* current = this;
    size_t start = 0;
    while (current && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const SceneObject* next = nullptr;
        for (SceneObject* c : current->children_) {
            if (c->IsAlive() && c->name_ == part) {
                next = c;
                break;
            }
        }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<SceneObject*>(current);
}

SceneObject* SceneObject::FindInRoots(const std::vector<SceneObject*>& roots, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (SceneObject* r : roots) {
        if (!r->IsAlive() || r->name_ != first) continue;
        if (slash == std::string::npos) return r;
        // Unlike FindChild, this goes on to the next root of the same name when the rest of the
        // path is not found below this one.
        if (SceneObject* o = r->FindChild(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

std::string SceneObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void SceneObject::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    ForgetWorldPose();
    // The flag tells listeners whether to treat the write as a move; it is set only for writes
    // made during physics step callbacks.
    NotifyMoved(world_->inPhysicsStepCallbacks());
}

Vec3 SceneObject::position() const {
    if (!(cached_ & kPositionCached)) {
        worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
        cached_ |= kPositionCached;
    }
    return worldPosition_;
}

void SceneObject::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    ForgetWorldPose();
    NotifyMoved(world_->inPhysicsStepCallbacks());
}

// Same as SetPosition, except that listeners never see it as a move, even during physics step
// callbacks.
void SceneObject::Teleport(Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    ForgetWorldPose();
    NotifyMoved(false);
}

void SceneObject::SetLocalScale(Vec3 s) {
    localScale_ = s;
    ForgetWorldPose();
    NotifyMoved(false);
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate when a parent
// with unequal scales has a rotated child.
Vec3 SceneObject::lossyScale() const {
    if (!(cached_ & kScaleCached)) {
        if (parent_) {
            const Vec3 p = parent_->lossyScale();
            worldScale_ = {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
        } else {
            worldScale_ = localScale_;
        }
        cached_ |= kScaleCached;
    }
    return worldScale_;
}

float SceneObject::rotation() const {
    if (!(cached_ & kRotationCached)) {
        // Angles in radians simply add up along the chain and are not wrapped to one turn.
        worldRotation_ = parent_ ? parent_->rotation() + localRotation_ : localRotation_;
        cached_ |= kRotationCached;
    }
    return worldRotation_;
}

void SceneObject::RotationTurn(float& c, float& s) const {
    if (!(cached_ & kTurnCached)) {
        const float r = rotation();
        turnCos_ = std::cos(r);
        turnSin_ = std::sin(r);
        cached_ |= kTurnCached;
    }
    c = turnCos_;
    s = turnSin_;
}

void SceneObject::SetLocalRotation(float radians) {
    localRotation_ = radians;
    ForgetWorldPose();
    NotifyMoved(world_->inPhysicsStepCallbacks());
}

void SceneObject::SetRotation(float radians) {
    localRotation_ = radians - (parent_ ? parent_->rotation() : 0.0f);
    ForgetWorldPose();
    NotifyMoved(world_->inPhysicsStepCallbacks());
}

Vec3 SceneObject::up() const {
    const float r = rotation();
    return {-std::sin(r), std::cos(r), 0.0f};
}

void SceneObject::SetUp(Vec3 dir) {
    if (std::fabs(dir.x) < 1e-9f && std::fabs(dir.y) < 1e-9f) {
        SetRotation(0.0f);
    } else {
        // Inverse of up(): for (1, 0) the angle is -pi/2, and up() then gives (1, 0) again.
        SetRotation(std::atan2(-dir.x, dir.y));
    }
}

// Scales, then rotates about z, then translates. With scale 2, a quarter turn and position (5, 0),
// local (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vec3 SceneObject::TransformPoint(Vec3 local) const {
    const Vec3 s = lossyScale();
    float c = 1.0f;
    float sn = 0.0f;
    RotationTurn(c, sn);
    const float x = local.x * s.x;
    const float y = local.y * s.y;
    return position() + Vec3{x * c - y * sn, x * sn + y * c, local.z * s.z};
}

Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
    const Vec3 d = world - position();
    const float r = -rotation();
    const float c = std::cos(r);
    const float sn = std::sin(r);
    const Vec3 s = lossyScale();
    // An axis with almost no scale cannot be inverted, so its local coordinate becomes 0.
    auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : 0.0f; };
    return {div(d.x * c - d.y * sn, s.x), div(d.x * sn + d.y * c, s.y), div(d.z, s.z)};
}

// `component` must not be null. It is owned and attached before SyncComponent runs, so the world
// sees a component that already belongs to its object.
Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    components_.push_back(std::move(component));
    world_->AttachComponent(*this, c);
    world_->BeginStructuralChange();
    world_->SyncComponent(c);
    world_->EndStructuralChange();
    return c;
}

// Goes down the subtree even where an object has no listener. Listeners must not add or remove
// children of an object being walked, as that would invalidate the loop.
void SceneObject::NotifyMoved(bool asMove) {
    if (listener_) listener_->OnTransformWritten(asMove);
    for (SceneObject* child : children_)
        child->NotifyMoved(asMove);
}

}  // namespace eng
