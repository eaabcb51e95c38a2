/*
 * Checks how an image lays out its pixels and how they travel to a PNG file and back. Written
 * files go to the test temp folder and are compared at byte level, through stb_image and through
 * ReadPng. Bad input for the reader and the writer runs through tables that pair each path with a
 * piece of the expected error text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/render/Image.h"
#include "tests/support/StbImage.h"

namespace eng {
namespace {

// Binary mode keeps line-end bytes as they are in the file; a file that cannot be opened gives an
// empty vector.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Needs four bytes from `at` on. Each byte is widened before its shift, since a promoted int would
// overflow at 0x80 << 24; bytes 0, 0, 0, 5 give 5.
uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

TEST(ImageTest, ConstructsFilledAndAccessesPixels) {
    Image image(3, 2, {10, 20, 30, 40});
    EXPECT_EQ(image.rgba.size(), 3u * 2u * 4u);
    EXPECT_EQ(image.GetPixel(2, 1), (Rgba8{10, 20, 30, 40}));

    image.SetPixel(1, 0, {1, 2, 3, 4});
    EXPECT_EQ(image.GetPixel(1, 0), (Rgba8{1, 2, 3, 4}));
    EXPECT_EQ(image.GetPixel(0, 0), (Rgba8{10, 20, 30, 40}));
    // Row-major, top row first: pixel (1, 0) starts at byte 4.
    EXPECT_EQ(image.rgba[4], 1);
    EXPECT_EQ(image.rgba[7], 4);

    EXPECT_TRUE(image.Contains(2, 1));
    EXPECT_FALSE(image.Contains(3, 0));
    EXPECT_FALSE(image.Contains(0, -1));
    EXPECT_TRUE(Image(0, 5).Empty());
    // A negative width must end as no pixels, not wrap round to a huge buffer size.
    EXPECT_TRUE(Image(-2, 5).rgba.empty());
}

TEST(ImageTest, PngRoundTripKeepsSizeAndPixels) {
    Image image(5, 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Every pixel differs and every channel fits a byte (at x = 4, y = 2: 200, 200, 6,
            // 95), so swapped axes or channels would show.
            image.SetPixel(x, y,
                           {static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 100),
                            static_cast<uint8_t>(x + y), static_cast<uint8_t>(255 - x * 40)});
        }
    }
    const std::string path = ::testing::TempDir() + "image_round_trip.png";
    std::string error;
    ASSERT_TRUE(WritePng(image, path, &error)) << error;

    const std::vector<uint8_t> bytes = ReadBytes(path);
    // The signature takes 8 bytes, the chunk's length and type 8 more, then width and height 4
    // each: 24 bytes cover the reads below.
    ASSERT_GE(bytes.size(), 24u);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
    EXPECT_EQ(BigEndian32(bytes, 16), 5u);  // IHDR width
    EXPECT_EQ(BigEndian32(bytes, 20), 3u);  // IHDR height

    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so the result is 5 * 3 * 4 = 60 bytes,
    // laid out like `rgba`.
    uint8_t* decoded = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_TRUE(std::equal(image.rgba.begin(), image.rgba.end(), decoded));
    stbi_image_free(decoded);
    std::remove(path.c_str());
}

// Tileset images are read back as written; a file that is no image, a damaged one and one whose header
// claims a huge size are each refused with the reason, before anything is decoded.
TEST(ImageTest, ReadPngDecodesWhatWritePngWroteAndRefusesBadFiles) {
    Image image(3, 2, {10, 20, 30, 255});
    // A fully transparent pixel with a colour: the comparison of `rgba` below fails if reading or
    // writing drops that colour.
    image.SetPixel(2, 1, {200, 0, 100, 0});
    const std::string good = ::testing::TempDir() + "read_back.png";
    ASSERT_TRUE(WritePng(image, good, nullptr));
    Image read;
    std::string error;
    ASSERT_TRUE(eng::ReadPng(good, &read, &error)) << error;
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.rgba, image.rgba);

    std::vector<uint8_t> bytes = ReadBytes(good);
    const auto write = [](const std::string& path, const std::vector<uint8_t>& data) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        return path;
    };
    std::vector<uint8_t> huge = bytes;
    huge[16] = 0, huge[17] = 0, huge[18] = 0x40, huge[19] = 0;  // IHDR width 16384
    // The 40 bytes of cut.png hold the signature (8), the whole header chunk (25) and 7 bytes of
    // what follows, so the damage lies behind a good header.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {::testing::TempDir() + "no_such.png", "cannot read it"},
        {write(::testing::TempDir() + "text.png", {'h', 'e', 'l', 'l', 'o', '!', '!', '!', '!'}),
         "not a PNG image"},
        {write(::testing::TempDir() + "cut.png", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40)),
         "damaged PNG image"},
        {write(::testing::TempDir() + "huge.png", huge), "16384x2 pixels is larger than images can be here"},
    };
    for (const auto& c : cases) {
        // Otherwise the reason left by the case before could pass for this one's.
        error.clear();
        EXPECT_FALSE(eng::ReadPng(c.path, &read, &error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
}

TEST(ImageTest, WritePngReportsFailures) {
    struct Case {
        const char* name;
        Image image;
        std::string path;
        const char* reason;
    };
    Image truncated(2, 2);
    // Leaves 15 bytes where 2x2 pixels need 16.
    truncated.rgba.pop_back();
    const Case cases[] = {
        {"empty image", Image(), ::testing::TempDir() + "empty.png", "empty image"},
        {"data size mismatch", truncated, ::testing::TempDir() + "mismatch.png", "does not match"},
        {"missing folder", Image(2, 2), ::testing::TempDir() + "no/such/folder/x.png", "cannot write PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(WritePng(c.image, c.path, &error));
        // Searching backwards from position 0 can match only at the start, so the message must
        // open with the path.
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_FALSE(WritePng(Image(), ::testing::TempDir() + "no_error_out.png", nullptr));
}

}  // namespace
}  // namespace eng
