#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Canvas;
class Registry;
class SceneObject;

// An axis-aligned rectangle in pixels, y up.
struct Rect {
    Vec2 min;
    Vec2 max;

    [[nodiscard]] Vec2 size() const { return max - min; }
    [[nodiscard]] Vec2 center() const { return (min + max) * 0.5f; }
    [[nodiscard]] bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Where a widget lies: its layout rectangle in its parent's unscaled space, the local scales of the widgets
// above it applied as screen = offset + scale * point, and the canvas's authored-units-to-pixels factor.
struct WidgetFrame {
    Rect rect;
    Vec2 pivot;  // the point scaling happens about, in the same space as rect
    Vec2 offset;
    Vec2 scale{1.0f, 1.0f};
    float unitScale = 1.0f;

    [[nodiscard]] Vec2 ToScreen(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
    [[nodiscard]] Vec2 FromScreen(Vec2 p) const;
    // The rectangle as drawn on the screen (scales applied, min/max ordered).
    [[nodiscard]] Rect ScreenRect() const;
};

// The rectangle of a user-interface element, laid out inside its parent's rectangle (the canvas's safe area
// for the canvas's children). The layout follows the common anchor model:
//   the anchors are fractions of the parent rectangle ([0, 0] = its bottom-left corner, [1, 1] the
//   top-right); with equal anchors the widget has "size" and its pivot sits "position" away from the anchor
//   point; with anchors apart on an axis the widget stretches between them, and "size" is added to that span;
//   "pivot" is the widget's own point ([0.5, 0.5] = centre) that "position" places and that scaling is about.
// "position" and "size" are authored units (pixels unless the canvas has a reference resolution).
// The object's local scale scales the widget and its children about the pivot (pulsing text, flips); its
// local position is not used. An object under a canvas without a RectWidget fills its parent's rectangle.
//
// Settings: "anchorMin", "anchorMax", "pivot", "position", "size" (defaults and units in the table in
// UiComponents.cpp).
class RectWidget final : public Component {
  public:
    [[nodiscard]] Vec2 anchorMin() const { return anchorMin_; }
    [[nodiscard]] Vec2 anchorMax() const { return anchorMax_; }
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    [[nodiscard]] Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot) { pivot_ = pivot; }
    // The authored offset of the pivot from the anchor point, and the authored size term.
    [[nodiscard]] Vec2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vec2 p) { anchoredPosition_ = p; }
    [[nodiscard]] Vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 s) { sizeDelta_ = s; }

    // The pivot's place on the screen in pixels (Input's touch coordinates), and moving it there.
    [[nodiscard]] Vec2 position() const;
    void SetPosition(Vec2 screenPixels);
    // The laid-out width and height in screen pixels, before local scales; setting it keeps the anchors.
    [[nodiscard]] Vec2 size() const;
    void SetSize(Vec2 screenPixels);
    // The widget's rectangle as drawn, in screen pixels (local scales applied).
    [[nodiscard]] Rect screenRect() const;

    // The layout of `object` given its parent's frame.
    static WidgetFrame ChildFrame(const WidgetFrame& parent, const SceneObject& object);
    // The frame of `object` under its canvas; false when no canvas is above it (or on it).
    static bool FrameOf(const SceneObject& object, WidgetFrame* out);

  private:
    friend void RegisterUiComponents(Registry& registry);

    // The frame of the parent, or of the canvas object itself; false without a canvas.
    bool ParentFrame(WidgetFrame* out) const;
    // The rectangle between the anchor points, in the parent's layout space.
    [[nodiscard]] Rect AnchorRect(const WidgetFrame& parent) const;
    [[nodiscard]] WidgetFrame Layout(const WidgetFrame& parent) const;

    Vec2 anchorMin_;
    Vec2 anchorMax_;
    Vec2 pivot_;
    Vec2 anchoredPosition_;
    Vec2 sizeDelta_;
};

}  // namespace eng
