/*
 * Draws an image widget as one quad or as a grid of up to nine, working in layout space and
 * converting each corner to the screen and then to the output at the last moment. The sprite
 * decides the texture region, the usable slice and any aspect fitting before the geometry is
 * built.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>

#include "engine/render/DrawContext.h"
#include "engine/ui/RectWidget.h"

namespace eng {

void UiImage::DrawWidget(DrawContext& context, const WidgetFrame& frame) const {
    // Written as a negated comparison so that a NaN alpha is skipped too.
    if (!(color_.a > 0.0f)) return;
    Rect r = frame.rect;
    TextureRegion entry = context.WhiteRegion();
    int slice = 0;
    Vec2 spriteSize{1.0f, 1.0f};
    if (!sprite().empty()) {
        const SpriteLibrary* library = context.sprites();
        const int index = library ? ResolveSprite(*library) : -1;
        // An unknown sprite draws nothing rather than a solid block.
        if (!context.SpriteRegion(index, &entry)) return;
        // Get uses library and index unchecked, so SpriteRegion above must have refused the index
        // -1 that stands for a missing library or sprite.
        const Image& src = library->Get(index).frame.image;
        spriteSize = {static_cast<float>(src.width), static_cast<float>(src.height)};
        // Half the sprite is the limit, so opposite edges never overlap: a slice of 20 on a 32 by
        // 24 sprite becomes 12.
        slice = std::min({slice_, src.width / 2, src.height / 2});
        // A 100 by 50 sprite in a 200 by 200 rectangle gets fit 2 and is drawn 200 by 100. A
        // sliced image ignores this and fills the rectangle.
        if (preserveAspect_ && slice <= 0) {
            const Vec2 size = r.size();
            const float fit = std::min(size.x / spriteSize.x, size.y / spriteSize.y);
            const Vec2 half = spriteSize * (fit * 0.5f);
            r = {r.center() - half, r.center() + half};
        }
    }
    // v0 belongs to the top edge y1 and v1 to the bottom edge y0.
    const auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        Quad q{{context.ScreenToOutput(frame.ToScreen({x0, y0})),
                context.ScreenToOutput(frame.ToScreen({x1, y0})),
                context.ScreenToOutput(frame.ToScreen({x1, y1})),
                context.ScreenToOutput(frame.ToScreen({x0, y1}))},
               u0,
               v0,
               u1,
               v1};
        context.AddQuad(entry, q, color_);
    };
    if (slice <= 0) {
        quad(r.min.x, r.min.y, r.max.x, r.max.y, entry.u0, entry.v0, entry.u1, entry.v1);
        return;
    }
    // Nine pieces: the edges keep `slice` sprite pixels at sliceScale each (less when the rectangle is too
    // small for both edges), the middle stretches.
    const Vec2 size = r.size();
    // Slice 8 at sliceScale 4 and unitScale 2 asks for 64 pixels; a rectangle 100 wide allows 50.
    const float edge = static_cast<float>(slice) * sliceScale_ * frame.unitScale;
    const float ex = std::min(edge, size.x * 0.5f), ey = std::min(edge, size.y * 0.5f);
    const float du = (entry.u1 - entry.u0) * static_cast<float>(slice) / spriteSize.x;
    const float dv = (entry.v1 - entry.v0) * static_cast<float>(slice) / spriteSize.y;
    const float xs[4] = {r.min.x, r.min.x + ex, r.max.x - ex, r.max.x};
    const float ys[4] = {r.min.y, r.min.y + ey, r.max.y - ey, r.max.y};  // bottom to top
    const float us[4] = {entry.u0, entry.u0 + du, entry.u1 - du, entry.u1};
    const float vs[4] = {entry.v1, entry.v1 - dv, entry.v0 + dv, entry.v0};  // texture rows run top down
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Skips pieces without area, such as the middle column when both edges take half the
            // width.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            quad(xs[col], ys[row], xs[col + 1], ys[row + 1], us[col], vs[row + 1], us[col + 1], vs[row]);
        }
    }
}

}  // namespace eng
