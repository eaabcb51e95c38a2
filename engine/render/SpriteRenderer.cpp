/*
 * Turns one sprite frame and its object's pose into a textured quad, with four tinted copies
 * behind it when an outline is set. The cached name gives the frame, the corners are laid out
 * around its pivot in world units and rotated, and the context maps them to output pixels. Drawing
 * stops early when there is no library, region or visible quad.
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
    // Get() below does no range check, so an index of -1 from an empty or unknown name has to be
    // turned away here.
    if (!context.SpriteRegion(index, &region)) return;
    const SpriteSheet::Frame& frame = library->Get(index).frame;
    const SceneObject& o = object();
    const Vec3 position = o.position() + Vec3{drawOffset_.x, drawOffset_.y, 0.0f};
    const Vec3 scale = o.lossyScale() * drawScale_;
    const bool flipX = flipX_ != animationFlipX_;
    const float sx = scale.x * (flipX ? -1.0f : 1.0f);
    const float sy = scale.y * (flipY_ ? -1.0f : 1.0f);
    const float w = static_cast<float>(frame.image.width);
    const float h = static_cast<float>(frame.image.height);
    // With 16 pixels, pivot.x 4 and ppu 16, the sides lie at -0.25 and 0.75; a flip negates both,
    // mirroring about the pivot.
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
    if (!context.Visible(q)) return;
    const Color tint = Multiply(color_, animationTint_);
    if (outline_.a > 0.0f && outlineWidth_ > 0.0f) {
        // The silhouette: the sprite's own alpha in the outline's colour, shifted around the sprite.
        const Color ink{outline_.r, outline_.g, outline_.b, outline_.a * tint.a};
        // These shifts come after the mapping to output, so object scale does not thicken the
        // outline.
        const Vec2 shifts[] = {{outlineWidth_, 0.0f}, {-outlineWidth_, 0.0f}, {0.0f, outlineWidth_}, {0.0f, -outlineWidth_}};
        for (const Vec2 d : shifts) {
            Quad shifted = q;
            for (Vec2& p : shifted.p)
                p = p + d;
            context.AddQuad(region, shifted, ink);
        }
    }
    context.AddQuad(region, q, tint);
}

}  // namespace eng
