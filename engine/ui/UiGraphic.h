#pragma once

#include <cstdint>

#include "engine/render/DrawnComponent.h"

namespace eng {

struct WidgetFrame;

// Base of what a widget shows (an image, text): drawn in the screen pass while active, in the frame its
// object is laid out in under the nearest canvas at or above it, in that canvas's order and the scene's
// (parents under their children, later siblings on top; on one object, images under text). Nothing is
// drawn without a canvas, or while that canvas is disabled.
class UiGraphic : public DrawnComponent {
  public:
    bool DrawOrder(DrawKey* key) const override;
    void Draw(DrawContext& context) const final;

  protected:
    // `order` places it among the graphics of one object (images 0, text 1).
    explicit UiGraphic(int order);

    // Draws in the widget's frame (rectangle and scales, see RectWidget).
    virtual void DrawWidget(DrawContext& context, const WidgetFrame& frame) const = 0;

  private:
    int order_;
    uint64_t serial_;  // creation order: the last tie-break
};

}  // namespace eng
