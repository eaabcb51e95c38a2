/*
 * Converts circles, boxes, point sets and paths from a scene object's local space into Box2D
 * shapes in the frame of a body. The constructor fixes the relative pose and scale once, and the
 * Add methods then place their points through ToBody. Finished shapes live in arrays inside the
 * builder, with shapes_ pointing at them in the order added, so the builder must outlive their
 * use. An Add call that lacks room or gets degenerate points adds nothing, so callers have to
 * check count().
 */
#include "engine/physics/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

namespace eng {

namespace {

// Positive when o, a, b turn left, negative when they turn right, zero when they are collinear.
float Cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull (counter-clockwise, no collinear points) of `points`, written to `hull`; returns its size.
int ConvexHull(std::vector<b2Vec2>& points, b2Vec2* hull, int maxHull) {
    std::sort(points.begin(), points.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const int n = static_cast<int>(points.size());
    if (n < 3) return 0;
    std::vector<b2Vec2> h(static_cast<size_t>(2 * n));
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], points[i]) <= 0.0f)
            --k;
        h[k++] = points[i];
    }
    // The upper chain walks back from the point before the rightmost one, and t stops it from
    // popping the finished lower chain.
    for (int i = n - 2, t = k + 1; i >= 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], points[i]) <= 0.0f)
            --k;
        h[k++] = points[i];
    }
    // The walk ends on its starting point again, so the last entry is a duplicate: a square leaves
    // k at 5 and gives size 4.
    const int size = k - 1;
    // A hull with too many corners is refused whole, not simplified.
    if (size < 3 || size > maxHull) return 0;
    for (int i = 0; i < size; ++i)
        hull[i] = h[i];
    return size;
}

// Shoelace sum, positive for the counter-clockwise order ConvexHull produces.
float Area(const b2Vec2* p, int n) {
    float twice = 0.0f;
    for (int i = 0; i < n; ++i) {
        const b2Vec2& a = p[i];
        const b2Vec2& b = p[(i + 1) % n];
        twice += a.x * b.y - a.y * b.x;
    }
    return 0.5f * twice;
}

}  // namespace

void ShapeBuilder::RelativePose(const SceneObject& shapeObject, Vec2 bodyPosition, float bodyAngle,
                                Vec2& position, float& angle) {
    const Vec2 d = shapeObject.position().xy() - bodyPosition;
    const float c = std::cos(-bodyAngle);
    const float s = std::sin(-bodyAngle);
    // Undoes the body's turn: with the body at 90 degrees, an offset of (0, 1) becomes (1, 0).
    position = {d.x * c - d.y * s, d.x * s + d.y * c};
    angle = shapeObject.rotation() - bodyAngle;
}

ShapeBuilder::ShapeBuilder(const SceneObject& shapeObject, Vec2 bodyPosition, float bodyAngle) {
    RelativePose(shapeObject, bodyPosition, bodyAngle, relPos_, relAngle_);
    const Vec3 s = shapeObject.lossyScale();
    scale_ = {s.x, s.y};
    // Box2D aborts on non-finite shapes; a placement gone wrong in game code gives a plain one instead.
    if (!std::isfinite(relPos_.x) || !std::isfinite(relPos_.y) || !std::isfinite(relAngle_)) {
        relPos_ = {};
        relAngle_ = 0.0f;
    }
    if (!std::isfinite(scale_.x) || !std::isfinite(scale_.y)) scale_ = {1.0f, 1.0f};
    // Computed after the checks above, so ToBody never sees the sine or cosine of a non-finite
    // angle.
    cos_ = std::cos(relAngle_);
    sin_ = std::sin(relAngle_);
}

b2Vec2 ShapeBuilder::ToBody(Vec2 local) const {
    const float x = local.x * scale_.x;
    const float y = local.y * scale_.y;
    return {relPos_.x + x * cos_ - y * sin_, relPos_.y + x * sin_ + y * cos_};
}

