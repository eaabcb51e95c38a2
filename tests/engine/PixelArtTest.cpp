/*
 * Checks how text sprite sheets become images: a palette maps characters to colours, rows of
 * characters become pixels, and pivot and ppu come from the frame, else the sheet, else a default.
 * A fixture file covers loading from disk, and inline text covers defaults, colours and the
 * messages for malformed sheets. Errors arrive as DataError, carrying the file name and the path
 * of the offending value.
 */
#include <gtest/gtest.h>

#include "engine/core/DataError.h"
#include "engine/render/PixelArt.h"

namespace eng {
namespace {

// RUNEDASH_TEST_DIR has to be defined by the build, so that the fixtures are found whatever the
// working directory is.
std::string FixturePath(const std::string& name) {
    return std::string(RUNEDASH_TEST_DIR) + "/engine/fixtures/" + name;
}

constexpr Rgba8 kClear{0, 0, 0, 0};
constexpr Rgba8 kInk{0x1a, 0x1c, 0x2c, 0xff};
constexpr Rgba8 kSkin{0xf4, 0xd3, 0xa0, 0xff};
// The alpha of 0x80 shows whether the loader keeps partial transparency.
constexpr Rgba8 kGreen{0x38, 0xb7, 0x64, 0x80};

TEST(PixelArtTest, LoadsFramesInFileOrderWithExactPixels) {
    const SpriteSheet sheet = LoadSpriteSheet(FixturePath("two_frames.sprite"));
    // Fatal, because the frames are indexed below; the size checks before the pixel reads are
    // fatal for the same reason.
    ASSERT_EQ(sheet.frames.size(), 2u);

    // Frame order follows the file, not the alphabet.
    const SpriteSheet::Frame& first = sheet.frames[0];
    EXPECT_EQ(first.name, "walk_1");
    ASSERT_EQ(first.image.width, 4);
    ASSERT_EQ(first.image.height, 3);
    const Rgba8 expected[3][4] = {
        {kClear, kInk, kInk, kClear},
        {kInk, kSkin, kGreen, kInk},
        {kClear, kInk, kInk, kClear},
    };
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(first.image.GetPixel(x, y), expected[y][x]) << "at " << x << ", " << y;
        }
    }
    // The pivot is in pixels: half of 4 x 3 is (2, 1.5).
    EXPECT_EQ(first.pivot, (Vec2{2.0f, 1.5f}));  // centre by default
    EXPECT_FLOAT_EQ(first.ppu, 8.0f);            // the sheet's ppu
    // Pixels divided by ppu: 4 / 8 = 0.5 and 3 / 8 = 0.375.
    EXPECT_EQ(first.WorldSize(), (Vec2{0.5f, 0.375f}));

    const SpriteSheet::Frame& second = sheet.frames[1];
    EXPECT_EQ(second.name, "walk_0");
    ASSERT_EQ(second.image.width, 2);
    ASSERT_EQ(second.image.height, 2);
    EXPECT_EQ(second.image.GetPixel(0, 0), kGreen);
    EXPECT_EQ(second.image.GetPixel(1, 0), kGreen);
    EXPECT_EQ(second.image.GetPixel(0, 1), kClear);  // ' ' is transparent too
    EXPECT_EQ(second.image.GetPixel(1, 1), kSkin);
    // The centre of a 2 x 2 frame would be (1, 1), so this pivot is the frame's own, as is the ppu
    // of 4 where the sheet has 8.
    EXPECT_EQ(second.pivot, (Vec2{1.0f, 2.0f}));
    EXPECT_FLOAT_EQ(second.ppu, 4.0f);

    // Compares addresses: Find returns a pointer into the sheet's own frames, so it is good only
    // as long as the sheet lives and its frame list is not changed. An unknown name gives null.
    EXPECT_EQ(sheet.Find("walk_0"), &second);
    EXPECT_EQ(sheet.Find("walk_2"), nullptr);
}

