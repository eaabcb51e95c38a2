#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

namespace {

// A setting whose value is checked after reading; `check` returns an error message, or nullptr when fine.
template <class C, class T>
class CheckedSetting final : public SettingBase {
  public:
    using Check = const char* (*)(const T&);
    CheckedSetting(std::string name, T C::*member, T def, Check check)
        : SettingBase(std::move(name)), member_(member), def_(std::move(def)), check_(check) {}
    void ApplyDefault(Component& c) const override { static_cast<C&>(c).*member_ = def_; }
    void Read(Component& c, const nlohmann::json& j, LoadContext& ctx,
              const std::string& path) const override {
        T value{};
        SettingCodec<T>::Read(value, j, ctx, path);
        if (const char* error = check_(value)) ctx.Fail(path, error);
        static_cast<C&>(c).*member_ = std::move(value);
    }

  private:
    T C::*member_;
    T def_;
    Check check_;
};

template <class C, class T>
void AddChecked(ClassBuilder<C>& builder, std::string name, T C::*member, T def,
                typename CheckedSetting<C, T>::Check check) {
    builder.info().AddSetting(
        std::make_unique<CheckedSetting<C, T>>(std::move(name), member, std::move(def), check));
}

const char* NonNegative(const float& v) {
    return v >= 0.0f ? nullptr : "must not be negative";
}
const char* NonNegativeVec(const Vec2& v) {
    return v.x >= 0.0f && v.y >= 0.0f ? nullptr : "must not be negative";
}
const char* PolygonPoints(const std::vector<Vec2>& p) {
    if (p.size() < 3) return "a polygon needs at least 3 points";
    if (p.size() > PolygonCollider::kMaxPoints) return "a polygon has at most 8 points";
    return nullptr;
}
const char* PathPoints(const std::vector<Vec2>& p) {
    return p.size() >= 2 ? nullptr : "an edge needs at least 2 points";
}

// The settings every collider shares; the members are Collider's (passed in by the friend below).
struct ColliderMembers {
    Vec2 Collider::*offset;
    bool Collider::*isTrigger;
    float Collider::*density;
};

template <class C>
void AddColliderSettings(ClassBuilder<C>& builder, const ColliderMembers& m) {
    builder.Field("offset", static_cast<Vec2 C::*>(m.offset), Vec2{})
        .Field("isTrigger", static_cast<bool C::*>(m.isTrigger), false);
    AddChecked(builder, "density", static_cast<float C::*>(m.density), 1.0f, NonNegative);
}

}  // namespace

void RegisterPhysicsComponents(Registry& registry) {
    const ColliderMembers shared{&Collider::offset_, &Collider::isTrigger_, &Collider::density_};
    auto rb = registry.Register<Rigidbody>("Rigidbody");
    rb.Field("bodyType", &Rigidbody::bodyType_, Rigidbody::BodyType::Dynamic)
        .Field("fixedRotation", &Rigidbody::fixedRotation_, true)
        .Field("bullet", &Rigidbody::bullet_, false);
    AddChecked(rb, "linearDamping", &Rigidbody::linearDamping_, 0.0f, NonNegative);
    AddChecked(rb, "angularDamping", &Rigidbody::angularDamping_, 0.0f, NonNegative);
    AddChecked(rb, "mass", &Rigidbody::mass_, 0.0f, NonNegative);

    auto box = registry.Register<BoxCollider>("BoxCollider");
    AddChecked(box, "size", &BoxCollider::size_, Vec2{1.0f, 1.0f}, NonNegativeVec);
    AddColliderSettings(box, shared);

    auto circle = registry.Register<CircleCollider>("CircleCollider");
    AddChecked(circle, "radius", &CircleCollider::radius_, 0.5f, NonNegative);
    AddColliderSettings(circle, shared);

    auto polygon = registry.Register<PolygonCollider>("PolygonCollider");
    AddChecked(polygon, "points", &PolygonCollider::points_, std::vector<Vec2>{}, PolygonPoints);
    AddColliderSettings(polygon, shared);

    auto edge = registry.Register<EdgeCollider>("EdgeCollider");
    AddChecked(edge, "points", &EdgeCollider::points_, std::vector<Vec2>{}, PathPoints);
    edge.Field("loop", &EdgeCollider::loop_, false);
    AddColliderSettings(edge, shared);
}

}  // namespace eng
