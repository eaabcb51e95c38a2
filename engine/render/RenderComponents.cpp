/*
 * Tells the registry which settings the sprite, tile layer and camera components take from data,
 * with their defaults and accepted ranges. Plain fields are bound straight to members, while
 * sprite names go through the component's setter. The particle and other animation components are
 * added by a call at the end.
 */
#include "engine/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteNameSetting.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TileLayerRenderer.h"

namespace eng {

void RegisterRenderComponents(Registry& registry) {
    auto sprite = registry.Register<SpriteRenderer>("SpriteRenderer");
    AddSpriteSetting(sprite, "sprite", [](SpriteRenderer& s, const std::string& name) { s.SetSprite(name); });
    sprite.Field("color", &SpriteRenderer::color_, Color{})
        .Field("flipX", &SpriteRenderer::flipX_, false)
        .Field("flipY", &SpriteRenderer::flipY_, false)
        .Field("outline", &SpriteRenderer::outline_, Color{0.0f, 0.0f, 0.0f, 0.0f});
    // A check returns an empty string to accept the value, otherwise the error text. Both bounds
    // are accepted, and NaN fails the comparisons.
    sprite.Checked("outlineWidth", &SpriteRenderer::outlineWidth_, 2.0f, [](const float& v) {
        return v >= 0.0f && v <= 8.0f ? std::string() : std::string("expected a number from 0 to 8");
    });
    // The sorting members live in the Renderable base, so each drawn class adds them to its own
    // builder; Camera gets none.
    Renderable::AddSortingSettings(sprite);

    auto tiles = registry.Register<TileLayerRenderer>("TileLayerRenderer");
    Renderable::AddSortingSettings(tiles);

    auto camera = registry.Register<Camera>("Camera");
    camera.Checked("orthographicSize", &Camera::orthographicSize_, 5.0f, GreaterThanZero, Unit::Units);
    camera.Checked("minAspect", &Camera::minAspect_, 0.0f, [](const float& v) {
        return v >= 0.0f ? std::string() : std::string("expected a number of at least 0");
    });
    camera.Checked("lensShift", &Camera::lensShift_, 0.0f, [](const float& v) {
        return v >= -1.0f && v <= 1.0f ? std::string() : std::string("expected a number from -1 to 1");
    });
    camera.Field("backgroundColor", &Camera::backgroundColor_, Color{0.1f, 0.1f, 0.12f, 1.0f});
    AddSpriteSetting(camera, "backgroundSprite",
                     [](Camera& c, const std::string& name) { c.SetBackgroundSprite(name); });

    RegisterAnimationComponents(registry);
}

}  // namespace eng
