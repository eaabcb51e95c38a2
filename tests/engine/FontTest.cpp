/*
 * Checks the baked glyph atlas, the measuring and layout of text, UTF-8 decoding and the errors
 * for unusable font files. Most tests ask one shared font for text at heights other than the one
 * it was baked at, so they cover the scaling as well. Layout yields quads that pair a place in the
 * text box with a rectangle in the atlas, and Measure has to agree with the size of that box.
 * Comparisons between glyphs or strings are preferred to fixed pixel widths, with small tolerances
 * for side bearings.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/DataError.h"
#include "engine/render/Font.h"

namespace eng {
namespace {

// Baking takes a few milliseconds; share one font between the tests.
const Font& Sans() {
    // Built on the first call and then kept. If the constructor throws, the static stays
    // uninitialised and the next call tries again, so a missing font fails each test that uses it.
    static const Font font(kDefaultFontPath, 32.0f);
    return font;
}

std::string FixturePath(const std::string& name) {
    return std::string(RUNEDASH_TEST_DIR) + "/engine/fixtures/" + name;
}

TEST(FontTest, AtlasIsWhiteWithCoverageInAlpha) {
    const Image& atlas = Sans().Atlas();
    ASSERT_FALSE(atlas.Empty());
    size_t covered = 0;
    for (int y = 0; y < atlas.height; ++y) {
        for (int x = 0; x < atlas.width; ++x) {
            const Rgba8 p = atlas.GetPixel(x, y);
            ASSERT_EQ(p.r, 255);
            ASSERT_EQ(p.g, 255);
            ASSERT_EQ(p.b, 255);
            // Adds 1 for a pixel with any coverage, however faint.
            covered += p.a > 0;
        }
    }
    EXPECT_GT(covered, 1000u);
    // Together with the lower bound this rules out both a blank atlas and a solid one. With the
    // colour fixed at white, alpha alone tells glyph from background.
    EXPECT_LT(covered, static_cast<size_t>(atlas.width) * static_cast<size_t>(atlas.height));
}

TEST(FontTest, NarrowGlyphsMeasureNarrowerAndSizeScalesWithHeight) {
    const Font& font = Sans();
    EXPECT_LT(font.Measure("ii", 20).x * 2.0f, font.Measure("WW", 20).x);
    EXPECT_GT(font.Measure("ii", 20).x, 0.0f);
    const Vec2 small = font.Measure("Hello, dungeon!", 20);
    const Vec2 big = font.Measure("Hello, dungeon!", 40);
    // Both heights are scaled from the one bake at 32, so doubling the height has to double the
    // width; metrics rounded to whole pixels at each size would break this.
    EXPECT_NEAR(big.x, small.x * 2.0f, 0.01f);
    EXPECT_NEAR(big.y, small.y * 2.0f, 0.01f);
    EXPECT_FLOAT_EQ(small.y, font.LineHeight(20));
    EXPECT_GE(font.LineHeight(20), 20.0f);
    EXPECT_GT(font.Ascent(20), 10.0f);
    EXPECT_LT(font.Ascent(20), 20.0f);
}

TEST(FontTest, KerningPullsPairsTogether) {
    const Font& font = Sans();
    for (const char* pair : {"AV", "To"}) {
        const std::string text = pair;
        // Each letter measured alone has no neighbour to kern with, so the sum is the unkerned
        // width. The pair has to come out more than half a pixel narrower at height 30.
        const float separate = font.Measure(text.substr(0, 1), 30).x + font.Measure(text.substr(1, 1), 30).x;
        EXPECT_LT(font.Measure(text, 30).x, separate - 0.5f) << pair;
    }
}

TEST(FontTest, MeasureMatchesLayoutExtent) {
    const Font& font = Sans();
    const char* texts[] = {"HELLO", "Score 1234", "Wave\nnext wave", "x", "ÀÉÎÕÜ", "HH  "};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const float height = 24.0f;
        const TextLayout layout = font.Layout(text, height);
        // Exact on purpose: a caller may place text by Measure and draw it by Layout, so the two
        // must not drift apart even by rounding.
        EXPECT_EQ(font.Measure(text, height), layout.size);
        ASSERT_FALSE(layout.quads.empty());
        float right = 0.0f, bottom = 0.0f;
        for (const GlyphQuad& q : layout.quads) {
            EXPECT_GE(q.x, -1.0f);
            EXPECT_GE(q.y, -1.0f);  // accents on capitals may reach a little above the ascent
            right = std::max(right, q.x + q.w);
            bottom = std::max(bottom, q.y + q.h);
            EXPECT_GE(q.srcX, 0);
            EXPECT_GE(q.srcY, 0);
            // A source rectangle outside the atlas would sample pixels that belong to no glyph.
            EXPECT_LE(q.srcX + q.srcW, font.Atlas().width);
            EXPECT_LE(q.srcY + q.srcH, font.Atlas().height);
        }
        // Ink stays within the box, give or take a side bearing.
        EXPECT_LE(right, layout.size.x + 1.0f);
        // No slack here, unlike the right edge: descenders must fit inside the line height.
        EXPECT_LE(bottom, layout.size.y);
    }
    // Trailing capitals end near the advance: the box is not padded.
    const TextLayout hello = font.Layout("HELLO", 24);
    EXPECT_NEAR(hello.quads.back().x + hello.quads.back().w, hello.size.x, 3.0f);
}

TEST(FontTest, LinesSpacesAndOrigin) {
    const Font& font = Sans();
    const float height = 20.0f;
    const TextLayout layout = font.Layout("ab\ncd", height);
    // The line break makes no quad, so indices 0 and 1 are the first line and 2 and 3 the second.
    ASSERT_EQ(layout.quads.size(), 4u);
    EXPECT_EQ(layout.lines, 2);
    EXPECT_FLOAT_EQ(layout.size.y, 2.0f * font.LineHeight(height));
    // y grows downwards: the second line sits one line height below the first; both start at x ~ 0.
    EXPECT_NEAR(layout.quads[2].y - layout.quads[0].y, font.LineHeight(height), 0.01f);
    EXPECT_NEAR(layout.quads[2].x, layout.quads[0].x, 2.0f);
    EXPECT_LT(layout.quads[0].x, 2.0f);
    // The baseline lies at the ascent: the bottom of 'a' is there, within a pixel.
    EXPECT_NEAR(layout.quads[0].y + layout.quads[0].h, font.Ascent(height), 1.0f);

    const TextLayout spaced = font.Layout("a b", height);
    EXPECT_EQ(spaced.quads.size(), 2u);  // the space draws nothing
    // The space has no quad but still advances the pen.
    EXPECT_GT(spaced.size.x, font.Measure("ab", height).x);

    EXPECT_EQ(font.Measure("", height), Vec2{});
    // Empty text has no lines at all, rather than one empty line.
    EXPECT_EQ(font.Layout("", height).lines, 0);
    EXPECT_EQ(font.Measure("abc", 0.0f), Vec2{});
    // A carriage return adds neither width nor a line, so text with Windows line ends measures the
    // same.
    EXPECT_EQ(font.Measure("a\r\nb", height), font.Measure("a\nb", height));
}

TEST(FontTest, UnknownAndMalformedCharactersDrawAsQuestionMark) {
    const Font& font = Sans();
    const TextLayout question = font.Layout("?", 20);
    ASSERT_EQ(question.quads.size(), 1u);
    // The first and last strings are valid UTF-8 for characters that the font lacks, the second
    // and third are broken bytes, and the tab is a control character. Each must give exactly one
    // quad.
    for (const char* text : {"\xe2\x82\xac" /* euro sign */, "\xff", "\xc3", "\t", "\xf0\x9f\x90\x89"}) {
        const TextLayout layout = font.Layout(text, 20);
        ASSERT_EQ(layout.quads.size(), 1u) << text;
        // The quad reports the substitute, not the character asked for, and the matching srcX
        // below shows that it uses the same atlas glyph.
        EXPECT_EQ(layout.quads[0].codepoint, U'?');
        EXPECT_EQ(layout.quads[0].srcX, question.quads[0].srcX);
        EXPECT_EQ(layout.size, question.size);
    }
    EXPECT_TRUE(font.HasGlyph(U'é'));
    EXPECT_FALSE(font.HasGlyph(U'€'));
    const TextLayout accented = font.Layout("é", 20);
    ASSERT_EQ(accented.quads.size(), 1u);
    EXPECT_EQ(accented.quads[0].codepoint, U'é');
    EXPECT_NE(accented.quads[0].srcX, question.quads[0].srcX);
}

