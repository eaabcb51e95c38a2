#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/World.h"

namespace eng {

Rect Canvas::rect() const {
    const Input& input = world().input();
    const Vec2 screen = input.screenSize();
    const Input::Insets insets = input.safeAreaInsets();
    Rect r{{insets.left, insets.bottom}, {screen.x - insets.right, screen.y - insets.top}};
    // Insets larger than the screen leave an empty rectangle rather than an inverted one.
    r.max.x = std::max(r.max.x, r.min.x);
    r.max.y = std::max(r.max.y, r.min.y);
    return r;
}

float Canvas::scaleFactor() const {
    if (referenceResolution_.x <= 0.0f || referenceResolution_.y <= 0.0f) return 1.0f;
    const Vec2 safe = rect().size();
    return std::min(safe.x / referenceResolution_.x, safe.y / referenceResolution_.y);
}

WidgetFrame Canvas::frame() const {
    WidgetFrame f;
    f.rect = rect();
    f.pivot = f.rect.center();
    f.unitScale = scaleFactor();
    return f;
}

void SortCanvases(std::vector<Canvas*>& canvases) {
    // Insertion sort: stable, in place, and there are only ever a few canvases.
    for (size_t i = 1; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        size_t j = i;
        for (; j > 0 && canvases[j - 1]->sortingOrder() > c->sortingOrder(); --j)
            canvases[j] = canvases[j - 1];
        canvases[j] = c;
    }
}

}  // namespace eng
