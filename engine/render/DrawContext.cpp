/*
 * Turns requests for sprites, screen rectangles and text into quads in output pixels and hands
 * them to the renderer, whose textures, font and scratch layout it borrows. Rectangles and glyphs
 * pass through ScreenToOutput, which flips y, and then AddQuad, which looks up the texture and
 * submits the quad. DrawText walks the block's lines once to count them, since vertical placement
 * needs the total height, and once more per pass to place glyphs. These walks must break lines
 * identically, so they share one helper and one wrap width.
 */
#include "engine/render/DrawContext.h"

#include <algorithm>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"

namespace eng {

namespace {

// Calls fn(line) for every line of `text`: its '\n'-separated lines, each broken at spaces so that it fits
// `width` pixels when width > 0 (a word wider than that gets a line of its own).
template <class F>
void ForEachLine(const Font& font, std::string_view text, float pixelHeight, float width, F&& fn) {
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        // The last line runs to the end of the text even when it is empty: "a\n" gives two lines,
        // "a" and an empty one, so a trailing newline adds height.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view paragraph = text.substr(start, end - start);
        if (width <= 0.0f) {
            fn(paragraph);
        } else {
            size_t lineStart = 0;
            while (true) {
                size_t lineEnd = lineStart;
                size_t pos = lineStart;
                bool any = false;
                while (pos < paragraph.size()) {
                    size_t wordEnd = paragraph.find(' ', pos);
                    if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
                    const std::string_view candidate = paragraph.substr(lineStart, wordEnd - lineStart);
                    // The first word is accepted whatever its width; otherwise a word wider than
                    // the box would never advance pos and the loop would not end. If only five
                    // characters fit, "aa bb cc" accepts "aa bb" and breaks before "cc".
                    if (any && font.Measure(candidate, pixelHeight).x > width) break;
                    // lineEnd stays before the spaces while pos moves past them, so spaces at a
                    // break belong to neither line and do not upset centring or right alignment.
                    lineEnd = wordEnd;
                    any = true;
                    pos = wordEnd;
                    while (pos < paragraph.size() && paragraph[pos] == ' ')
                        ++pos;
                }
                fn(paragraph.substr(lineStart, lineEnd - lineStart));
                if (pos >= paragraph.size()) break;
                lineStart = pos;
            }
        }
        if (end == text.size()) break;
        start = end + 1;
    }
}

}  // namespace

const SpriteLibrary* DrawContext::sprites() const {
    return renderer_.library_;
}

bool DrawContext::SpriteRegion(int index, TextureRegion* out) const {
    // On failure out is left untouched, so a caller can preset a fallback, as
    // ParticleRenderer::Draw does with the white region.
    if (!renderer_.library_ || index < 0 || static_cast<size_t>(index) >= renderer_.entries_.size()) {
        return false;
    }
    const TextureRegion& entry = renderer_.entries_[static_cast<size_t>(index)];
    if (entry.texture < 0) return false;
    *out = entry;
    return true;
}

TextureRegion DrawContext::WhiteRegion() const {
    return renderer_.white_;
}

void DrawContext::AddQuad(const TextureRegion& region, const Quad& quad, Color color) {
    // A region whose texture cannot be looked up drops the quad silently.
    if (SDL_Texture* texture = renderer_.Texture(region.texture)) renderer_.AddQuad(texture, quad, color);
}

void DrawContext::AddScreenRect(const TextureRegion& region, Vec2 min, Vec2 max, Color color) {
    // Corners follow the order Quad requires. With a 540x960 screen on a 1080x1920 output, the
    // screen point (10, 20) becomes (20, 1880).
    Quad q{{ScreenToOutput(min), ScreenToOutput({max.x, min.y}), ScreenToOutput(max),
            ScreenToOutput({min.x, max.y})},
           region.u0,
           region.v0,
           region.u1,
           region.v1};
    AddQuad(region, q, color);
}

const Font& DrawContext::font() const {
    return renderer_.font_;
}

void DrawContext::DrawText(const TextBlock& block) {
    const float pixelHeight = block.pixelHeight;
    // Written as a negated comparison so that a NaN height is rejected too.
    if (!(pixelHeight > 0.0f) || block.text.empty()) return;
    const Font& font = renderer_.font_;
    TextLayout& layout = renderer_.layout_;
    // Zero means no wrapping to ForEachLine, so a wrapped box of no width is raised to 1 pixel and
    // still breaks at spaces.
    const float wrapWidth = block.wrap ? std::max(block.boxMax.x - block.boxMin.x, 1.0f) : 0.0f;
    const float lineHeight = font.LineHeight(pixelHeight);
    int lines = 0;
    ForEachLine(font, block.text, pixelHeight, wrapWidth, [&lines](std::string_view) { ++lines; });
    const float blockHeight = lineHeight * static_cast<float>(lines);
    const float centerX = (block.boxMin.x + block.boxMax.x) * 0.5f;
    float top = block.boxMax.y;
    // Layout y points up, so top is the upper edge of the first line. For a box from 0 to 100 and
    // two lines of 20, the middle row starts at 50 + 20 = 70 and the bottom row at 40.
    if (block.row == 1) top = (block.boxMin.y + block.boxMax.y) * 0.5f + blockHeight * 0.5f;
    if (block.row == 2) top = block.boxMin.y + blockHeight;
    const float texW = static_cast<float>(font.Atlas().width);
    const float texH = renderer_.fontHeight_;
    const TextureRegion fontRegion{Renderer::kFontTexture};
    const auto toOutput = [&](float x, float y) {
        return ScreenToOutput({block.offset.x + block.scale.x * x, block.offset.y + block.scale.y * y});
    };

    const auto drawPass = [&](Vec2 shift, Color color) {
        float lineTop = top;
        ForEachLine(font, block.text, pixelHeight, wrapWidth, [&](std::string_view line) {
            // The layout is the renderer's shared buffer and each line overwrites it, so a line's
            // quads must be added before the next is laid out.
            font.Layout(line, pixelHeight, &layout);
            float x = block.boxMin.x;
            if (block.column == 1) x = centerX - layout.size.x * 0.5f;
            if (block.column == 2) x = block.boxMax.x - layout.size.x;
            for (const GlyphQuad& g : layout.quads) {
                const float gx0 = x + g.x + shift.x, gx1 = gx0 + g.w;
                // Glyph y counts down from the top of the line: with lineTop 70, y 5 and height
                // 10, the glyph spans 55 to 65.
                const float gy1 = lineTop - g.y + shift.y, gy0 = gy1 - g.h;
                Quad q{{toOutput(gx0, gy0), toOutput(gx1, gy0), toOutput(gx1, gy1), toOutput(gx0, gy1)},
                       static_cast<float>(g.srcX) / texW,
                       static_cast<float>(g.srcY) / texH,
                       static_cast<float>(g.srcX + g.srcW) / texW,
                       static_cast<float>(g.srcY + g.srcH) / texH};
                AddQuad(fontRegion, q, color);
            }
            lineTop -= lineHeight;
        });
    };
    // The shadow goes first so the text covers it. Its shift is applied before the block's scale,
    // so it grows with the text.
    if (block.shadowColor.a > 0.0f) drawPass(block.shadowOffset, block.shadowColor);
    drawPass({0.0f, 0.0f}, block.color);
}

}  // namespace eng
