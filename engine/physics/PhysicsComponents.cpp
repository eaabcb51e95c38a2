
/*
 * Registers the rigid body and the four collider kinds with the component registry, giving each
 * setting its name, the private member that holds it and its default, with a unit or a check where
 * one applies. The checks are plain functions that judge one value and return a message, so they
 * keep no state. Settings common to all colliders go through one shared helper, which runs after
 * the settings of the particular kind.
 */
#include "engine/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

namespace {

// Checks of physics settings (see ClassBuilder::Checked): an empty text for a good value, else what is wrong.
std::string NonNegative(const float& v) {
    // Written as "v >= 0" rather than "v < 0" so that NaN, which fails every comparison, is
    // rejected too.
    return v >= 0.0f ? "" : "must not be negative";
}
std::string NonNegativeVec(const Vec2& v) {
    return v.x >= 0.0f && v.y >= 0.0f ? "" : "must not be negative";
}
// Only the count is judged: three points on one line pass here, yet their hull has no area and
// adds no shape.
std::string PolygonPoints(const std::vector<Vec2>& p) {
    if (p.size() < 3) return "a polygon needs at least 3 points";
    // The 8 in the text is typed by hand, so change it together with kMaxPoints.
    if (p.size() > PolygonCollider::kMaxPoints) return "a polygon has at most 8 points";
    return "";
}
std::string PathPoints(const std::vector<Vec2>& p) {
    return p.size() >= 2 ? "" : "an edge needs at least 2 points";
}

// The settings every collider shares; the members are Collider's (passed in by the friend below).
struct ColliderMembers {
    Vec2 Collider::*offset;
    bool Collider::*isTrigger;
    float Collider::*density;
};

template <class C>
void AddColliderSettings(ClassBuilder<C>& builder, const ColliderMembers& m) {
    // The pointers are typed for Collider but the builder is for C; the cast is valid because C
    // derives from Collider.
    builder.Field("offset", static_cast<Vec2 C::*>(m.offset), Vec2{}, Unit::Units)
        .Field("isTrigger", static_cast<bool C::*>(m.isTrigger), false);
    builder.Checked("density", static_cast<float C::*>(m.density), 1.0f, NonNegative,
                    Unit::KilogramsPerSquareUnit);
}

}  // namespace

void RegisterPhysicsComponents(Registry& registry) {
    const ColliderMembers shared{&Collider::offset_, &Collider::isTrigger_, &Collider::density_};
    auto rb = registry.Register<Rigidbody>("Rigidbody");
    rb.Field("bodyType", &Rigidbody::bodyType_, Rigidbody::BodyType::Dynamic)
        .Field("fixedRotation", &Rigidbody::fixedRotation_, true)
        .Field("bullet", &Rigidbody::bullet_, false);
    // With mass left at 0, a default 1 x 1 box of density 1 at scale 1 gives 1 kg.
    rb.Checked("linearDamping", &Rigidbody::linearDamping_, 0.0f, NonNegative, Unit::PerSecond)
        .Checked("angularDamping", &Rigidbody::angularDamping_, 0.0f, NonNegative, Unit::PerSecond)
        .Checked("mass", &Rigidbody::mass_, 0.0f, NonNegative, Unit::Kilograms);

    auto box = registry.Register<BoxCollider>("BoxCollider");
    box.Checked("size", &BoxCollider::size_, Vec2{1.0f, 1.0f}, NonNegativeVec, Unit::Units);
    AddColliderSettings(box, shared);

    auto circle = registry.Register<CircleCollider>("CircleCollider");
    circle.Checked("radius", &CircleCollider::radius_, 0.5f, NonNegative, Unit::Units);
    AddColliderSettings(circle, shared);

    auto polygon = registry.Register<PolygonCollider>("PolygonCollider");
    polygon.Checked("points", &PolygonCollider::points_, std::vector<Vec2>{}, PolygonPoints, Unit::Units);
    AddColliderSettings(polygon, shared);

    auto edge = registry.Register<EdgeCollider>("EdgeCollider");
    edge.Checked("points", &EdgeCollider::points_, std::vector<Vec2>{}, PathPoints, Unit::Units);
    edge.Field("loop", &EdgeCollider::loop_, false);
    AddColliderSettings(edge, shared);
}

}  // namespace eng
