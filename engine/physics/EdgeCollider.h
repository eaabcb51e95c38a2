#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace eng {

// A wall line through points in the object's local space (moved by "offset"): an open path, or a closed
// outline with "loop". It has no inside: it blocks from both sides, bodies slide smoothly along it (no
// catching on the corners between segments) and fast bodies do not pass through it. Rooms use it for their
// walls. A point query never finds it (a line has no area); a circle overlap does.
// Settings: "points" ([[x, y], ...], in local units), "loop" (bool); plus the Collider
// settings. Consecutive points closer than 0.005 units merge; a path left with fewer than 2 points (3 for a
// loop) adds no shape. A trigger edge reports bodies crossing the line.
class EdgeCollider final : public Collider {
  public:
    [[nodiscard]] const std::vector<Vec2>& points() const { return points_; }
    [[nodiscard]] bool loop() const { return loop_; }
    void SetPoints(std::vector<Vec2> points, bool loop);

  protected:
    void AddShapes(ShapeBuilder& builder) const override;

  private:
    friend void RegisterPhysicsComponents(Registry& registry);
    std::vector<Vec2> points_;
    bool loop_{};
};

}  // namespace eng
