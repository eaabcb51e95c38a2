/*
 * Places a one-line notice: DrawOrder decides whether and how late it is drawn, then Draw sizes a
 * band from the screen and text and fills it before the text.
 */
#include "engine/render/ScreenNotice.h"

#include <algorithm>
#include <limits>

#include "engine/render/DrawContext.h"
#include "engine/render/Font.h"

namespace eng {

bool ScreenNotice::DrawOrder(DrawKey* key) const {
    if (!shown_ || text_.empty()) return false;
    key->layer = std::numeric_limits<int>::max();  // over the advert screen too: it concerns the whole app
    return true;
}

void ScreenNotice::Draw(DrawContext& context) const {
    const Vec2 screen = context.screenSize();
    // Small but readable: 3.5 % of the shorter side, never below 14 pixels.
    const float textHeight = std::max(14.0f, 0.035f * std::min(screen.x, screen.y));
    const float pad = 0.5f * textHeight;
    // The cap keeps a long text's band from running past the screen's sides.
    const float width = std::min(screen.x, context.font().Measure(text_, textHeight).x + 2.0f * pad);
    const float top = screen.y - topInset_ - pad;
    // Screen y runs upward, so min is the lower edge; with a shorter side of 1000, the text is 35
    // high and the band 35 + 21 = 56.
    const Vec2 min{0.5f * (screen.x - width), top - textHeight - 2.0f * pad * 0.6f};
    const Vec2 max{0.5f * (screen.x + width), top};
    context.AddScreenRect(context.WhiteRegion(), min, max, Color{0.12f, 0.05f, 0.06f, 0.88f});

    TextBlock block;
    block.text = text_;
    block.boxMin = min;
    block.boxMax = max;
    block.pixelHeight = textHeight;
    block.color = Color{1.0f, 0.86f, 0.55f, 1.0f};
    context.DrawText(block);
}

}  // namespace eng
