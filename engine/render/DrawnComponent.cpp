/*
 * Ties drawing to component activation. Removal asks drawnBy() instead of the world's services, so
 * it does nothing for an unregistered component.
 */
#include "engine/render/DrawnComponent.h"

#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace eng {

void DrawnComponent::OnActivate() {
    if (Renderer* renderer = world().services().renderer) renderer->Add(*this);
}

void DrawnComponent::OnDeactivate() {
    if (Renderer* renderer = drawnBy()) renderer->Remove(*this);
}

void DrawnComponent::OnDestroy() {
    if (Renderer* renderer = drawnBy()) renderer->Remove(*this);
}

}  // namespace eng
