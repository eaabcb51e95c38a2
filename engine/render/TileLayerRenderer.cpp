/*
 * Keeps a layer's tiles beside the names of their frames and turns them into quads at each draw. A
 * tile picks its frame by an index into the name list; Corners gives the flipped corners relative
 * to the object, and Draw applies scale, position and camera.
 */
#include "engine/render/TileLayerRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/render/DrawContext.h"

namespace eng {

void TileLayerRenderer::SetTiles(std::vector<std::string> sprites, std::vector<Tile> tiles) {
    sprites_.clear();
    sprites_.resize(sprites.size());
    for (size_t i = 0; i < sprites.size(); ++i)
        sprites_[i].Set(sprites[i]);
    tiles_ = std::move(tiles);
}

void TileLayerRenderer::Draw(DrawContext& context) const {
    const SpriteLibrary* library = context.sprites();
    if (!library) return;
    const SceneObject& o = object();
    const Vec3 position = o.position();
    const Vec3 scale = o.lossyScale();
    for (const Tile& tile : tiles_) {
        // tile.sprite is not range checked, so names and tiles must match each other as passed to
        // SetTiles.
        const int index = ResolveSprite(*library, static_cast<size_t>(tile.sprite));
        TextureRegion region;
        if (!context.SpriteRegion(index, &region)) continue;
        const Image& image = library->Get(index).frame.image;
        Vec2 corners[4];
        Corners(tile, {static_cast<float>(image.width), static_cast<float>(image.height)}, pixelsPerUnit_,
                corners);
        Quad q{};
        for (int i = 0; i < 4; ++i)
            q.p[i] = context.WorldToOutput(position.x + corners[i].x * scale.x, position.y + corners[i].y * scale.y);
        q.u0 = region.u0, q.v0 = region.v0, q.u1 = region.u1, q.v1 = region.v1;
        if (context.Visible(q)) context.AddQuad(region, q, color_);
    }
}

void TileLayerRenderer::Corners(const Tile& tile, Vec2 framePixels, Vec2 pixelsPerUnit, Vec2 out[4]) {
    const float w = framePixels.x / pixelsPerUnit.x, h = framePixels.y / pixelsPerUnit.y;
    const bool diagonal = (tile.flips & kFlipDiagonal) != 0;
    // The drawn box: the frame's width and height, swapped by the diagonal flip.
    const float boxW = diagonal ? h : w, boxH = diagonal ? w : h;
    // The frame's corners in image space (x right, y down): bottom-left, bottom-right, top-right, top-left.
    const Vec2 image[4] = {{0.0f, h}, {w, h}, {w, 0.0f}, {0.0f, 0.0f}};
    // Flipping moves corners and leaves the texture coordinates alone. For a 2 x 1 frame with
    // kFlipDiagonal and kFlipX, the bottom-left corner (0, 1) swaps to (1, 0), mirrors to (0, 0)
    // and lands at the box's top-left, 2 above the origin: a quarter turn clockwise.
    for (int i = 0; i < 4; ++i) {
        Vec2 p = diagonal ? Vec2{image[i].y, image[i].x} : image[i];
        if (tile.flips & kFlipX) p.x = boxW - p.x;
        if (tile.flips & kFlipY) p.y = boxH - p.y;
        out[i] = {tile.origin.x + p.x, tile.origin.y + boxH - p.y};
    }
}

}  // namespace eng
