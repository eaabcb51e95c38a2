#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/TileLayerRenderer.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/HeapCounter.h"

namespace {

using eng::Rgba8;
using eng::TileLayerRenderer;
using rendertest::RenderFixture;

constexpr Rgba8 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};

TEST(TileAnimationTest, TheFrameShownLoopsThroughTheFramesTimes) {
    const TileLayerRenderer::Animation a{{7, 8, 9}, {0.1f, 0.3f, 0.2f}};
    struct Case {
        double time;
        size_t frame;
    } cases[] = {{0.0, 0},  {0.05, 0}, {0.1001, 1}, {0.39, 1}, {0.41, 2},
                 {0.59, 2}, {0.61, 0}, {6.05, 0},   {6.15, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(TileLayerRenderer::FrameAt(a, c.time), c.frame) << c.time;
    EXPECT_EQ(TileLayerRenderer::FrameAt({}, 1.0), 0u);
}

// One tile of one unit, centred on its object at the origin: the camera's 10 pixels per unit make it the
// 10 x 10 pixels around the middle of the 100 x 100 output.
class TileLayerRendererTest : public RenderFixture {
  protected:
    TileLayerRenderer& LoadTile(const std::string& position = "[0, 0]", float rotation = 0.0f) {
        Load(
            R"({"objects": [{"name": "Camera", "components": [{"type": "Camera", "backgroundColor": "#000000"}]},
                             {"name": "Tiles", "position": )" +
            position + R"(, "components": [{"type": "TileLayerRenderer"}]}]})");
        eng::SceneObject* tiles = world.Find("Tiles");
        tiles->SetLocalRotation(rotation);
        return *tiles->GetComponent<TileLayerRenderer>();
    }
};

TEST_F(TileLayerRendererTest, AnimatedTilesFollowTheWorldClockAndDrawingThemAllocatesNothing) {
    TileLayerRenderer& layer = LoadTile();
    layer.SetPixelsPerUnit({4.0f, 4.0f});
    layer.SetTiles({"t/red", "t/blue", "t/green"}, {{{-0.5f, -0.5f}, 0, 0, 0}, {{-2.5f, -0.5f}, 2, 0, -1}},
                   {{{0, 1}, {0.25f, 0.25f}}});
    EXPECT_EQ(At(Draw(), 50, 50), kRed);
    EXPECT_EQ(At(Draw(), 30, 50), kGreen);  // the tile that does not animate
    for (int i = 0; i < 15; ++i)
        world.RunFrame(0.02f);  // 0.3 s
    EXPECT_EQ(At(Draw(), 50, 50), kBlue);
    EXPECT_EQ(At(Draw(), 30, 50), kGreen);
    if (heap::CountingAvailable()) {
        const long long before = heap::Allocations();
        for (int i = 0; i < 30; ++i) {
            world.RunFrame(0.02f);
            renderer_->Render(world);
        }
        EXPECT_EQ(heap::Allocations() - before, 0);
    }
}

// A tile object turned by its object: a quarter turn counter-clockwise takes the left half of the frame
// (red) to the bottom.
TEST_F(TileLayerRendererTest, TilesTurnWithTheirObject) {
    TileLayerRenderer& layer = LoadTile("[1, 0]", 3.14159265f / 2.0f);
    layer.SetPixelsPerUnit({4.0f, 2.0f});
    layer.SetTiles({"t/half"}, {{{-0.5f, -0.5f}, 0, 0, -1}});
    const eng::Image image = Draw();
    EXPECT_EQ(At(image, 60, 47), kRed);
    EXPECT_EQ(At(image, 60, 53), kBlue);
    EXPECT_EQ(At(image, 50, 50), (Rgba8{0, 0, 0, 255}));
}

// Neighbouring tiles at a scale of no whole pixels per texel leave no seam between them.
TEST_F(TileLayerRendererTest, NeighbouringTilesLeaveNoSeamAtAnyScale) {
    TileLayerRenderer& layer = LoadTile("[0.13, 0.37]");
    const float side = 1.37f;  // 13.7 output pixels
    layer.SetPixelsPerUnit({4.0f / side, 4.0f / side});
    std::vector<TileLayerRenderer::Tile> tiles;
    for (int y = -3; y < 3; ++y) {
        for (int x = -3; x < 3; ++x)
            tiles.push_back({{static_cast<float>(x) * side, static_cast<float>(y) * side}, 0, 0, -1});
    }
    layer.SetTiles({"t/white"}, std::move(tiles));
    const eng::Image image = Draw();
    for (int y = 25; y < 75; ++y) {
        for (int x = 25; x < 75; ++x)
            ASSERT_EQ(At(image, x, y), (Rgba8{255, 255, 255, 255})) << x << ", " << y;
    }
}

}  // namespace
