#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/UiGraphic.h"

namespace eng {

class Registry;

// Fills its widget rectangle with a sprite frame, or with a solid colour when it has no sprite. The colour
// tints the sprite.
//
// Settings (defaults in the table in UiComponents.cpp): "sprite" ("file/frame", checked at load; empty =
// solid colour), "color", "preserveAspect" (fit the sprite inside the rectangle keeping its proportions,
// centred), "raycastTarget" (touches that land on the image do not reach buttons below it), "slice" (sprite
// pixels at each edge that keep their size while the middle stretches, for panels and buttons of any size;
// 0 stretches the whole sprite), "sliceScale" (authored units per sprite pixel of those edges).
class UiImage final : public UiGraphic {
  public:
    UiImage() : UiGraphic(0) {}

    [[nodiscard]] const std::string& sprite() const { return sprite_.name(); }
    void SetSprite(const std::string& name) { sprite_.Set(name); }
    [[nodiscard]] Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    [[nodiscard]] bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool keep) { preserveAspect_ = keep; }
    [[nodiscard]] bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }
    [[nodiscard]] int slice() const { return slice_; }
    [[nodiscard]] float sliceScale() const { return sliceScale_; }
    void SetSlice(int spritePixels, float scale) {
        slice_ = spritePixels;
        sliceScale_ = scale;
    }

    // The sprite's index in `library`, cached until the name or library changes; -1 when empty or unknown.
    [[nodiscard]] int ResolveSprite(const SpriteLibrary& library) const { return sprite_.Find(library); }

  protected:
    void DrawWidget(DrawContext& context, const WidgetFrame& frame) const override;

  private:
    friend void RegisterUiComponents(Registry& registry);

    SpriteName sprite_;
    Color color_;
    bool preserveAspect_{};
    bool raycastTarget_{};
    int slice_{};
    float sliceScale_{};
};

}  // namespace eng
