#pragma once

// Engine-internal: turns a collider's local shape description into Box2D shapes in its body's frame. Only
// the physics sources include this (it brings in Box2D).

#include <box2d/box2d.h>

#include <vector>

#include "engine/core/Math.h"

namespace eng {

class SceneObject;

class ShapeBuilder {
  public:
    // At most this many Box2D shapes per collider (an edge path is two one-sided chains).
    static constexpr int kMaxShapes = 2;
    // Shapes are never thinner than this (half extent), so zero sizes or scales stay valid for Box2D.
    static constexpr float kMinHalfExtent = 0.005f;
    // Points closer than this merge (Box2D rejects shorter edges).
    static constexpr float kMergeDistance = 1.5f * b2_linearSlop;

    // `shapeObject` carries the collider; the body sits at `bodyPosition` turned by `bodyAngle` (the pose of
    // the body's scene object).
    ShapeBuilder(const SceneObject& shapeObject, Vec2 bodyPosition, float bodyAngle);
    ShapeBuilder(const ShapeBuilder&) = delete;
    ShapeBuilder& operator=(const ShapeBuilder&) = delete;

    void AddCircle(Vec2 localCenter, float radius);
    void AddBox(Vec2 localCenter, Vec2 size);
    // The convex hull of the points (moved by `offset`); nothing when it has no area.
    void AddPolygon(const std::vector<Vec2>& localPoints, Vec2 offset);
    // A line through the points (moved by `offset`), closed with `loop`, blocking from both sides.
    void AddPath(const std::vector<Vec2>& localPoints, Vec2 offset, bool loop);

    [[nodiscard]] int count() const { return count_; }
    [[nodiscard]] const b2Shape& shape(int i) const { return *shapes_[i]; }
    // The shape object's placement relative to the body (what the shapes were built for).
    [[nodiscard]] Vec2 relativePosition() const { return relPos_; }
    [[nodiscard]] float relativeAngle() const { return relAngle_; }
    [[nodiscard]] Vec2 scale() const { return scale_; }

    // The shape object's pose relative to a body object's pose, as used above.
    static void RelativePose(const SceneObject& shapeObject, Vec2 bodyPosition, float bodyAngle,
                             Vec2& position, float& angle);

  private:
    [[nodiscard]] b2Vec2 ToBody(Vec2 local) const;

    Vec2 relPos_;
    float relAngle_ = 0.0f;
    Vec2 scale_;
    float cos_ = 1.0f;
    float sin_ = 0.0f;
    b2CircleShape circles_[kMaxShapes];
    b2PolygonShape polygons_[kMaxShapes];
    b2ChainShape chains_[kMaxShapes];
    const b2Shape* shapes_[kMaxShapes] = {nullptr, nullptr};
    int count_ = 0;
    int circleCount_ = 0;
    int polygonCount_ = 0;
    int chainCount_ = 0;
    std::vector<b2Vec2> scratch_;
};

}  // namespace eng
