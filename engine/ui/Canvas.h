#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectWidget.h"

namespace eng {

class Registry;

// The root of a screen-space user interface. Widgets below it are laid out in screen pixels with the origin
// at the bottom left and y up, one to one with the touch positions of Input: a widget placed at a touch
// position sits under the finger. The canvas rectangle is the screen minus the safe-area insets, so anchored
// widgets stay clear of notches and rounded corners at any aspect ratio.
//
// Settings (defaults and units in the table in UiComponents.cpp): "sortingOrder" (canvases with a larger
// order are drawn on top and hit first), "referenceResolution" ([w, h]; when set, authored widget sizes and
// offsets are multiplied by min(safe width / w, safe height / h) so the layout keeps its proportions on
// larger screens; [0, 0] uses authored values as pixels), "overBlockedInput" (its buttons keep working while
// the game's input is blocked, for the advert screen and other overlays shown over the game).
class Canvas final : public Component {
  public:
    [[nodiscard]] int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    [[nodiscard]] Vec2 referenceResolution() const { return referenceResolution_; }
    [[nodiscard]] bool overBlockedInput() const { return overBlockedInput_; }
    void SetOverBlockedInput(bool over) { overBlockedInput_ = over; }
    void SetReferenceResolution(Vec2 size) { referenceResolution_ = size; }

    // The safe area of the world's current screen, in screen pixels.
    [[nodiscard]] Rect rect() const;
    // Authored units to screen pixels (1 without a reference resolution).
    [[nodiscard]] float scaleFactor() const;
    // The frame the canvas's children are laid out in.
    [[nodiscard]] WidgetFrame frame() const;

  private:
    friend void RegisterUiComponents(Registry& registry);

    int sortingOrder_{};
    Vec2 referenceResolution_;
    bool overBlockedInput_{};
};

// Orders canvases for drawing, lowest sortingOrder first, keeping scene order among equals. Allocates
// nothing.
void SortCanvases(std::vector<Canvas*>& canvases);

}  // namespace eng
