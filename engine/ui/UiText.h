#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/UiGraphic.h"

namespace eng {

class Registry;
template <class E>
struct EnumNames;

// A line or lines ('\n') of text drawn inside its widget rectangle with the engine's font, each line aligned
// on its own. Text is not clipped; with "wrap" lines are broken at spaces to fit the rectangle's width.
//
// Settings (defaults and units in the table in UiComponents.cpp): "text" (UTF-8), "color", "fontSize" (line
// height), "alignment" (one of TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom,
// BottomRight), "shadowColor" (a drop shadow drawn under the text; fully transparent = none),
// "shadowOffset", "wrap".
class UiText final : public UiGraphic {
  public:
    UiText() : UiGraphic(1) {}

    enum class Alignment {
        TopLeft,
        Top,
        TopRight,
        Left,
        Center,
        Right,
        BottomLeft,
        Bottom,
        BottomRight,
        nAlignments
    };

    [[nodiscard]] const std::string& text() const { return text_; }
    void SetText(const std::string& text) { text_ = text; }
    [[nodiscard]] Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    [[nodiscard]] float fontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size; }
    [[nodiscard]] Alignment alignment() const { return alignment_; }
    void SetAlignment(Alignment a) { alignment_ = a; }
    [[nodiscard]] Color shadowColor() const { return shadowColor_; }
    void SetShadowColor(Color c) { shadowColor_ = c; }
    [[nodiscard]] Vec2 shadowOffset() const { return shadowOffset_; }
    [[nodiscard]] bool wrap() const { return wrap_; }
    void SetWrap(bool wrap) { wrap_ = wrap; }

  protected:
    void DrawWidget(DrawContext& context, const WidgetFrame& frame) const override;

  private:
    friend void RegisterUiComponents(Registry& registry);

    std::string text_;
    Color color_;
    float fontSize_{};
    Alignment alignment_{};
    Color shadowColor_;
    Vec2 shadowOffset_;
    bool wrap_{};
};

template <>
struct EnumNames<UiText::Alignment> {
    static constexpr const char* names[] = {"TopLeft", "Top",        "TopRight", "Left",       "Center",
                                            "Right",   "BottomLeft", "Bottom",   "BottomRight"};
};

}  // namespace eng
