#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "RenderFixture.h"
#include "engine/render/Image.h"
#include "engine/ui/UiSystem.h"

namespace rendertest {
namespace {

using eng::Rgba8;

// The showcase scene the app opens with --assets tests/fixtures/assets --scene Showcase, drawn headlessly at
// the desktop window size. The screenshot goes to $RUNEDASH_SCREENSHOT_DIR (default: the test temp folder).
class ShowcaseTest : public RenderFixture {
  protected:
    void SetUp() override {
        eng::RegisterEngineComponents(world.registry());
        sprites = eng::SpriteLibrary();
        sprites.LoadDirectory(std::string(RUNEDASH_TEST_DIR) + "/fixtures/assets/sprites");
        SetUpRenderer(540, 960);
        world.SetAssetRoot(std::string(RUNEDASH_TEST_DIR) + "/fixtures/assets");
        world.LoadTemplates();
        world.LoadSceneNow("Showcase");
    }
    static std::string OutputPath(const std::string& name) {
        const char* dir = std::getenv("RUNEDASH_SCREENSHOT_DIR");
        return (dir && *dir ? std::string(dir) + "/" : ::testing::TempDir()) + name;
    }
    // How many pixels of the rectangle (x0..x1, y0..y1 from the bottom) are close to `c`.
    static int CountNear(const eng::Image& image, int x0, int y0, int x1, int y1, Rgba8 c) {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const Rgba8 p = At(image, x, y);
                n += std::abs(p.r - c.r) < 24 && std::abs(p.g - c.g) < 24 && std::abs(p.b - c.b) < 24;
            }
        }
        return n;
    }

    eng::UiSystem ui{world};
};

TEST_F(ShowcaseTest, DrawsSpritesInOrderTextAndAButtonThatShowsItsPress) {
    world.RunFrame(1.0f / 60.0f);
    const eng::Image idle = Draw();
    std::string error;
    ASSERT_TRUE(eng::WritePng(idle, OutputPath("showcase.png"), &error)) << error;

    // The front crate (untinted, order 2) covers the middle one where they overlap; the camera is at
    // (0, 0) with 80 pixels per unit, so world (x, y) is pixel (270 + 80x, 480 + 80y).
    const Rgba8 wood{0x9a, 0x5b, 0x2e, 255};
    EXPECT_EQ(At(idle, 271, 595), wood) << "the front crate over the middle one, which is tinted";
    // The button's face and its label.
    const Rgba8 face{0x5a, 0x4a, 0x7a, 255};
    EXPECT_GT(CountNear(idle, 120, 130, 420, 230, face), 10000);
    EXPECT_GT(CountNear(idle, 150, 150, 390, 210, {255, 255, 255, 255}), 200) << "the label";
    EXPECT_GT(CountNear(idle, 100, 860, 440, 930, {255, 255, 255, 255}), 500) << "the title";
    const Rgba8 gold{0xf6, 0xc2, 0x3e, 255};
    EXPECT_EQ(CountNear(idle, 70, 260, 470, 340, gold), 0) << "no Pressed text yet";

    // A finger on the button shows the Pressed text; lifting it (anywhere) hides it again.
    world.input().FingerDown(1, {270, 180});
    world.RunFrame(1.0f / 60.0f);
    const eng::Image pressed = Draw();
    ASSERT_TRUE(eng::WritePng(pressed, OutputPath("showcase-pressed.png"), &error)) << error;
    EXPECT_TRUE(world.Find("Canvas/Pressed")->activeSelf());
    EXPECT_GT(CountNear(pressed, 70, 260, 470, 340, gold), 500);
    world.input().FingerMove(1, {500, 900});
    world.RunFrame(1.0f / 60.0f);
    world.input().FingerUp(1, {500, 900});
    world.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(world.Find("Canvas/Pressed")->activeSelf());
    EXPECT_EQ(CountNear(Draw(), 70, 260, 470, 340, gold), 0);
}

}  // namespace
}  // namespace rendertest
