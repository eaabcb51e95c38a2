#pragma once

#include "engine/physics/Collider.h"

namespace eng {

// A rectangle centred on the object (plus "offset"), turning with it.
// Settings: "size" (full width and height); plus the Collider settings. Defaults and units are in the table
// in PhysicsComponents.cpp.
// Sizes are taken as magnitudes and kept at least 0.01 units, so a zero scale never makes an empty shape.
class BoxCollider final : public Collider {
  public:
    [[nodiscard]] Vec2 size() const { return size_; }
    void SetSize(Vec2 size);

  protected:
    void AddShapes(ShapeBuilder& builder) const override;

  private:
    friend void RegisterPhysicsComponents(Registry& registry);
    Vec2 size_;
};

}  // namespace eng