TEST(PixelArtTest, SheetDefaultsAndPaletteOverrides) {
    // "." is transparent unless the palette defines it; here it becomes opaque white. No ppu is
    // given, so the default of 16 applies, while the sheet's pivot replaces the centre.
    const SpriteSheet sheet = ParseSpriteSheet(
        R"({"palette": {".": "#ffffff"}, "pivot": [0, 1], "frames": {"a": [".."]}})", "t.sprite");
    ASSERT_EQ(sheet.frames.size(), 1u);
    EXPECT_FLOAT_EQ(sheet.frames[0].ppu, 16.0f);
    EXPECT_EQ(sheet.frames[0].pivot, (Vec2{0.0f, 1.0f}));
    EXPECT_EQ(sheet.frames[0].image.GetPixel(1, 0), (Rgba8{255, 255, 255, 255}));
}

TEST(PixelArtTest, ParsesHexColours) {
    struct Case {
        const char* text;
        bool ok;
        Rgba8 color;
    };
    // Exactly six or eight hex digits after "#", in either case; without the last two, alpha is
    // 255.
    const Case cases[] = {
        {"#000000", true, {0, 0, 0, 255}},
        {"#FfA0c1", true, {0xff, 0xa0, 0xc1, 255}},
        {"#01020304", true, {1, 2, 3, 4}},
        {"#12345", false, {}},
        {"123456", false, {}},
        {"#12345g", false, {}},
        {"#1234567", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        // Filled with a value that no row expects, so a call that reports success without writing
        // the colour is caught. After a failure the content is not checked.
        Rgba8 color{9, 9, 9, 9};
        EXPECT_EQ(ParseHexColor(c.text, &color), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(color, c.color) << c.text;
        }
    }
}

TEST(PixelArtTest, BadInputGivesOneMessageWithFileAndPath) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;  // the whole message after "bad.sprite: "
    };
    const Case cases[] = {
        {"bad JSON", R"({"frames": {"a": ["k"]})", "/: invalid JSON at line 1, column 24: "},
        {"top level not an object", R"([1])", "/: expected an object"},
        {"unknown top-level key", R"({"frame": {}})",
         "/frame: unknown key \"frame\" (expected palette, ppu, pivot, frames)"},
        {"no frames object", R"({"palette": {}})", "/: missing \"frames\""},
        {"no frames", R"({"frames": {}})", "/frames: no frames"},
        {"ragged rows", R"({"palette": {"k": "#000000"}, "frames": {"down_0": ["kkk", "kk.", "k.k", "kk"]}})",
         "/frames/down_0/3: row has 2 characters, expected 3"},
        {"unknown palette character", R"({"palette": {"k": "#000000"}, "frames": {"a": ["k.", "kq"]}})",
         "/frames/a/1: unknown palette character 'q' at x = 1"},
        {"non-ASCII row character", R"({"frames": {"a": ["\u00e9"]}})",
         "/frames/a/0: unknown palette character 0xC3 at x = 0"},
        {"bad colour", R"({"palette": {"k": "#12"}, "frames": {"a": ["k"]}})",
         "/palette/k: bad colour \"#12\", expected \"#rrggbb\" or \"#rrggbbaa\""},
        {"colour not a string", R"({"palette": {"k": 5}, "frames": {"a": ["k"]}})",
         "/palette/k: expected a string"},
        {"long palette key", R"({"palette": {"kk": "#000000"}, "frames": {"a": ["k"]}})",
         "/palette/kk: palette keys must be single ASCII characters, got \"kk\""},
        {"empty frame", R"({"frames": {"idle": []}})", "/frames/idle: frame has no rows"},
        {"empty row", R"({"frames": {"idle": [""]}})", "/frames/idle/0: row is empty"},
        {"row not a string", R"({"frames": {"idle": ["..", 3]}})", "/frames/idle/1: expected a string"},
        {"frame of wrong type", R"({"frames": {"idle": "..."}})",
         "/frames/idle: expected a list of rows or an object with \"rows\""},
        {"duplicate frame name", R"({"frames": {"idle": ["."], "run": ["."], "idle": [".."]}})",
         "/frames/idle: \"idle\" appears twice"},
        {"duplicate palette key", R"({"palette": {"k": "#000000", "k": "#ffffff"}, "frames": {"a": ["k"]}})",
         "/palette/k: \"k\" appears twice"},
        {"frame object without rows", R"({"frames": {"idle": {"pivot": [0, 0]}}})",
         "/frames/idle: missing \"rows\""},
        {"ragged rows in frame object", R"({"frames": {"idle": {"rows": ["..", "."]}}})",
         "/frames/idle/rows/1: row has 1 characters, expected 2"},
        {"unknown frame key", R"({"frames": {"idle": {"rows": ["."], "pivott": [0, 0]}}})",
         "/frames/idle/pivott: unknown key \"pivott\" (expected rows, pivot, ppu)"},
        {"pivot of one number", R"({"pivot": [1], "frames": {"a": ["."]}})", "/pivot: expected [x, y]"},
        {"pivot not numbers", R"({"frames": {"a": {"rows": ["."], "pivot": [0, "x"]}}})",
         "/frames/a/pivot/1: expected a number"},
        {"zero ppu", R"({"ppu": 0, "frames": {"a": ["."]}})", "/ppu: ppu must be greater than 0"},
        {"negative ppu", R"({"frames": {"a": {"rows": ["."], "ppu": -2}}})",
         "/frames/a/ppu: number -2 is outside 0 to 4096"},
        {"slash in frame name", R"({"frames": {"a/b": ["x"]}})",
         "/frames/a~1b/0: unknown palette character 'x' at x = 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)ParseSpriteSheet(c.text, "bad.sprite");
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            const std::string what = e.what();
            const std::string expected = std::string("bad.sprite: ") + c.message;
            // The one row compared by its beginning only, as the rest is the JSON parser's
            // wording. The text is 23 characters long and lacks its last brace, so the error is at
            // column 24.
            if (std::string(c.name) == "bad JSON") {
                EXPECT_EQ(what.rfind(expected, 0), 0u) << what;
                EXPECT_NE(what.find("line 1"), std::string::npos) << what;
            } else {
                EXPECT_EQ(what, expected);
            }
        }
    }
}

// A missing file raises the same exception type as bad content, so one handler is enough for a
// caller.
TEST(PixelArtTest, MissingFileIsADataError) {
    try {
        (void)LoadSpriteSheet(FixturePath("no_such.sprite"));
        ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()), FixturePath("no_such.sprite") + ": cannot open file");
    }
}

}  // namespace
}  // namespace eng