void ShapeBuilder::AddCircle(Vec2 localCenter, float radius) {
    if (count_ >= kMaxShapes) return;
    b2CircleShape& c = circles_[circleCount_++];
    c.m_p = ToBody(localCenter);
    // A circle cannot become an ellipse, so the larger axis scale wins: radius 1 at scale (2, -3)
    // gives 3.
    c.m_radius =
        std::max(std::fabs(radius) * std::max(std::fabs(scale_.x), std::fabs(scale_.y)), kMinHalfExtent);
    shapes_[count_++] = &c;
}

void ShapeBuilder::AddBox(Vec2 localCenter, Vec2 size) {
    if (count_ >= kMaxShapes) return;
    const float hx = std::max(std::fabs(size.x * scale_.x) * 0.5f, kMinHalfExtent);
    const float hy = std::max(std::fabs(size.y * scale_.y) * 0.5f, kMinHalfExtent);
    b2PolygonShape& p = polygons_[polygonCount_++];
    p.SetAsBox(hx, hy, ToBody(localCenter), relAngle_);
    shapes_[count_++] = &p;
}

void ShapeBuilder::AddPolygon(const std::vector<Vec2>& localPoints, Vec2 offset) {
    if (count_ >= kMaxShapes) return;
    scratch_.clear();
    for (const Vec2& v : localPoints) {
        const b2Vec2 p = ToBody(v + offset);
        // Compares with every kept point, since order means nothing to a hull; AddPath checks only
        // the previous one, so a path may cross itself.
        const bool close = std::any_of(scratch_.begin(), scratch_.end(), [&](const b2Vec2& q) {
            return b2DistanceSquared(p, q) < kMergeDistance * kMergeDistance;
        });
        if (!close) scratch_.push_back(p);
    }
    b2Vec2 hull[b2_maxPolygonVertices];
    const int n = ConvexHull(scratch_, hull, b2_maxPolygonVertices);
    // Box2D needs a hull with real area (it asserts otherwise).
    if (n < 3 || Area(hull, n) < kMinHalfExtent * kMinHalfExtent) return;
    b2PolygonShape& p = polygons_[polygonCount_++];
    p.Set(hull, n);
    shapes_[count_++] = &p;
}

void ShapeBuilder::AddPath(const std::vector<Vec2>& localPoints, Vec2 offset, bool loop) {
    // Both directions need a slot, so a path only fits in an empty builder.
    if (count_ + 2 > kMaxShapes) return;
    scratch_.clear();
    for (const Vec2& v : localPoints) {
        const b2Vec2 p = ToBody(v + offset);
        if (!scratch_.empty() && b2DistanceSquared(p, scratch_.back()) < kMergeDistance * kMergeDistance)
            continue;
        scratch_.push_back(p);
    }
    if (loop) {
        // CreateLoop joins last to first itself, so a repeated end point would make a near-zero
        // edge.
        while (scratch_.size() > 1 &&
               b2DistanceSquared(scratch_.front(), scratch_.back()) < kMergeDistance * kMergeDistance) {
            scratch_.pop_back();
        }
    }
    const int n = static_cast<int>(scratch_.size());
    if (n < (loop ? 3 : 2)) return;
    // Box2D's chains collide on the right-hand side of their direction only; the path and its reverse
    // together block from both sides while keeping the smooth sliding across segment joints.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) std::reverse(scratch_.begin(), scratch_.end());
        b2ChainShape& chain = chains_[chainCount_++];
        if (loop) {
            chain.CreateLoop(scratch_.data(), n);
        } else {
            // Ghost points extend the end segments straight: (0, 0), (1, 0) gives (-1, 0) and (2,
            // 0). They are recomputed after the reversal because the ends swap.
            const b2Vec2 prev = 2.0f * scratch_[0] - scratch_[1];
            const b2Vec2 next = 2.0f * scratch_[n - 1] - scratch_[n - 2];
            chain.CreateChain(scratch_.data(), n, prev, next);
        }
        shapes_[count_++] = &chain;
    }
}

}  // namespace eng
