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
// Settings: "sprite" ("file/frame", checked at load; empty = solid colour), "color" (default white),
// "preserveAspect" (bool: fit the sprite inside the rectangle keeping its proportions, centred; default
// false), "raycastTarget" (bool: touches that land on the image do not reach buttons below it; default true),
// "slice" (sprite pixels at each edge that keep their size while the middle stretches, for panels and
// buttons of any size; 0, the default, stretches the whole sprite), "sliceScale" (authored units per sprite
// pixel of those edges; default 4).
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
    bool preserveAspect_ = false;
    bool raycastTarget_ = true;
    int slice_ = 0;
    float sliceScale_ = 4.0f;
};

}  // namespace eng
