#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace eng {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Decodes the UTF-8 code point starting at byte *pos of `text` and moves *pos past it. A malformed or
// truncated sequence (including overlong forms and surrogates) yields U+FFFD and skips one byte. *pos must be
// below text.size().
char32_t DecodeUtf8(std::string_view text, size_t* pos);

// One glyph of laid-out text: where its coverage lies in the atlas and where to draw it.
struct GlyphQuad {
    // Source rectangle in the atlas, in atlas pixels.
    int srcX = 0;
    int srcY = 0;
    int srcW = 0;
    int srcH = 0;
    // Destination rectangle in pixels relative to the text origin: the top-left corner of the first line, x
    // to the right and y DOWN (screen layout). A renderer with y up flips it.
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    char32_t codepoint = 0;  // the glyph drawn ('?' for characters the font has no glyph baked for)
};

struct TextLayout {
    std::vector<GlyphQuad> quads;  // blank glyphs such as spaces advance the pen but add no quad
    // The text box: width of the widest line (sum of advances and kerning), height = lines * LineHeight.
    Vec2 size;
    int lines = 0;  // '\n' starts a new line; empty text has none
};

// A TrueType font baked once into an alpha atlas (ASCII 32..126 and the Latin-1 letters U+00C0..U+00FF),
// oversampled so it stays crisp when drawn scaled and at fractional positions. Text can then be measured and
// laid out at any pixel height; the atlas is baked at `bakePixelHeight`, so heights up to about twice that
// look sharp.
class Font {
  public:
    // Loads and bakes the font at `path`. Throws DataError naming the file when it cannot be read, is not a
    // TrueType/OpenType font, or lacks a glyph for '?'. bakePixelHeight is clamped to 8..256 pixels and
    // oversample (per axis) to 1..4.
    explicit Font(const std::string& path = kDefaultFontPath, float bakePixelHeight = 48.0f,
                  int oversample = 2);

    // White RGB with alpha = coverage, to be made into a texture and tinted by the text colour.
    [[nodiscard]] const Image& Atlas() const { return atlas_; }
    [[nodiscard]] float BakePixelHeight() const { return bakeHeight_; }

    // Vertical metrics at a text height of `pixelHeight` (ascent minus descent), in pixels.
    [[nodiscard]] float Ascent(float pixelHeight) const { return ascent_ * pixelHeight; }
    [[nodiscard]] float LineHeight(float pixelHeight) const { return lineHeight_ * pixelHeight; }

    // Whether a glyph for the code point was baked (others are drawn as '?').
    [[nodiscard]] bool HasGlyph(char32_t codepoint) const { return GlyphIndex(codepoint) >= 0; }

    // The size of Layout(text, pixelHeight) without building the quads. UTF-8 text; pixelHeight > 0, else (0,
    // 0).
    [[nodiscard]] Vec2 Measure(std::string_view text, float pixelHeight) const;
    [[nodiscard]] TextLayout Layout(std::string_view text, float pixelHeight) const;
    // Lays out into `out`, reusing its storage (no allocation once it has grown large enough).
    void Layout(std::string_view text, float pixelHeight, TextLayout* out) const;

  private:
    struct Glyph {
        char32_t codepoint = 0;
        bool present = false;                     // the font has a glyph for the code point
        uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // atlas rectangle
        // Offsets of the quad from the pen on the baseline and the advance, in units of the text height.
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f, advance = 0.0f;
    };

    [[nodiscard]] int GlyphIndex(char32_t codepoint) const;
    Vec2 Run(std::string_view text, float pixelHeight, TextLayout* out) const;

    Image atlas_;
    float bakeHeight_ = 0.0f;
    float ascent_ = 0.0f;      // per pixel of text height
    float lineHeight_ = 0.0f;  // per pixel of text height
    std::vector<Glyph> glyphs_;
    std::vector<float> kerning_;  // glyphs_.size() squared, [left * size + right], per pixel of text height
    int fallback_ = 0;            // index of '?'
};

}  // namespace eng
