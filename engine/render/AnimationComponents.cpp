/*
 * Makes Animator and ParticleRenderer known to the Registry together with the settings their data
 * may contain. Animator gets one AnimatorSetting for each of its parts, which passes the raw JSON
 * on to the component, while ParticleRenderer's settings are bound to its members. The Animator
 * settings do no checking of their own: mistakes in them surface when the component builds its
 * graph.
 */
#include <memory>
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
    // The index picks both the key's name and the part handed to ClearPart and ReadPart, so a key
    // cannot reach the wrong part.
    explicit AnimatorSetting(int part) : SettingBase(Animator::kParts[part]), part_(part) {}
    // The cast is unchecked and holds because these settings are added to Animator's info alone.
    void ApplyDefault(Component& c) const override { static_cast<Animator&>(c).ClearPart(part_); }
    void Read(Component& c, const Json& j, LoadContext& ctx, const std::string& path) const override {
        static_cast<Animator&>(c).ReadPart(part_, j, ctx, path);
    }

  private:
    int part_;
};

void RegisterAnimationComponents(Registry& registry) {
    auto animator = registry.Register<Animator>("Animator");
    for (int part = 0; part < Animator::kPartCount; ++part) {
        animator.info().AddSetting(std::make_unique<AnimatorSetting>(part));
    }

    using P = ParticleRenderer;
    auto particles = registry.Register<P>("ParticleRenderer");
    constexpr float kBig = 1e6f;
    // The numbers are the default, then the lowest and highest value. The range of lifetime starts
    // at 0.001 rather than 0, so it stays positive.
    particles.Ranged("rate", &P::rate_, 20.0f, 0.0f, kBig, Unit::PerSecond)
        .Ranged("burst", &P::burst_, 0, 0, 100000)
        .Ranged("lifetime", &P::lifetime_, 0.6f, 0.001f, kBig, Unit::Seconds)
        .Ranged("speed", &P::speed_, 1.5f, 0.0f, kBig, Unit::UnitsPerSecond)
        .Ranged("speedJitter", &P::speedJitter_, 0.3f, 0.0f, 1.0f)
        .Ranged("spread", &P::spread_, 360.0f, 0.0f, 360.0f, Unit::Degrees)
        .Ranged("drag", &P::drag_, 0.0f, 0.0f, kBig, Unit::PerSecond)
        .Ranged("gravity", &P::gravity_, 0.0f, -kBig, kBig, Unit::UnitsPerSecondSquared)
        .Ranged("startSize", &P::startSize_, 0.15f, 0.0f, kBig, Unit::Units)
        .Ranged("endSize", &P::endSize_, 0.05f, 0.0f, kBig, Unit::Units);
    particles.Field("startColor", &P::startColor_, Color{1.0f, 1.0f, 1.0f, 1.0f})
        .Field("endColor", &P::endColor_, Color{1.0f, 1.0f, 1.0f, 0.0f});
    AddSpriteSetting(particles, "sprite", [](P& p, const std::string& name) { p.sprite_.Set(name); });
    particles.Ranged("duration", &P::duration_, 0.0f, 0.0f, kBig, Unit::Seconds)
        .Ranged("maxParticles", &P::maxParticles_, 64, 0, 100000);
    particles.Field("seed", &P::seed_, 0);
    Renderable::AddSortingSettings(particles);
}

}  // namespace eng
