#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/PositiveSetting.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"

namespace eng {

void CheckSpriteName(const World& world, const std::string& name, const LoadContext& ctx,
                     const std::string& jsonPath) {
    if (name.empty()) return;
    const SpriteLibrary* library = world.services().sprites;
    if (!library) library = SpriteLibrary::ForLoading();
    if (library && library->Find(name) < 0) ctx.Fail(jsonPath, "unknown sprite \"" + name + "\"");
}

namespace {

// The "sprite" setting: a string checked against the loaded sprites.
class SpriteNameSetting final : public SettingBase {
  public:
    SpriteNameSetting() : SettingBase("sprite") {}
    void ApplyDefault(Component& c) const override { static_cast<SpriteRenderer&>(c).SetSprite(""); }
    void Read(Component& c, const nlohmann::json& j, LoadContext& ctx,
              const std::string& path) const override {
        std::string name;
        detail::ReadString(name, j, ctx, path);
        CheckSpriteName(c.object().world(), name, ctx, path);
        static_cast<SpriteRenderer&>(c).SetSprite(name);
    }
};

}  // namespace

void RegisterRenderComponents(Registry& registry) {
    auto sprite = registry.Register<SpriteRenderer>("SpriteRenderer");
    sprite.info().AddSetting(std::make_unique<SpriteNameSetting>());
    sprite.Field("color", &SpriteRenderer::color_, Color{})
        .Field("flipX", &SpriteRenderer::flipX_, false)
        .Field("flipY", &SpriteRenderer::flipY_, false);
    Renderable::AddSortingSettings(sprite);

    auto camera = registry.Register<Camera>("Camera");
    camera.info().AddSetting(
        std::make_unique<PositiveSetting<Camera>>("orthographicSize", &Camera::orthographicSize_, 5.0f));
    camera.Field("backgroundColor", &Camera::backgroundColor_, Color{0.1f, 0.1f, 0.12f, 1.0f});

    RegisterAnimationComponents(registry);
}

}  // namespace eng
