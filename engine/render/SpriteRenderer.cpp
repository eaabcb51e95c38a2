/*
 * Turns one sprite frame into a textured quad. Draw resolves the name to a library index, fetches
 * that index's texture region, lays out the corners around the pivot in local units, then rotates
 * and moves them before mapping to output.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/DrawContext.h"

namespace eng {

namespace {

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

void SpriteRenderer::Draw(DrawContext& context) const {
    const SpriteLibrary* library = context.sprites();
    if (!library) return;
    const int index = ResolveSprite(*library);
    TextureRegion region;
    if (!context.SpriteRegion(index, &region)) return;
    // Get() indexes without a range check, so it comes only after the region test.
    const SpriteSheet::Frame& frame = library->Get(index).frame;
    const SceneObject& o = object();
    const Vec3 position = o.position();
    const Vec3 scale = o.lossyScale();
    const bool flipX = flipX_ != animationFlipX_;
    const float sx = scale.x * (flipX ? -1.0f : 1.0f);
    const float sy = scale.y * (flipY_ ? -1.0f : 1.0f);
    const float w = static_cast<float>(frame.image.width);
    const float h = static_cast<float>(frame.image.height);
    // The pivot counts pixels from the frame's top-left. A 16 x 32 frame with pivot (8, 32), 16
    // ppu and scale 1 spans x -0.5 to 0.5 and y 0 to 2.
    const float left = -frame.pivot.x / frame.ppu * sx, right = (w - frame.pivot.x) / frame.ppu * sx;
    const float top = frame.pivot.y / frame.ppu * sy, bottom = -(h - frame.pivot.y) / frame.ppu * sy;
    const float angle = o.rotation();
    const float c = std::cos(angle), sn = std::sin(angle);
    const auto corner = [&](float lx, float ly) {
        return context.WorldToOutput(position.x + lx * c - ly * sn, position.y + lx * sn + ly * c);
    };
    Quad q{{corner(left, bottom), corner(right, bottom), corner(right, top), corner(left, top)},
           region.u0,
           region.v0,
           region.u1,
           region.v1};
    if (context.Visible(q)) context.AddQuad(region, q, Multiply(color_, animationTint_));
}

}  // namespace eng
