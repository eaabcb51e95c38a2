#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/render/SoftwareCopier.h"
#include "tests/support/HeapCounter.h"

namespace {

using eng::Image;
using eng::Rgba8;
using eng::SoftwareCopier;
using eng::Vec2;

constexpr int kOut = 64;  // output side in pixels
constexpr int kTex = 32;  // texture side

// A software renderer drawing into a surface of its own.
struct Canvas {
    explicit Canvas(Uint32 format = SDL_PIXELFORMAT_RGBA32)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, kOut, kOut, 32, format)) {}
    SDL_Surface* surface;
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ~Canvas() {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    void Clear() {
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, 30, 40, 50, 255);
        SDL_RenderClear(sdl);
    }
    std::vector<uint8_t> Pixels() {
        SDL_RenderFlush(sdl);
        const auto* p = static_cast<const uint8_t*>(surface->pixels);
        return {p, p + static_cast<size_t>(surface->pitch) * kOut};
    }
};

// Every texel different, with some transparency, so that a wrong texel or a wrong blend shows.
Image Pattern() {
    Image image(kTex, kTex);
    for (int y = 0; y < kTex; ++y) {
        for (int x = 0; x < kTex; ++x) {
            // Coordinates end at 31, so the largest colour value is 31 * 8 = 248 and none wraps
            // round a byte.
            image.SetPixel(x, y,
                           {static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8),
                            static_cast<uint8_t>((x ^ y) * 8), static_cast<uint8_t>(x % 4 == 0 ? 128 : 255)});
        }
    }
    return image;
}

// Bit 1 of `flip` mirrors left to right, bit 2 top to bottom; 3 is a half turn and 0 a plain copy.
// With flip 1 and width 32, column 0 is read from column 31.
Image Mirrored(const Image& image, int flip) {
    Image out(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            out.SetPixel(
                x, y,
                image.GetPixel((flip & 1) ? image.width - 1 - x : x, (flip & 2) ? image.height - 1 - y : y));
        }
    }
    return out;
}

