#pragma once

#include "engine/core/Component.h"
#include "engine/render/Drawable.h"

namespace eng {

// A component drawn while it is active: it registers with the world's renderer (services().renderer) on
// activation and leaves it on deactivation and destruction. Without a renderer it draws nothing.
//
// Derived classes that override OnActivate, OnDeactivate or OnDestroy call this class's version first.
class DrawnComponent : public Component, public Drawable {
  protected:
    explicit DrawnComponent(DrawSpace space) : Drawable(space) {}

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;
};

}  // namespace eng
