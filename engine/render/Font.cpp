/*
 * Bakes a font file into one alpha atlas plus tables of glyph offsets, advances and kerning, then
 * measures and lays out UTF-8 text from them. The constructor does all the file and rasteriser
 * work; later calls only read the tables. Packed cells, glyphs_ and the rows and columns of
 * kerning_ share one index, the position of a character across kRanges in order. Measure and both
 * Layout forms go through Run, so a measured size always equals the laid-out one. Metrics are
 * stored for a text height of 1 and multiplied by the requested height.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DataError.h"
#include "engine/data/JsonReader.h"

// The packer and the rasteriser stay private to this file, so no other library can clash with them.
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace eng {

namespace {

// A half-open run of code points, from `first` up to but excluding first + count. The two ranges
// hold 95 and 64 characters, 159 in all.
struct CodepointRange {
    char32_t first;
    int count;
};

// Printable ASCII and the Latin-1 letters (À..ÿ).
constexpr CodepointRange kRanges[] = {{0x20, 0x7f - 0x20}, {0xc0, 0x100 - 0xc0}};

// The largest atlas side tried before the font is refused.
constexpr int kMaxAtlasSide = 4096;

// Reads a big-endian value. The casts to uint8_t stop bytes above 0x7f from being sign-extended;
// the caller must make sure that at + 3 is inside the data.
uint32_t ReadU32(const std::string& data, size_t at) {
    return (uint32_t{static_cast<uint8_t>(data[at])} << 24) |
           (uint32_t{static_cast<uint8_t>(data[at + 1])} << 16) |
           (uint32_t{static_cast<uint8_t>(data[at + 2])} << 8) | uint32_t{static_cast<uint8_t>(data[at + 3])};
}

// The rasteriser trusts the offsets inside the file, so check that the table directory and every table lie
// within the data before handing it over.
bool LooksLikeFont(const std::string& data) {
    if (data.size() < 12) return false;
    const uint32_t tag = ReadU32(data, 0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4f54544fu /* OTTO */) return false;
    // The table count is at bytes 4 and 5, and the 16-byte table records follow the 12-byte
    // header.
    const size_t tables = (static_cast<uint8_t>(data[4]) << 8) | static_cast<uint8_t>(data[5]);
    if (tables == 0 || 12 + tables * 16 > data.size()) return false;
    for (size_t i = 0; i < tables; ++i) {
        // Held in 64 bits so that the sum of two large 32-bit values cannot wrap around and pass
        // the check.
        const uint64_t offset = ReadU32(data, 12 + i * 16 + 8);
        const uint64_t length = ReadU32(data, 12 + i * 16 + 12);
        if (offset + length > data.size()) return false;
    }
    return true;
}

}  // namespace

// *pos moves one byte before any check, so each failure return skips exactly one byte, and only
// full success moves it further. For bytes C3 A9 the lead gives 3, and (3 << 6) | 0x29 is 0xE9.
char32_t DecodeUtf8(std::string_view text, size_t* pos) {
    constexpr char32_t kReplacement = 0xfffd;
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const size_t start = *pos;
    const uint8_t lead = byte(start);
    *pos = start + 1;
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xe0) == 0xc0) {
        extra = 1, cp = lead & 0x1f, minimum = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        extra = 2, cp = lead & 0x0f, minimum = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return kReplacement;
    }
    // The last continuation byte is at start + extra, which must be inside the text before the
    // loop reads it.
    if (start + static_cast<size_t>(extra) >= text.size()) return kReplacement;
    for (int i = 1; i <= extra; ++i) {
        const uint8_t next = byte(start + i);
        if ((next & 0xc0) != 0x80) return kReplacement;
        cp = (cp << 6) | (next & 0x3f);
    }
    // `minimum` is the smallest value that needs this many bytes, so overlong forms fail: C0 80
    // decodes to 0, below 0x80.
    if (cp < minimum || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return kReplacement;
    *pos = start + 1 + extra;
    return cp;
}

