/*
 * Turns anchors, pivot, offset and size into rectangles on the screen. FrameOf climbs from an
 * object to the nearest Canvas, and ChildFrame then lays out each level inside its parent's frame
 * on the way back down. A frame keeps its rectangle in layout coordinates, with a separate offset
 * and scale that map it to the screen. The setters solve the same layout backwards for the stored
 * fields. Frames are worked out afresh on each call.
 */
#include "engine/ui/RectWidget.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace eng {

namespace {

Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

// A zero scale has no inverse, so the result is 0 rather than infinity or NaN.
float SafeDivide(float a, float b) {
    return b != 0.0f ? a / b : 0.0f;
}

}  // namespace

Vec2 WidgetFrame::FromScreen(Vec2 p) const {
    return {SafeDivide(p.x - offset.x, scale.x), SafeDivide(p.y - offset.y, scale.y)};
}

Rect WidgetFrame::ScreenRect() const {
    const Vec2 a = ToScreen(rect.min);
    const Vec2 b = ToScreen(rect.max);
    // A negative scale swaps the corners, so they are sorted again here.
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

Rect RectWidget::AnchorRect(const WidgetFrame& parent) const {
    const Vec2 parentSize = parent.rect.size();
    return {parent.rect.min + Mul(anchorMin_, parentSize), parent.rect.min + Mul(anchorMax_, parentSize)};
}

WidgetFrame RectWidget::Layout(const WidgetFrame& parent) const {
    const Rect anchors = AnchorRect(parent);
    // On one axis, with a parent from 0 to 200, anchors 0.25 and 0.75, sizeDelta_ 20, pivot 0.5,
    // anchoredPosition_ 10 and unitScale 2: size is 100 + 40 = 140, pivotAt is 50 + 50 + 20 = 120,
    // and the rectangle runs from 50 to 190.
    const Vec2 size = anchors.size() + sizeDelta_ * parent.unitScale;
    const Vec2 pivotAt = anchors.min + Mul(anchors.size(), pivot_) + anchoredPosition_ * parent.unitScale;
    WidgetFrame frame;
    frame.rect.min = pivotAt - Mul(size, pivot_);
    frame.rect.max = frame.rect.min + size;
    frame.pivot = pivotAt;
    return frame;
}

WidgetFrame RectWidget::ChildFrame(const WidgetFrame& parent, const SceneObject& object) {
    WidgetFrame frame;
    if (const auto* widget = object.GetComponent<RectWidget>()) {
        frame = widget->Layout(parent);
    } else {
        frame.rect = parent.rect;
        frame.pivot = parent.rect.center();
    }
    // Scale 0.5 about a pivot at 100, under an unscaled parent, gives offset 50; the pivot maps to
    // 100 * 0.5 + 50 = 100 and stays put.
    const Vec3 local = object.localScale();
    const Vec2 s{local.x, local.y};
    // Scaling about the pivot, then the parent's own transform.
    frame.offset = parent.offset + Mul(parent.scale, Mul(frame.pivot, Vec2{1.0f - s.x, 1.0f - s.y}));
    frame.scale = Mul(parent.scale, s);
    frame.unitScale = parent.unitScale;
    return frame;
}

bool RectWidget::FrameOf(const SceneObject& object, WidgetFrame* out) {
    // The climb ends here, so transforms above a Canvas have no effect on its widgets.
    if (const auto* canvas = object.GetComponent<Canvas>()) {
        *out = canvas->frame();
        return true;
    }
    if (!object.parent()) return false;
    WidgetFrame parent;
    if (!FrameOf(*object.parent(), &parent)) return false;
    *out = ChildFrame(parent, object);
    return true;
}

bool RectWidget::ParentFrame(WidgetFrame* out) const {
    const SceneObject* parent = object().parent();
    return parent && FrameOf(*parent, out);
}

Vec2 RectWidget::position() const {
    WidgetFrame frame;
    if (!FrameOf(object(), &frame)) return anchoredPosition_;
    return frame.ToScreen(frame.pivot);
}

void RectWidget::SetPosition(Vec2 screenPixels) {
    WidgetFrame parent;
    if (!ParentFrame(&parent)) {
        // Without a Canvas above, the raw value is stored, and position() hands it back the same
        // way.
        anchoredPosition_ = screenPixels;
        return;
    }
    const Vec2 wanted = parent.FromScreen(screenPixels);
    const Rect anchors = AnchorRect(parent);
    const Vec2 anchorAt = anchors.min + Mul(anchors.size(), pivot_);
    // An empty safe area can make unitScale 0; the floor avoids dividing by it.
    anchoredPosition_ = (wanted - anchorAt) / std::max(parent.unitScale, 1e-6f);
}

Vec2 RectWidget::size() const {
    WidgetFrame frame;
    if (!FrameOf(object(), &frame)) return sizeDelta_;
    // Leaves out local scales, which screenRect() includes.
    return frame.rect.size();
}

void RectWidget::SetSize(Vec2 screenPixels) {
    WidgetFrame parent;
    if (!ParentFrame(&parent)) {
        sizeDelta_ = screenPixels;
        return;
    }
    // Undoes Layout's size: an anchor span of 100, unitScale 2 and a wanted size of 140 give
    // sizeDelta_ 20.
    const Vec2 span = Mul(anchorMax_ - anchorMin_, parent.rect.size());
    sizeDelta_ = (screenPixels - span) / std::max(parent.unitScale, 1e-6f);
}

Rect RectWidget::screenRect() const {
    WidgetFrame frame;
    if (!FrameOf(object(), &frame)) return {};
    return frame.ScreenRect();
}

}  // namespace eng
