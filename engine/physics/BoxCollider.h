#pragma once

#include "engine/physics/Collider.h"

namespace eng {

// A rectangle centred on the object (plus "offset"), turning with it.
// Settings: "size" (Vec2, full width and height in local units, default [1, 1]); plus the Collider settings.
// Sizes are taken as magnitudes and kept at least 0.01 units, so a zero scale never makes an empty shape.
class BoxCollider final : public Collider {
  public:
    [[nodiscard]] Vec2 size() const { return size_; }
    void SetSize(Vec2 size);

  protected:
    void AddShapes(ShapeBuilder& builder) const override;

  private:
    friend void RegisterPhysicsComponents(Registry& registry);
    Vec2 size_{1.0f, 1.0f};
};

}  // namespace eng
