#include "engine/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteNameSetting.h"
#include "engine/render/SpriteRenderer.h"

namespace eng {

void RegisterRenderComponents(Registry& registry) {
    auto sprite = registry.Register<SpriteRenderer>("SpriteRenderer");
    AddSpriteSetting(sprite, "sprite", [](SpriteRenderer& s, const std::string& name) { s.SetSprite(name); });
    sprite.Field("color", &SpriteRenderer::color_, Color{})
        .Field("flipX", &SpriteRenderer::flipX_, false)
        .Field("flipY", &SpriteRenderer::flipY_, false);
    Renderable::AddSortingSettings(sprite);

    auto camera = registry.Register<Camera>("Camera");
    camera.Checked("orthographicSize", &Camera::orthographicSize_, 5.0f, GreaterThanZero);
    camera.Field("backgroundColor", &Camera::backgroundColor_, Color{0.1f, 0.1f, 0.12f, 1.0f});

    RegisterAnimationComponents(registry);
}

}  // namespace eng