SDL_Texture* MakeTexture(SDL_Renderer* sdl, const Image& image, bool linear = false,
                         Uint32 format = SDL_PIXELFORMAT_RGBA32) {
    SDL_Texture* t = SDL_CreateTexture(sdl, format, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    eng::UploadImage(t, image);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}

// One rectangle to draw; its corners may lie outside 0..64, which tests clipping at the output's
// edges.
struct Case {
    const char* what;
    float x0, y0, x1, y1;  // output rectangle, top-left to bottom-right
    float u0, v0, u1, v1;  // texture coordinates at those corners (u0 > u1 mirrors)
    Rgba8 color;
    bool linear = false;  // a filtered texture, as the font is
};

// GoogleTest finds this by argument-dependent lookup, so it stays in Case's namespace; a failure
// then prints the description instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

// The rectangle as two triangles, the way the renderer hands it to SDL: corners in the order bottom-left,
// bottom-right, top-right, top-left (output y runs down).
struct Quad {
    // us[i] and vs[i] belong to p[i]. For 8, 8, 40, 40 with the whole texture the corners are (8,
    // 40), (40, 40), (40, 8), (8, 8) and vs is 1, 1, 0, 0.
    Vec2 p[4];
    float us[4], vs[4];
    explicit Quad(const Case& c)
        : p{{c.x0, c.y1}, {c.x1, c.y1}, {c.x1, c.y0}, {c.x0, c.y0}},
          us{c.u0, c.u1, c.u1, c.u0},
          vs{c.v1, c.v1, c.v0, c.v0} {}
};

void DrawWithSdl(SDL_Renderer* sdl, SDL_Texture* texture, const Case& c) {
    const Quad q(c);
    const SDL_Color color{c.color.r, c.color.g, c.color.b, c.color.a};
    const SDL_Color colors[4] = {color, color, color, color};
    const float uv[8] = {q.us[0], q.vs[0], q.us[1], q.vs[1], q.us[2], q.vs[2], q.us[3], q.vs[3]};
    // Split along the diagonal through the top-left corner, as SDL needs to see a rectangle.
    const int indices[6] = {1, 2, 3, 1, 3, 0};
    // Positions are read straight from the Vec2 array, which needs x and y to be adjacent floats.
    SDL_RenderGeometryRaw(sdl, texture, &q.p[0].x, sizeof(Vec2), colors, sizeof(SDL_Color), uv,
                          2 * sizeof(float), 4, indices, 6, sizeof(int));
}

class SoftwareCopierTest : public ::testing::TestWithParam<Case> {};

// The pixels SDL draws for the rectangle; a mirrored one as SDL draws the mirror-image texture unmirrored,
// which is what the copier promises (SDL's own mirrored copies sample a little differently).
TEST_P(SoftwareCopierTest, DrawsTheSamePixelsAsSdlWithoutAllocatingOnceWarm) {
    const Case& c = GetParam();
    const Image pattern = Pattern();

    Canvas bySdl;
    const int flip = (c.u0 > c.u1 ? 1 : 0) | (c.v0 > c.v1 ? 2 : 0);
    Case unmirrored = c;
    if (flip & 1) unmirrored.u0 = 1.0f - c.u0, unmirrored.u1 = 1.0f - c.u1;
    if (flip & 2) unmirrored.v0 = 1.0f - c.v0, unmirrored.v1 = 1.0f - c.v1;
    SDL_Texture* sdlTexture = MakeTexture(bySdl.sdl, Mirrored(pattern, flip), c.linear);
    bySdl.Clear();
    DrawWithSdl(bySdl.sdl, sdlTexture, unmirrored);
    const std::vector<uint8_t> expected = bySdl.Pixels();

    Canvas ours;
    SDL_Texture* texture = MakeTexture(ours.sdl, pattern, c.linear);
    SoftwareCopier copier(ours.sdl);
    copier.AddSource(texture, pattern);
    const Quad q(c);
    SoftwareCopier::Copy copy;
    ASSERT_TRUE(copier.Prepare(texture, q.p, q.us, q.vs, c.color, copy));
    ours.Clear();
    copier.Draw(copy, {kOut, kOut});
    const std::vector<uint8_t> got = ours.Pixels();
    int differing = 0, firstAt = -1;
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != expected[i]) {
            if (firstAt < 0) firstAt = static_cast<int>(i);
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << "bytes differ from SDL's, first at pixel " << firstAt / 4 % kOut << ", "
                            << firstAt / 4 / kOut << ": " << int(got[firstAt]) << " vs "
                            << int(expected[firstAt]);

    // Drawn again (with an unscaled, untinted copy in between, as a frame mixes them), nothing is allocated.
    const Case plain{"plain", 8, 8, 40, 40, 0, 0, 1, 1, {255, 255, 255, 255}};
    const Quad p(plain);
    SoftwareCopier::Copy other;
    ASSERT_TRUE(copier.Prepare(texture, p.p, p.us, p.vs, plain.color, other));
    copier.Draw(other, {kOut, kOut});
    if (heap::CountingAvailable()) {
        const long long before = heap::Allocations();
        for (int i = 0; i < 3; ++i) {
            copier.Draw(copy, {kOut, kOut});
            copier.Draw(other, {kOut, kOut});
            SDL_RenderFlush(ours.sdl);
        }
        EXPECT_EQ(heap::Allocations() - before, 0);
    }
    // Drawn once more, a scaled copy comes from where the first draw kept it: the same pixels.
    ours.Clear();
    copier.Draw(copy, {kOut, kOut});
    EXPECT_EQ(ours.Pixels(), expected) << "drawn again";
    SDL_DestroyTexture(sdlTexture);
    copier.RemoveSource(texture);
    SDL_DestroyTexture(texture);
}

constexpr Rgba8 kWhite{255, 255, 255, 255};
INSTANTIATE_TEST_SUITE_P(
    , SoftwareCopierTest,
    ::testing::Values(
        Case{"unscaled inside", 10, 12, 42, 44, 0, 0, 1, 1, kWhite},
        Case{"scaled inside", 3.5f, 5.25f, 60.5f, 50, 0, 0, 1, 1, kWhite},
        // Texels 1 to 3 of each row, all opaque: kept scaled and blended unscaled from then on.
        Case{"scaled inside, opaque texels", 3.5f, 5.25f, 60.5f, 50, 1.0f / 32, 0, 4.0f / 32, 1, kWhite},
        Case{"scaled, opaque texels, mirrored", 2, 3, 50, 61, 4.0f / 32, 0, 1.0f / 32, 1, kWhite},
        Case{"part of the texture, tinted", 4, 4, 40, 52, 0.25f, 0.125f, 0.75f, 0.5f, {200, 90, 40, 255}},
        Case{"half transparent", 4, 4, 40, 52, 0, 0, 1, 1, {255, 255, 255, 100}},
        Case{"scaled across the left and top edges", -13.5f, -7.25f, 30, 40, 0, 0, 1, 1, kWhite},
        Case{"scaled across the right and bottom edges", 20, 30, 90.5f, 77, 0, 0, 1, 1, kWhite},
        Case{"across an edge, tinted and faded", -20, 10, 30, 60, 0, 0, 1, 1, {100, 200, 255, 180}},
        Case{"unscaled across an edge", -10, -10, 22, 22, 0, 0, 1, 1, kWhite},
        Case{"mirrored left to right", 8, 8, 40, 40, 1, 0, 0, 1, kWhite},
        Case{"mirrored left to right, scaled", 8, 8, 56, 33, 1, 0, 0, 1, kWhite},
        Case{"mirrored top to bottom, scaled", 5, 3, 50, 61, 0, 1, 1, 0, kWhite},
        Case{"turned half round, tinted", 8, 8, 56, 40, 1, 1, 0, 0, {255, 128, 128, 255}},
        Case{"mirrored across an edge", -9.5f, 20, 40, 70, 1, 0, 0, 1, kWhite},
        Case{"one texel: a solid fill", 6, 6, 30, 20, 0.5f, 0.5f, 0.5f, 0.5f, {0, 255, 0, 128}},
        Case{"filtered, scaled inside", 3.5f, 5.25f, 60.5f, 50, 0, 0, 1, 1, kWhite, true},
        Case{"filtered, scaled, tinted and faded like text",
             4,
             6,
             30,
             41,
             0.25f,
             0,
             0.5f,
             0.5f,
             {244, 236, 255, 208},
             true},
        Case{"filtered, unscaled", 10, 12, 42, 44, 0, 0, 1, 1, {255, 224, 138, 255}, true}));

// The engine's canvas and textures are ARGB8888: text scaled once, kept and blended from there in later frames
// gives SDL's pixels in that format too, and a removed source's kept copies are not used for another.
TEST(SoftwareCopierCacheTest, KeepsScaledTextInTheCanvasFormatWithSdlsPixels) {
    const Image pattern = Pattern();
    const Case c{"text", 4, 6, 30, 41, 0.25f, 0, 0.5f, 0.5f, {244, 236, 255, 208}, true};
    Canvas bySdl(SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* sdlTexture = MakeTexture(bySdl.sdl, pattern, true, SDL_PIXELFORMAT_ARGB8888);
    bySdl.Clear();
    DrawWithSdl(bySdl.sdl, sdlTexture, c);
    const std::vector<uint8_t> expected = bySdl.Pixels();

    Canvas ours(SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* texture = MakeTexture(ours.sdl, pattern, true, SDL_PIXELFORMAT_ARGB8888);
    SoftwareCopier copier(ours.sdl);
    copier.AddSource(texture, pattern);
    const Quad q(c);
    SoftwareCopier::Copy copy;
    ASSERT_TRUE(copier.Prepare(texture, q.p, q.us, q.vs, c.color, copy));
    for (int frame = 0; frame < 3; ++frame) {
        ours.Clear();
        copier.Draw(copy, {kOut, kOut});
        EXPECT_EQ(ours.Pixels(), expected) << "frame " << frame;
    }
    EXPECT_EQ(copier.cachedCopies(), 1);
    copier.RemoveSource(texture);
    EXPECT_EQ(copier.cachedCopies(), 0);
    SDL_DestroyTexture(texture);
    SDL_DestroyTexture(sdlTexture);
}

TEST(SoftwareCopierPrepareTest, OnlyScreenAlignedRectanglesOfItsSourcesAreItsOwn) {
    Canvas canvas;
    const Image pattern = Pattern();
    SDL_Texture* texture = MakeTexture(canvas.sdl, pattern);
    SDL_Texture* unknown = MakeTexture(canvas.sdl, pattern);
    SoftwareCopier copier(canvas.sdl);
    copier.AddSource(texture, pattern);
    const Quad q(Case{"", 0, 0, 10, 10, 0, 0, 1, 1, kWhite});
    SoftwareCopier::Copy copy;
    EXPECT_TRUE(copier.Prepare(texture, q.p, q.us, q.vs, kWhite, copy));
    EXPECT_FALSE(copier.Prepare(unknown, q.p, q.us, q.vs, kWhite, copy));
    // Turned by a quarter: the texture's u axis runs along y, which SDL's copy would not turn.
    const Vec2 turned[4] = {{10, 10}, {10, 0}, {0, 0}, {0, 10}};
    EXPECT_FALSE(copier.Prepare(texture, turned, q.us, q.vs, kWhite, copy));
    // The bottom-right corner is one pixel too low, so the bottom edge slopes.
    const Vec2 skewed[4] = {{0, 10}, {10, 11}, {10, 0}, {0, 0}};
    EXPECT_FALSE(copier.Prepare(texture, skewed, q.us, q.vs, kWhite, copy));
    // The call that succeeded above must fail once the source is removed.
    copier.RemoveSource(texture);
    EXPECT_FALSE(copier.Prepare(texture, q.p, q.us, q.vs, kWhite, copy));
    SDL_DestroyTexture(texture);
    SDL_DestroyTexture(unknown);
}

}  // namespace
