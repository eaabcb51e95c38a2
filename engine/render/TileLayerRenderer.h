#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderable.h"
#include "engine/render/SpriteLibrary.h"

namespace eng {

// One tile layer of a room (or one tile object): every tile of the layer drawn as one renderable, in one
// batch, instead of one scene object per tile. The tiles are laid out once when the room is built; a frame
// only maps their corners through the camera and steps the animations, so drawing allocates nothing.
//
// The layer sorts among the other renderables by its sortingLayer / sortingOrder and its object's height;
// within the layer the tiles are drawn in the order given (rows top to bottom, so lower tiles are in front).
// It follows its object's position, rotation and scale.
//
// Built by rooms (RoomBuilder), not by scene data; it has the sorting settings only.
class TileLayerRenderer final : public Renderable {
  public:
    // Flip flags of a tile, as the map editor sets them: the diagonal flip (x and y swapped) applies first.
    enum Flip : uint8_t { kFlipX = 1, kFlipY = 2, kFlipDiagonal = 4 };
    // A rectangle on a tile's picture, in image space: x right and y down from its top-left corner, in any
    // unit. A point is a rectangle of no size.
    struct PictureRect {
        float x = 0, y = 0, width = 0, height = 0;
    };
    // The box of a picture `size` across once flipped: its sides swapped by the diagonal flip.
    [[nodiscard]] static Vec2 FlippedSize(uint8_t flips, Vec2 size) {
        return (flips & kFlipDiagonal) ? Vec2{size.y, size.x} : size;
    }
    // Where `flips` put rectangle `r` of a picture `size` across, within the flipped box: the diagonal flip
    // swaps x and y, then the horizontal and vertical flips mirror. The one reading of the flags, for the
    // drawn frame's corners and the tile's collision rectangles alike, so that the two always agree.
    [[nodiscard]] static PictureRect FlipInTile(uint8_t flips, PictureRect r, Vec2 size) {
        const Vec2 box = FlippedSize(flips, size);
        if (flips & kFlipDiagonal) r = {r.y, r.x, r.height, r.width};
        if (flips & kFlipX) r.x = box.x - r.x - r.width;
        if (flips & kFlipY) r.y = box.y - r.y - r.height;
        return r;
    }
    struct Tile {
        Vec2 origin;     // bottom-left corner of the tile's cell, relative to the object, in local units
        int sprite = 0;  // index into the layer's sprite names
        uint8_t flips = 0;
        int animation = -1;  // index into the layer's animations, which then choose the sprite; -1 for none
    };
    // A looping animation of sprites (the layer's sprite indices), each shown for its time, on the world's
    // clock: every tile with the same animation shows the same frame.
    struct Animation {
        std::vector<int> sprites;
        std::vector<float> seconds;  // > 0 each, as many as sprites
    };

    // Where the corners of a sprite frame `framePixels` in size go for `tile`, relative to the object: the
    // frame's bottom-left, bottom-right, top-right and top-left corners, in that order. The frame stands on
    // the cell's bottom-left corner, `pixelsPerUnit` pixels to a unit, flipped as the tile says.
    static void Corners(const Tile& tile, Vec2 framePixels, Vec2 pixelsPerUnit, Vec2 out[4]);
    // The frame of `animation` shown `time` seconds into its loop: an index into its sprites.
    static size_t FrameAt(const Animation& animation, double time);

    // Pixels of a sprite frame per local unit (the map's tile size); 16 by default.
    [[nodiscard]] Vec2 pixelsPerUnit() const { return pixelsPerUnit_; }
    void SetPixelsPerUnit(Vec2 ppu) { pixelsPerUnit_ = ppu; }

    // The layer's tiles, the sprite frames they use ("file/frame" names) and their animations.
    void SetTiles(std::vector<std::string> sprites, std::vector<Tile> tiles,
                  std::vector<Animation> animations = {});
    [[nodiscard]] const std::vector<Tile>& tiles() const { return tiles_; }
    [[nodiscard]] const std::vector<Animation>& animations() const { return animations_; }
    [[nodiscard]] size_t spriteCount() const { return sprites_.size(); }
    [[nodiscard]] const std::string& spriteName(size_t i) const { return sprites_[i].name(); }
    // The library index of sprite `i` (see SpriteLibrary::Find), cached; -1 when unknown.
    [[nodiscard]] int ResolveSprite(const SpriteLibrary& library, size_t i) const {
        return sprites_[i].Find(library);
    }

    void Draw(DrawContext& context) const override;

    // Tint of the whole layer (the layer's opacity and tint colour in the editor).
    [[nodiscard]] Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }

  private:
    std::vector<SpriteName> sprites_;
    std::vector<Tile> tiles_;
    std::vector<Animation> animations_;
    mutable std::vector<int> shown_;  // the sprite each animation shows this frame
    Color color_;
    Vec2 pixelsPerUnit_{16.0f, 16.0f};
};

}  // namespace eng
