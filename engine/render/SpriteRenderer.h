#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/render/Renderable.h"
#include "engine/render/SpriteLibrary.h"

namespace eng {

// Draws one sprite frame at its object's position: the frame's pivot on the position, sized by the frame's
// pixels per unit times the object's scale, rotated with the object.
//
// Settings: "sprite" ("file/frame", e.g. "norbert/down_0"; empty draws nothing; checked against the loaded
// sprites at load), "color" (tint), "flipX", "flipY" (bool), "outline" (a colour; its alpha above 0 draws the
// sprite's silhouette in it behind the sprite, "outlineWidth" output pixels out on each side, default 2),
// plus sortingLayer / sortingOrder.
//
// A drawing offset (world units) and scale move and size only what is drawn, never the object, so an
// animation can bob or enlarge a sprite while its object and collider stay put.
class SpriteRenderer final : public Renderable {
  public:
    [[nodiscard]] const std::string& sprite() const { return sprite_.name(); }
    void SetSprite(const std::string& name) { sprite_.Set(name); }
    [[nodiscard]] Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    [[nodiscard]] bool flipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    [[nodiscard]] bool flipY() const { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }

    // A second tint the animator uses for flashes, multiplied with color(); white when none.
    [[nodiscard]] Color animationTint() const { return animationTint_; }
    void SetAnimationTint(Color c) { animationTint_ = c; }
    // Flip the animator sets for directions (left drawn as right mirrored); combined with flipX by xor.
    [[nodiscard]] bool animationFlipX() const { return animationFlipX_; }
    void SetAnimationFlipX(bool flip) { animationFlipX_ = flip; }

    [[nodiscard]] Vec2 drawOffset() const { return drawOffset_; }
    void SetDrawOffset(Vec2 offset) { drawOffset_ = offset; }
    [[nodiscard]] float drawScale() const { return drawScale_; }
    void SetDrawScale(float scale) { drawScale_ = scale; }
    [[nodiscard]] Color outline() const { return outline_; }

    // The sprite's index in `library` (see SpriteLibrary::Find), cached until the name or library changes;
    // -1 when the name is empty or unknown.
    [[nodiscard]] int ResolveSprite(const SpriteLibrary& library) const { return sprite_.Find(library); }

    void Draw(DrawContext& context) const override;

  private:
    friend void RegisterRenderComponents(Registry& registry);

    SpriteName sprite_;
    Color color_;
    bool flipX_{};
    bool flipY_{};
    Color animationTint_;
    bool animationFlipX_ = false;
    Color outline_{0.0f, 0.0f, 0.0f, 0.0f};
    float outlineWidth_ = 2.0f;
    Vec2 drawOffset_;
    float drawScale_ = 1.0f;
};

}  // namespace eng
