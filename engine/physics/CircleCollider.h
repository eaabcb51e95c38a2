#pragma once

#include "engine/physics/Collider.h"

namespace eng {

// A circle around the object (plus "offset").
// Settings: "radius" (default and unit in PhysicsComponents.cpp); plus the Collider settings. The radius is
// scaled by the larger of the object's |scale.x| and |scale.y|; a negative radius counts as its magnitude.
class CircleCollider final : public Collider {
  public:
    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float radius);

  protected:
    void AddShapes(ShapeBuilder& builder) const override;

  private:
    friend void RegisterPhysicsComponents(Registry& registry);
    float radius_{};
};

}  // namespace eng
