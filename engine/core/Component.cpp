/*
 * Ties a component's own switch to its object and world: activity is worked out on each call, and
 * a switch change is passed on to the World.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace eng {

Component::~Component() = default;

World& Component::world() const {
    return object_->world();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an object world() cannot be reached, so only the flag is stored.
    if (!object_ || !IsAlive()) return;
    World& w = world();
    w.BeginStructuralChange();
    w.SyncComponent(*this);
    w.EndStructuralChange();
}

bool Component::IsActive() const {
    return life_->alive && enabled_ && object_ && object_->activeInHierarchy();
}

void Component::Invoke(const std::string& operation, float delaySeconds) {
    world().Invoke(*this, operation, delaySeconds);
}

}  // namespace eng
