/*
 * Hands the text and its layout to the draw context, with authored lengths turned into pixels by
 * unitScale and local scales passed on separately.
 */
#include "engine/ui/UiText.h"

#include "engine/render/DrawContext.h"
#include "engine/ui/RectWidget.h"

namespace eng {

void UiText::DrawWidget(DrawContext& context, const WidgetFrame& frame) const {
    if (text_.empty()) return;
    TextBlock block;
    block.text = text_;
    block.boxMin = frame.rect.min;
    block.boxMax = frame.rect.max;
    block.pixelHeight = fontSize_ * frame.unitScale;
    const int align = static_cast<int>(alignment_);
    // Relies on Alignment listing three columns per row from the top: BottomLeft is 6, giving
    // column 0, row 2.
    block.column = align % 3;
    block.row = align / 3;
    block.wrap = wrap_;
    block.color = color_;
    block.shadowColor = shadowColor_;
    block.shadowOffset = shadowOffset_ * frame.unitScale;
    block.offset = frame.offset;
    block.scale = frame.scale;
    context.DrawText(block);
}

}  // namespace eng