Font::Font(const std::string& path, float bakePixelHeight, int oversample) {
    bakeHeight_ = std::clamp(bakePixelHeight, 8.0f, 256.0f);
    oversample = std::clamp(oversample, 1, 4);

    // stbtt_fontinfo keeps pointing into these bytes instead of copying them, so `data` must live
    // until the kerning lookups are done.
    const std::string data = ReadTextFile(path);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    stbtt_fontinfo info;
    if (!LooksLikeFont(data) || !stbtt_InitFont(&info, bytes, 0)) {
        throw DataError(path + ": not a TrueType or OpenType font");
    }

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    if (ascent - descent <= 0) throw DataError(path + ": font has no usable vertical metrics");
    // Converts font units to fractions of the text height. Descent is normally negative: ascent
    // 1900 and descent -500 give a height of 2400 and an ascent_ of about 0.79.
    const float perUnit = 1.0f / static_cast<float>(ascent - descent);
    ascent_ = static_cast<float>(ascent) * perUnit;
    lineHeight_ = static_cast<float>(ascent - descent + lineGap) * perUnit;

    int total = 0;
    for (const CodepointRange& range : kRanges)
        total += range.count;
    std::vector<stbtt_packedchar> packed(static_cast<size_t>(total));
    std::vector<uint8_t> alpha;
    // Doubled before each attempt, so the sides tried are 256, 512, 1024, 2048 and 4096.
    int side = 128;
    bool fitted = false;
    while (!fitted && side < kMaxAtlasSide) {
        side *= 2;
        // Clears whatever a failed smaller attempt left behind, besides resizing.
        alpha.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        stbtt_pack_context pack;
        // One pixel of padding keeps filtered sampling from picking up a neighbouring glyph.
        if (!stbtt_PackBegin(&pack, alpha.data(), side, side, 0, 1, nullptr)) {
            throw DataError(path + ": cannot start packing the glyph atlas");
        }
        stbtt_PackSetOversampling(&pack, static_cast<unsigned>(oversample),
                                  static_cast<unsigned>(oversample));
        // Without this, characters the font lacks would be baked as its "missing character" box
        // and take up atlas space.
        stbtt_PackSetSkipMissingCodepoints(&pack, 1);
        std::vector<stbtt_pack_range> ranges;
        int base = 0;
        for (const CodepointRange& range : kRanges) {
            stbtt_pack_range r{};
            r.font_size = bakeHeight_;
            r.first_unicode_codepoint_in_range = static_cast<int>(range.first);
            r.num_chars = range.count;
            // Each range writes its cells after those of the ranges before it, which gives the
            // shared index across kRanges.
            r.chardata_for_range = packed.data() + base;
            ranges.push_back(r);
            base += range.count;
        }
        fitted = stbtt_PackFontRanges(&pack, bytes, 0, ranges.data(), static_cast<int>(ranges.size())) != 0;
        stbtt_PackEnd(&pack);
    }
    if (!fitted) throw DataError(path + ": glyphs do not fit a " + std::to_string(kMaxAtlasSide) + " atlas");

    std::vector<int> fontGlyph;
    for (const CodepointRange& range : kRanges) {
        for (int i = 0; i < range.count; ++i) {
            const char32_t cp = range.first + static_cast<char32_t>(i);
            // glyphs_.size() is the index of the glyph about to be appended, so it also picks the
            // matching packed cell.
            const stbtt_packedchar& p = packed[glyphs_.size()];
            Glyph g;
            g.codepoint = cp;
            const int id = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
            // Glyph index 0 is the font's "missing character" glyph.
            g.present = id != 0;
            if (g.present) {
                // Blank glyphs (space) still get a padded cell from the packer; they only advance the pen.
                if (!stbtt_IsGlyphEmpty(&info, id)) g.x0 = p.x0, g.y0 = p.y0, g.x1 = p.x1, g.y1 = p.y1;
                // Quad offsets are in unsampled pixels, while the atlas rectangle is enlarged by
                // oversampling: at 2x, a cell 40 pixels wide is drawn about 20 wide at the bake
                // height. The drawn size must therefore come from these offsets, not from the
                // rectangle.
                g.left = p.xoff / bakeHeight_;
                g.top = p.yoff / bakeHeight_;
                g.right = p.xoff2 / bakeHeight_;
                g.bottom = p.yoff2 / bakeHeight_;
                g.advance = p.xadvance / bakeHeight_;
            }
            glyphs_.push_back(g);
            fontGlyph.push_back(id);
        }
    }
    // Run substitutes fallback_ without checking it, so a font without '?' has to be refused here.
    const int question = GlyphIndex(U'?');
    if (question < 0) throw DataError(path + ": font has no glyph for '?'");
    fallback_ = question;

    const size_t n = glyphs_.size();
    // A full table trades memory (159 * 159 = 25281 floats) for a plain array lookup per character
    // pair. Pairs with a missing glyph stay 0.
    kerning_.assign(n * n, 0.0f);
    for (size_t a = 0; a < n; ++a) {
        if (!glyphs_[a].present) continue;
        for (size_t b = 0; b < n; ++b) {
            if (!glyphs_[b].present) continue;
            const int kern = stbtt_GetGlyphKernAdvance(&info, fontGlyph[a], fontGlyph[b]);
            kerning_[a * n + b] = static_cast<float>(kern) * perUnit;
        }
    }

    // Keep only the rows of the atlas that hold glyphs.
    int usedHeight = 1;
    for (const Glyph& g : glyphs_)
        usedHeight = std::max(usedHeight, static_cast<int>(g.y1) + 1);
    atlas_ = Image(side, std::min(usedHeight, side), {255, 255, 255, 0});
    // A straight copy works because only bottom rows were cut: the atlas is still `side` pixels
    // wide, so pixel i is the same in both buffers.
    for (size_t i = 0; i < static_cast<size_t>(atlas_.width) * static_cast<size_t>(atlas_.height); ++i) {
        atlas_.rgba[i * 4 + 3] = alpha[i];
    }
}

