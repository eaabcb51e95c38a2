/*
 * Draws a list of tiles as quads in one pass. SetTiles stores the layout and sizes the
 * per-animation buffer; Draw first fills that buffer from the world's clock, then looks up, places
 * and tints each tile. Corners and FrameAt hold the geometry and timing and use no state of the
 * renderer.
 */
#include "engine/render/TileLayerRenderer.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/DrawContext.h"

namespace eng {

// Sprite and animation indices in the tiles are not checked here or in Draw, so they must fit the
// vectors passed along with them.
void TileLayerRenderer::SetTiles(std::vector<std::string> sprites, std::vector<Tile> tiles,
                                 std::vector<Animation> animations) {
    sprites_.clear();
    sprites_.resize(sprites.size());
    for (size_t i = 0; i < sprites.size(); ++i)
        sprites_[i].Set(sprites[i]);
    tiles_ = std::move(tiles);
    animations_ = std::move(animations);
    shown_.assign(animations_.size(), 0);
}

// With seconds {0.2, 0.3} and time 0.9, the total is 0.5 and t is 0.4; taking off 0.2 leaves 0.2,
// taking off 0.3 goes below zero, so frame 1 shows.
size_t TileLayerRenderer::FrameAt(const Animation& animation, double time) {
    double total = 0.0;
    for (float s : animation.seconds)
        total += s;
    if (animation.sprites.empty() || total <= 0.0) return 0;
    double t = std::fmod(time, total);
    // fmod keeps the sign of the time, so a negative one is moved up into the loop.
    if (t < 0.0) t += total;
    for (size_t i = 0; i < animation.seconds.size(); ++i) {
        t -= animation.seconds[i];
        if (t < 0.0) return i;
    }
    // Reached when rounding leaves t at zero or just above after the last frame.
    return animation.seconds.size() - 1;
}

void TileLayerRenderer::Draw(DrawContext& context) const {
    const SpriteLibrary* library = context.sprites();
    if (!library) return;
    const SceneObject& o = object();
    if (!animations_.empty()) {
        const double time = o.world().time();
        for (size_t i = 0; i < animations_.size(); ++i) {
            const Animation& a = animations_[i];
            shown_[i] = a.sprites.empty() ? 0 : a.sprites[FrameAt(a, time)];
        }
    }
    const Vec3 position = o.position();
    const Vec3 scale = o.lossyScale();
    const float angle = o.rotation();
    const float c = std::cos(angle), s = std::sin(angle);
    for (const Tile& tile : tiles_) {
        const int sprite = tile.animation >= 0 ? shown_[static_cast<size_t>(tile.animation)] : tile.sprite;
        const int index = ResolveSprite(*library, static_cast<size_t>(sprite));
        TextureRegion region;
        if (!context.SpriteRegion(index, &region)) continue;
        const Image& image = library->Get(index).frame.image;
        Vec2 corners[4];
        Corners(tile, {static_cast<float>(image.width), static_cast<float>(image.height)}, pixelsPerUnit_,
                corners);
        Quad q{};
        // Corners on whole output pixels: neighbouring tiles then share their edges exactly, where a
        // renderer that rounds each rectangle on its own (SDL's software one) would leave a seam between
        // them.
        for (int i = 0; i < 4; ++i) {
            // Scale comes before rotation, so a stretched layer turns without shearing.
            const float x = corners[i].x * scale.x, y = corners[i].y * scale.y;
            const Vec2 p = context.WorldToOutput(position.x + x * c - y * s, position.y + x * s + y * c);
            q.p[i] = {std::round(p.x), std::round(p.y)};
        }
        q.u0 = region.u0, q.v0 = region.v0, q.u1 = region.u1, q.v1 = region.v1;
        if (context.Visible(q)) context.AddQuad(region, q, color_);
    }
}

void TileLayerRenderer::Corners(const Tile& tile, Vec2 framePixels, Vec2 pixelsPerUnit, Vec2 out[4]) {
    const Vec2 size{framePixels.x / pixelsPerUnit.x, framePixels.y / pixelsPerUnit.y};
    // The drawn box: the frame's width and height, swapped by the diagonal flip.
    const float boxH = FlippedSize(tile.flips, size).y;
    // The frame's corners in image space (x right, y down): bottom-left, bottom-right, top-right, top-left.
    const Vec2 image[4] = {{0.0f, size.y}, {size.x, size.y}, {size.x, 0.0f}, {0.0f, 0.0f}};
    // The order follows the picture's corners, so the texture coordinates stay put while a flip
    // moves the positions. For a 1 by 1 tile with kFlipX, the bottom-left corner (0, 1) becomes
    // (1, 1) in the picture and (1, 0) from the origin.
    for (int i = 0; i < 4; ++i) {
        const PictureRect p = FlipInTile(tile.flips, {image[i].x, image[i].y, 0.0f, 0.0f}, size);
        out[i] = {tile.origin.x + p.x, tile.origin.y + boxH - p.y};
    }
}

}  // namespace eng