TEST(FontTest, LayoutIntoReusesStorage) {
    const Font& font = Sans();
    TextLayout layout;
    font.Layout("first line of text", 20, &layout);
    // Taken after the longer text has grown the vector. The second text needs only 5 quads, so
    // refilling fits the existing capacity; with the longer text second, the storage could move
    // and the pointers differ.
    const GlyphQuad* storage = layout.quads.data();
    font.Layout("short", 20, &layout);
    EXPECT_EQ(layout.quads.size(), 5u);
    EXPECT_EQ(layout.quads.data(), storage);
    EXPECT_EQ(layout.size, font.Measure("short", 20));
}

TEST(FontTest, DecodesUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> expected;
    };
    // Broken input gives one U+FFFD per bad byte and decoding resumes at the next byte, so the 'a'
    // after a cut-off sequence survives. For a valid pair, C3 A9 gives (3 << 6) | 0x29 = 0xE9.
    // Forms that fit the bit pattern are refused too: C0 AF is '/' in two bytes, and F4 90 80 80
    // would be 0x110000. Some literals are split because 'a' is a hex digit and would otherwise
    // join the escape before it.
    const Case cases[] = {
        {"ascii", "Az", {U'A', U'z'}},
        {"two bytes", "\xc3\xa9", {0xe9}},
        {"three bytes", "\xe2\x82\xac", {0x20ac}},
        {"four bytes", "\xf0\x9f\x90\x89", {0x1f409}},
        {"lone continuation",
         "\x80"
         "a",
         {0xfffd, U'a'}},
        {"truncated at end", "a\xe2\x82", {U'a', 0xfffd, 0xfffd}},
        {"interrupted",
         "\xe2"
         "a",
         {0xfffd, U'a'}},
        {"overlong", "\xc0\xaf", {0xfffd, 0xfffd}},
        {"surrogate", "\xed\xa0\x80", {0xfffd, 0xfffd, 0xfffd}},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", {0xfffd, 0xfffd, 0xfffd, 0xfffd}},
        {"invalid lead", "\xf8", {0xfffd}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char32_t> decoded;
        size_t pos = 0;
        // Relies on DecodeUtf8 moving pos forward even on bad input; a call that left it in place
        // would loop forever.
        while (pos < c.bytes.size())
            decoded.push_back(DecodeUtf8(c.bytes, &pos));
        EXPECT_EQ(decoded, c.expected);
    }
}

TEST(FontTest, BadFontFilesAreDataErrors) {
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {"/no/such/font.ttf", "/no/such/font.ttf: cannot open file"},
        {FixturePath("two_frames.sprite"),
         FixturePath("two_frames.sprite") + ": not a TrueType or OpenType font"},
    };
    for (const Case& c : cases) {
        try {
            const Font font(c.path);
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(FontTest, LoadsAnotherFaceAndHeight) {
    // Needs the DejaVu fonts installed at this system path; without the file the constructor
    // throws and the test fails.
    const Font bold("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 16.0f, 1);
    EXPECT_FLOAT_EQ(bold.BakePixelHeight(), 16.0f);
    EXPECT_LT(bold.Atlas().height * bold.Atlas().width, Sans().Atlas().height * Sans().Atlas().width);
    // Both widths are asked for at height 20, so the different bake heights, 16 and 32, do not
    // affect the comparison.
    EXPECT_GT(bold.Measure("Wave", 20).x, Sans().Measure("Wave", 20).x);
}

}  // namespace
}  // namespace eng