// Returns -1 both outside the ranges and for characters the font lacks. U+00C1 is the second entry
// of the second range, so its index is 95 + 1 = 96.
int Font::GlyphIndex(char32_t codepoint) const {
    int base = 0;
    for (const CodepointRange& range : kRanges) {
        if (codepoint >= range.first && codepoint < range.first + static_cast<char32_t>(range.count)) {
            const int index = base + static_cast<int>(codepoint - range.first);
            return glyphs_[static_cast<size_t>(index)].present ? index : -1;
        }
        base += range.count;
    }
    return -1;
}

// Walks the text with a pen, adding quads only when `out` is given. The result is reset before the
// early return, so a reused layout never keeps old text; clear() keeps the vector's capacity.
Vec2 Font::Run(std::string_view text, float pixelHeight, TextLayout* out) const {
    if (out) {
        out->quads.clear();
        out->size = {};
        out->lines = 0;
    }
    if (!(pixelHeight > 0.0f) || text.empty()) return {};
    const size_t n = glyphs_.size();
    const float lineHeight = lineHeight_ * pixelHeight;
    const float baseline = ascent_ * pixelHeight;
    float penX = 0.0f;
    float width = 0.0f;
    int line = 0;
    int previous = -1;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = DecodeUtf8(text, &pos);
        if (cp == U'\n') {
            width = std::max(width, penX);
            penX = 0.0f;
            ++line;
            // Forgetting the previous glyph prevents kerning across a line break.
            previous = -1;
            continue;
        }
        if (cp == U'\r') continue;
        int index = GlyphIndex(cp);
        if (index < 0) index = fallback_;
        if (previous >= 0) {
            // Kerning moves the pen before the quad is placed, so it shifts this glyph and
            // everything after it on the line.
            penX += kerning_[static_cast<size_t>(previous) * n + static_cast<size_t>(index)] * pixelHeight;
        }
        const Glyph& g = glyphs_[static_cast<size_t>(index)];
        if (out && g.x1 > g.x0 && g.y1 > g.y0) {
            GlyphQuad quad;
            quad.srcX = g.x0;
            quad.srcY = g.y0;
            quad.srcW = g.x1 - g.x0;
            quad.srcH = g.y1 - g.y0;
            quad.x = penX + g.left * pixelHeight;
            // g.top is relative to the baseline with y down, so it is negative for the part of a
            // glyph above the baseline.
            quad.y = static_cast<float>(line) * lineHeight + baseline + g.top * pixelHeight;
            quad.w = (g.right - g.left) * pixelHeight;
            quad.h = (g.bottom - g.top) * pixelHeight;
            quad.codepoint = g.codepoint;
            out->quads.push_back(quad);
        }
        penX += g.advance * pixelHeight;
        previous = index;
    }
    // The last line has no '\n' to record its width, so it is counted here.
    width = std::max(width, penX);
    const Vec2 size{width, static_cast<float>(line + 1) * lineHeight};
    if (out) {
        out->size = size;
        out->lines = line + 1;
    }
    return size;
}

Vec2 Font::Measure(std::string_view text, float pixelHeight) const {
    return Run(text, pixelHeight, nullptr);
}

TextLayout Font::Layout(std::string_view text, float pixelHeight) const {
    TextLayout layout;
    Run(text, pixelHeight, &layout);
    return layout;
}

void Font::Layout(std::string_view text, float pixelHeight, TextLayout* out) const {
    Run(text, pixelHeight, out);
}

}  // namespace eng
