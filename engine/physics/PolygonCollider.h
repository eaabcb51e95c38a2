#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace eng {

// A convex polygon of up to 8 corners in the object's local space (moved by "offset").
// Settings: "points" ([[x, y], ...], in local units); plus the Collider settings. The shape is the convex
// hull of the points; points closer than 0.005 units merge. A polygon whose hull has fewer than 3 corners or
// no area adds no shape (and so collides with nothing); more than 8 points are a data error at load.
class PolygonCollider final : public Collider {
  public:
    static constexpr size_t kMaxPoints = 8;

    [[nodiscard]] const std::vector<Vec2>& points() const { return points_; }
    // Keeps the first kMaxPoints points.
    void SetPoints(std::vector<Vec2> points);

  protected:
    void AddShapes(ShapeBuilder& builder) const override;

  private:
    friend void RegisterPhysicsComponents(Registry& registry);
    std::vector<Vec2> points_;
};

}  // namespace eng
