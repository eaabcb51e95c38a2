#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/SpriteNameSetting.h"

namespace eng {

// One top-level key of an Animator's data. The keys depend on each other (states name clips, transitions
// name states), so each is kept as read and the machine is built and checked once the tree is complete.
class AnimatorSetting final : public SettingBase {
  public:
    explicit AnimatorSetting(int part) : SettingBase(Animator::kParts[part]), part_(part) {}
    void ApplyDefault(Component& c) const override { static_cast<Animator&>(c).ClearPart(part_); }
    void Read(Component& c, const Json& j, LoadContext& ctx, const std::string& path) const override {
        static_cast<Animator&>(c).ReadPart(part_, j, ctx, path);
    }

  private:
    int part_;
};

namespace {

// A number as a message shows it: integers plainly, other numbers without trailing zeros.
template <class T>
std::string NumberText(T v) {
    std::string s = std::to_string(v);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

// A number setting that must lie in [min, max]; anything else stops the load with the file and path.
template <class C, class T>
void AddRanged(ClassBuilder<C>& builder, const char* name, T C::*member, T def, T min, T max) {
    builder.Checked(name, member, def, [min, max](const T& value) {
        return value >= min && value <= max
                   ? std::string()
                   : "expected a value from " + NumberText(min) + " to " + NumberText(max);
    });
}

}  // namespace

void RegisterAnimationComponents(Registry& registry) {
    auto animator = registry.Register<Animator>("Animator");
    for (int part = 0; part < Animator::kPartCount; ++part) {
        animator.info().AddSetting(std::make_unique<AnimatorSetting>(part));
    }

    using P = ParticleRenderer;
    auto particles = registry.Register<P>("ParticleRenderer");
    constexpr float kBig = 1e6f;
    AddRanged(particles, "rate", &P::rate_, 20.0f, 0.0f, kBig);
    AddRanged(particles, "burst", &P::burst_, 0, 0, 100000);
    AddRanged(particles, "lifetime", &P::lifetime_, 0.6f, 0.001f, kBig);
    AddRanged(particles, "speed", &P::speed_, 1.5f, 0.0f, kBig);
    AddRanged(particles, "speedJitter", &P::speedJitter_, 0.3f, 0.0f, 1.0f);
    AddRanged(particles, "spread", &P::spread_, 360.0f, 0.0f, 360.0f);
    AddRanged(particles, "drag", &P::drag_, 0.0f, 0.0f, kBig);
    AddRanged(particles, "gravity", &P::gravity_, 0.0f, -kBig, kBig);
    AddRanged(particles, "startSize", &P::startSize_, 0.15f, 0.0f, kBig);
    AddRanged(particles, "endSize", &P::endSize_, 0.05f, 0.0f, kBig);
    particles.Field("startColor", &P::startColor_, Color{1.0f, 1.0f, 1.0f, 1.0f})
        .Field("endColor", &P::endColor_, Color{1.0f, 1.0f, 1.0f, 0.0f});
    AddSpriteSetting(particles, "sprite", [](P& p, const std::string& name) { p.sprite_.Set(name); });
    AddRanged(particles, "duration", &P::duration_, 0.0f, 0.0f, kBig);
    AddRanged(particles, "maxParticles", &P::maxParticles_, 64, 0, 100000);
    particles.Field("seed", &P::seed_, 0);
    Renderable::AddSortingSettings(particles);
}

}  // namespace eng
