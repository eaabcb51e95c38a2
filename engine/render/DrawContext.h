#pragma once

#include <algorithm>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {

class Font;
class Renderer;
class SpriteLibrary;

// A rectangle of one of the renderer's textures: a sprite frame in the atlas, the solid white texel, the
// font. Texture coordinates are fractions of the texture, v down.
struct TextureRegion {
    int texture = -1;
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
};

// Four corners in output pixels (y down): bottom-left, bottom-right, top-right and top-left of the source
// rectangle, with its texture coordinates.
struct Quad {
    Vec2 p[4];
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
};

// Lines ('\n') of text laid out inside a box, each line aligned on its own. The box and the offsets are in a
// layout space that `offset + scale * point` takes to screen pixels (a widget's frame).
struct TextBlock {
    std::string_view text;
    Vec2 boxMin, boxMax;
    float pixelHeight = 32.0f;
    int column = 1;     // 0 left, 1 centre, 2 right
    int row = 1;        // 0 top, 1 middle, 2 bottom
    bool wrap = false;  // break lines at spaces to fit the box's width
    Color color;
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.0f};  // drawn first, shifted by shadowOffset; transparent = none
    Vec2 shadowOffset;
    Vec2 offset;
    Vec2 scale{1.0f, 1.0f};
};

// What a Drawable draws with: the renderer's textures, its coordinate conversions for the current pass and
// quads, batched per texture. Only valid inside Drawable::Draw. Allocates nothing once the renderer's buffers
// have grown.
class DrawContext {
  public:
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    // The frame's sprites (the world's services().sprites), or nullptr.
    [[nodiscard]] const SpriteLibrary* sprites() const;
    // The atlas region of the sprite at `index` of sprites(); false when it has no pixels to draw.
    bool SpriteRegion(int index, TextureRegion* out) const;
    // A solid white region: tinted by the quad's colour it fills with that colour.
    [[nodiscard]] TextureRegion WhiteRegion() const;

    // World point to output pixels through the main camera (the World pass only).
    [[nodiscard]] Vec2 WorldToOutput(float x, float y) const {
        return ScreenToOutput(
            {(x - eye_.x) * ppu_ + screen_.x * 0.5f, (y - eye_.y) * ppu_ + screen_.y * 0.5f});
    }
    // Screen pixel (y up, Input's coordinates) to output pixels.
    [[nodiscard]] Vec2 ScreenToOutput(Vec2 screen) const {
        return {screen.x * output_.x / screen_.x, output_.y - screen.y * output_.y / screen_.y};
    }
    // The screen the world is laid out for (Input's screen size), in pixels.
    [[nodiscard]] Vec2 screenSize() const { return screen_; }
    // Whether any of the quad's bounding box lies on the output.
    [[nodiscard]] bool Visible(const Quad& quad) const {
        float minX = quad.p[0].x, maxX = quad.p[0].x, minY = quad.p[0].y, maxY = quad.p[0].y;
        for (const Vec2& p : quad.p) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        return maxX >= 0.0f && minX <= output_.x && maxY >= 0.0f && minY <= output_.y;
    }

    // Adds a quad of `region`'s texture (the quad's own texture coordinates), tinted by `color`.
    void AddQuad(const TextureRegion& region, const Quad& quad, Color color);
    // A screen-space rectangle (y up) filled with `region`, tinted.
    void AddScreenRect(const TextureRegion& region, Vec2 min, Vec2 max, Color color);

    [[nodiscard]] const Font& font() const;
    // Draws a block of text with the renderer's font.
    void DrawText(const TextBlock& block);

  private:
    friend class Renderer;
    explicit DrawContext(Renderer& renderer) : renderer_(renderer) {}

    Renderer& renderer_;
    Vec2 eye_;          // World pass: the camera position, snapped to output pixels
    float ppu_ = 1.0f;  // World pass: screen pixels per world unit
    // The frame's output and screen sizes (the renderer's, copied when a frame starts: the conversions
    // above run for every corner of every quad).
    Vec2 output_;
    Vec2 screen_;
};

}  // namespace eng
