#pragma once

#include <string>

#include "engine/render/Drawable.h"

namespace eng {

// A one-line notice drawn over everything, centred at the top of the screen below `topInset` pixels (the
// safe area's top): a small dark band with light text. The platform layer shows it for conditions the player
// must know of but the game does not handle, such as progress that cannot be saved. Register it with a
// renderer (Renderer::Add); it draws only while shown.
class ScreenNotice final : public Drawable {
  public:
    ScreenNotice() : Drawable(DrawSpace::Overlay) {}

    void Show(std::string text) {
        text_ = std::move(text);
        shown_ = true;
    }
    void Hide() { shown_ = false; }
    [[nodiscard]] bool shown() const { return shown_; }
    [[nodiscard]] const std::string& text() const { return text_; }
    void SetTopInset(float pixels) { topInset_ = pixels; }

    bool DrawOrder(DrawKey* key) const override;
    void Draw(DrawContext& context) const override;

  private:
    std::string text_;
    bool shown_ = false;
    float topInset_ = 0.0f;
};

}  // namespace eng
