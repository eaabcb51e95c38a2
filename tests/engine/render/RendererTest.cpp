/*
 * Checks what the renderer puts on screen by loading JSON scenes, drawing them in software and
 * reading single pixels back. Sprite and Scene build the scene text; the fixture's Load, Draw and
 * At lead from there to a pixel counted from the bottom left. With the camera that Scene writes, a
 * world point (x, y) lands on pixel (50 + 10x, 50 + 10y), and the sampled coordinates follow from
 * that. Other tests look at the draw list, the atlas pages, draw calls and heap allocations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "RenderFixture.h"
#include "engine/core/DataError.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectWidget.h"
#include "tests/support/HeapCounter.h"

namespace rendertest {
namespace {

using eng::Rgba8;

// Writes one scene object with a SpriteRenderer. The extra settings are JSON members without a
// leading comma, which is added here when there are any. Names go into the text unescaped, so they
// must not contain quotes or backslashes.
std::string Sprite(const std::string& name, const std::string& sprite, float x, float y,
                   const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(], "components": [{"type": "SpriteRenderer", "sprite": ")" + sprite + "\"" +
           (extra.empty() ? "" : ", " + extra) + "}]}";
}

// Camera at the origin, 10 pixels per unit on the 100x100 screen: world (0, 0) is pixel (50, 50).
std::string Scene(const std::string& objects, const std::string& camera = "") {
    // The camera settings are appended directly and must bring their own leading comma, unlike the
    // objects, which get theirs here.
    return R"({"objects": [{"name": "Camera", "components": [{"type": "Camera", "backgroundColor": "#203040")" +
           camera + "}]}" + (objects.empty() ? "" : ", " + objects) + "]}";
}

class RendererTest : public RenderFixture {};

TEST_F(RendererTest, ClearsToTheMainCameraBackground) {
    Load(Scene(""));
    const eng::Image image = Draw();
    ASSERT_EQ(image.width, 100);
    ASSERT_EQ(image.height, 100);
    // The alpha is 255 although the colour text gives three channels: a background without alpha
    // is opaque.
    EXPECT_EQ(At(image, 0, 0), (Rgba8{0x20, 0x30, 0x40, 255}));
    EXPECT_EQ(At(image, 99, 99), (Rgba8{0x20, 0x30, 0x40, 255}));
}

TEST_F(RendererTest, DrawsBackToFrontByLayerOrderHeightAndCreation) {
    struct Case {
        const char* what;
        std::string first;   // red
        std::string second;  // green
        Rgba8 expected;      // at world (0, 0.2), where both overlap
    };
    // The red sprite is created first throughout. Height is tried both ways round, so creation
    // order alone cannot explain both results, and the layer case gives red the larger order to
    // show that the layer still wins.
    const Case cases[] = {
        {"larger order in front", Sprite("A", "t/red", 0, 0, R"("sortingOrder": 1)"),
         Sprite("B", "t/green", 0, 0), kRed},
        {"layer before order", Sprite("A", "t/red", 0, 0, R"("sortingOrder": 5)"),
         Sprite("B", "t/green", 0, 0, R"("sortingLayer": 1)"), kGreen},
        {"lower in front", Sprite("A", "t/red", 0, 0), Sprite("B", "t/green", 0, 0.3f), kRed},
        {"lower in front, either order", Sprite("A", "t/red", 0, 0.3f), Sprite("B", "t/green", 0, 0), kGreen},
        {"later in front", Sprite("A", "t/red", 0, 0), Sprite("B", "t/green", 0, 0), kGreen},
        {"negative order behind", Sprite("A", "t/red", 0, 0),
         Sprite("B", "t/green", 0, 0, R"("sortingOrder": -1)"), kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(Scene(c.first + ", " + c.second));
        const eng::Image image = Draw();
        // World (0, 0.2) is pixel (50, 50 + 0.2 * 10). A sprite at height 0 covers -0.5 to 0.5 and
        // one at 0.3 covers -0.2 to 0.8, so both reach this point.
        EXPECT_EQ(At(image, 50, 52), c.expected);
    }
}

TEST_F(RendererTest, FlipsRotatesAndTintsSprites) {
    // t/half scaled by 4: 4 units wide (40 px), 2 units high, red on the left, blue on the right.
    struct Case {
        const char* what;
        const char* settings;
        const char* transform;
        Rgba8 left, right;
    };
    // A tint multiplies channel by channel: [0, 1, 1] turns pure red black and leaves pure blue as
    // it is. Half a turn also swaps the sides, just as a mirror does.
    const Case cases[] = {
        {"plain", "", R"("scale": [4, 4])", kRed, kBlue},
        {"flipX", R"(, "flipX": true)", R"("scale": [4, 4])", kBlue, kRed},
        {"flipY keeps the sides", R"(, "flipY": true)", R"("scale": [4, 4])", kRed, kBlue},
        {"negative scale mirrors", "", R"("scale": [-4, 4])", kBlue, kRed},
        {"half a turn", "", R"("scale": [4, 4], "rotation": 180)", kBlue, kRed},
        {"tint", R"(, "color": [0, 1, 1])", R"("scale": [4, 4])", Rgba8{0, 0, 0, 255}, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(Scene(std::string(R"({"name": "S", )") + c.transform +
                   R"(, "components": [{"type": "SpriteRenderer", "sprite": "t/half")" + c.settings + "}]}"));
        const eng::Image image = Draw();
        // One unit to the left and right of the centre, well inside the two coloured halves.
        EXPECT_EQ(At(image, 40, 50), c.left);
        EXPECT_EQ(At(image, 60, 50), c.right);
        // This is 2.5 units above the centre while the sprite reaches up 1 unit, so the background
        // must show.
        EXPECT_EQ(At(image, 50, 75), (Rgba8{0x20, 0x30, 0x40, 255})) << "2 units high";
    }
}

// Positive rotation is counterclockwise: the left side, at (-1, 0) from the centre, turns to (0,
// -1), which is pixel (50, 40).
TEST_F(RendererTest, QuarterTurnPutsTheLeftSideAtTheBottom) {
    Load(Scene(R"({"name": "S", "scale": [4, 4], "rotation": 90,
                   "components": [{"type": "SpriteRenderer", "sprite": "t/half"}]})"));
    const eng::Image image = Draw();
    EXPECT_EQ(At(image, 50, 40), kRed);
    EXPECT_EQ(At(image, 50, 60), kBlue);
    // 1.5 units left of the centre: inside the sprite's unturned width of 4 units, outside the
    // turned width of 2.
    EXPECT_EQ(At(image, 35, 50), (Rgba8{0x20, 0x30, 0x40, 255})) << "now 2 units wide";
}

TEST_F(RendererTest, AnimationTintAndFlipCombineWithTheSettings) {
    Load(Scene(Sprite("S", "t/half", 0, 0, R"("flipX": true, "color": [1, 1, 0])")));
    auto* sprite = world.FindFirst<eng::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    // The Sprite helper writes no scale, so the object is enlarged here to give each half a clear
    // sample point.
    sprite->object().SetLocalScale({4, 4, 1});
    sprite->SetAnimationFlipX(true);                     // xor with flipX: not mirrored
    sprite->SetAnimationTint({0.0f, 1.0f, 1.0f, 1.0f});  // yellow * cyan = green
    const eng::Image image = Draw();
    EXPECT_EQ(At(image, 40, 50), (Rgba8{0, 0, 0, 255}));  // red * green
    EXPECT_EQ(At(image, 60, 50), (Rgba8{0, 0, 0, 255}));  // blue * (yellow * cyan)
    // Red and blue have no green part, so the green product of both tints turns them black. White
    // has all channels and shows the product itself.
    sprite->SetSprite("t/white");
    const eng::Image white = Draw();
    EXPECT_EQ(At(white, 50, 50), kGreen);
}

TEST_F(RendererTest, TheMainCameraTilesItsBackgroundOverAnyScreenShapeAndKeepsItsWidthOnTallOnes) {
    const std::pair<int, int> sizes[] = {{400, 100}, {100, 400}, {100, 100}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The old renderer and surface must be released before SetUpRenderer overwrites their
        // pointers. The world and its registered components stay; the last pair is released by the
        // fixture's own TearDown.
        TearDown();
        SetUpRenderer(w, h);
        // A second camera is no main camera: its background is not drawn.
        Load(Scene(R"({"name": "Second", "components": [{"type": "Camera", "backgroundSprite": "t/green"}]})",
                   R"(, "backgroundSprite": "t/red", "minAspect": 0.5)"));
        const eng::Image image = Draw();
        // Counts every pixel instead of sampling a few, so a gap of a single pixel between two
        // tiles is noticed.
        int red = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                red += At(image, x, y) == kRed ? 1 : 0;
        }
        EXPECT_EQ(red, w * h) << "seamless tiles cover the whole screen";
    }
    // Narrower than 1:2 the view keeps the width it has at 1:2 (5 units) and grows taller; wider screens keep
    // the height.
    const eng::Camera& camera = *eng::Camera::Main(world);
    // The aspect is 0.25, half of minAspect, so the half height doubles from 5 to 10. That puts 20
    // units on 400 pixels, or 20 pixels per unit.
    EXPECT_FLOAT_EQ(camera.HalfHeight({100.0f, 400.0f}), 10.0f);
    EXPECT_FLOAT_EQ(camera.PixelsPerUnit({100.0f, 400.0f}), 20.0f);
    // Exactly at 1:2 nothing is stretched yet.
    EXPECT_FLOAT_EQ(camera.HalfHeight({100.0f, 200.0f}), 5.0f);
    EXPECT_FLOAT_EQ(camera.HalfHeight({400.0f, 100.0f}), 5.0f);
}

TEST_F(RendererTest, DrawsThroughTheMainCamera) {
    // Half height 2.5 units on 100 pixels: 20 pixels per unit, centred on (3, -2).
    Load(R"({"objects": [
        {"name": "Off", "active": false, "components": [{"type": "Camera"}]},
        {"name": "Camera", "position": [3, -2], "components": [{"type": "Camera", "orthographicSize": 2.5,
                                                                "backgroundColor": "#000000"}]},
        {"name": "S", "position": [4, -1], "components": [{"type": "SpriteRenderer", "sprite": "t/red"}]}]})");
    const eng::Camera* camera = eng::Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    // The camera named "Off" comes first in the scene but is inactive, so it must be passed over.
    EXPECT_EQ(&camera->object(), world.Find("Camera"));
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit({100.0f, 100.0f}), 20.0f);
    // The point is one unit right of and above the camera: 50 + 1 * 20 = 70 on both axes.
    const eng::Vec2 screen = camera->WorldToScreenPoint({4, -1, 0});
    EXPECT_FLOAT_EQ(screen.x, 70.0f);
    EXPECT_FLOAT_EQ(screen.y, 70.0f);
    // The way back: (25 - 50) / 20 is 1.25 units to the left and (90 - 50) / 20 is 2 units up from
    // the camera.
    const eng::Vec3 back = camera->ScreenToWorldPoint({25.0f, 90.0f});
    EXPECT_FLOAT_EQ(back.x, 3.0f - 25.0f / 20.0f);
    EXPECT_FLOAT_EQ(back.y, -2.0f + 40.0f / 20.0f);

    const eng::Image image = Draw();
    EXPECT_EQ(At(image, 70, 70), kRed);
    // The sprite spans pixels 60 to 80 on both axes, so 61 is just inside and 58 below is just
    // outside.
    EXPECT_EQ(At(image, 61, 61), kRed) << "the sprite is one unit = 20 pixels";
    EXPECT_EQ(At(image, 58, 70), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(At(image, 50, 50), (Rgba8{0, 0, 0, 255}));
}

TEST_F(RendererTest, ALensShiftMovesTheViewUpWithoutMovingTheCamera) {
    // 20 pixels per unit on 100 x 100; the view is centred 0.4 half heights (1 unit) above the camera at
    // (3, -2), so a sprite at the camera's position is drawn 20 pixels below the screen's middle, and touches
    // map through the same view.
    Load(R"({"objects": [
        {"name": "Camera", "position": [3, -2], "components": [{"type": "Camera", "orthographicSize": 2.5,
                                                                "lensShift": 0.4, "backgroundColor": "#000000"}]},
        {"name": "S", "position": [3, -2], "components": [{"type": "SpriteRenderer", "sprite": "t/red"}]}]})");
    const eng::Camera* camera = eng::Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    // The shift is counted in half heights: -2 + 0.4 * 2.5 = -1.
    EXPECT_EQ(camera->ViewCenter({100.0f, 100.0f}), (eng::Vec3{3.0f, -1.0f, 0.0f}));
    const eng::Vec2 screen = camera->WorldToScreenPoint({3, -2, 0});
    EXPECT_FLOAT_EQ(screen.x, 50.0f);
    // The sprite is one unit below the view's centre: 50 - 1 * 20 = 30.
    EXPECT_FLOAT_EQ(screen.y, 30.0f);
    // Both directions must use the same shifted centre, or a touch on the drawn sprite would miss
    // its world position.
    const eng::Vec3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_FLOAT_EQ(back.x, 3.0f);
    EXPECT_FLOAT_EQ(back.y, -2.0f);
    const eng::Image image = Draw();
    EXPECT_EQ(At(image, 50, 30), kRed);
    EXPECT_EQ(At(image, 50, 50), (Rgba8{0, 0, 0, 255}));
}

TEST_F(RendererTest, TheViewMovesInWholePixels) {
    // The turned sprite goes through the triangle rasteriser, which samples at pixel centres.
    Load(Scene(Sprite("A", "t/half", 0.37f, 0.21f) + ", " + Sprite("B", "t/frame", -1.52f, 1.13f) +
               R"(, {"name": "C", "position": [1.3, -1.7], "rotation": 30, "scale": [2, 2],
                     "components": [{"type": "SpriteRenderer", "sprite": "t/frame"}]})"));
    eng::SceneObject* camera = world.Find("Camera");
    const eng::Image still = Draw();
    // At 10 pixels per unit this is 0.4 of a pixel to the right and 0.3 down, which both round to
    // no movement.
    camera->SetPosition({0.04f, -0.03f, 0});  // under half a pixel: the same picture
    EXPECT_EQ(Draw().rgba, still.rgba);
    camera->SetPosition({-0.1f, 0.2f, 0});  // one pixel left, two up: the picture shifts by exactly that
    const eng::Image moved = Draw();
    // The margin of 10 pixels keeps x + 1 and y - 2 inside the image and leaves out the edges,
    // where the shift brings new content into view.
    for (int y = 10; y < 90; ++y) {
        for (int x = 10; x < 90; ++x)
            ASSERT_EQ(At(moved, x + 1, y - 2), At(still, x, y)) << x << "," << y;
    }
}

// A coordinate that is not a number, or a size far beyond the screen, must make the drawable
// disappear without disturbing the rest of the frame.
TEST_F(RendererTest, PositionsGoneWrongDrawNothing) {
    Load(Scene(Sprite("A", "t/red", 0, 0) + ", " + Sprite("B", "t/green", 0, 0)));
    world.Find("B")->SetPosition({std::nanf(""), 0, 0});
    // Taken literally, this scale would cover the whole screen in red; instead the background must
    // remain at the centre.
    world.Find("A")->SetLocalScale({1e30f, 1e30f, 1});
    const eng::Image image = Draw();
    EXPECT_EQ(At(image, 50, 50), (Rgba8{0x20, 0x30, 0x40, 255}));

    Load(Scene(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Box", "components": [{"type": "RectWidget"}, {"type": "UiImage", "color": "#00ff00"}]},
        {"name": "Label", "components": [{"type": "RectWidget"}, {"type": "UiText", "text": "nan"}]}]})"));
    // The same rule for the user interface: one widget gets a broken position, the other, a text,
    // a broken size.
    world.Find("Canvas/Box")->GetComponent<eng::RectWidget>()->SetPosition({std::nanf(""), 10});
    world.Find("Canvas/Label")->GetComponent<eng::RectWidget>()->SetSize({1e30f, std::nanf("")});
    const eng::Image ui = Draw();
    EXPECT_EQ(At(ui, 50, 50), (Rgba8{0x20, 0x30, 0x40, 255}));
}

// World sprites need a camera to be placed on the screen, whereas the canvas is laid out on the
// screen itself.
TEST_F(RendererTest, WithoutACameraOnlyTheUserInterfaceIsDrawn) {
    Load(R"({"objects": [
        {"name": "S", "components": [{"type": "SpriteRenderer", "sprite": "t/red"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Box", "components": [{"type": "RectWidget", "size": [20, 20]},
                                           {"type": "UiImage", "color": "#0000ff"}]}]}]})");
    const eng::Image image = Draw();
    EXPECT_EQ(At(image, 50, 50), kBlue);
    // Outside the box the frame is opaque black, since there is no camera to supply a background
    // colour.
    EXPECT_EQ(At(image, 5, 5), (Rgba8{0, 0, 0, 255}));
}

TEST_F(RendererTest, HiddenAndDisabledRenderersAreNotDrawn) {
    Load(Scene(Sprite("A", "t/red", 0, 0) + ", " + Sprite("B", "t/green", 0, 0)));
    // The green sprite was created later and lies on top, so hiding it uncovers the red one.
    world.Find("B")->SetActive(false);
    EXPECT_EQ(At(Draw(), 50, 50), kRed);
    // The object is switched on again first, so that the disabled component alone is what hides
    // the sprite next.
    world.Find("B")->SetActive(true);
    world.Find("B")->GetComponent<eng::SpriteRenderer>()->SetEnabled(false);
    EXPECT_EQ(At(Draw(), 50, 50), kRed);
    world.Find("A")->GetComponent<eng::SpriteRenderer>()->SetSprite("");
    EXPECT_EQ(At(Draw(), 50, 50), (Rgba8{0x20, 0x30, 0x40, 255}));
}

// Sprites of alternating images and three sorting orders are mixed, yet all their frames fit one
// atlas page, so changing from one sprite to the next must not start a new draw call.
TEST_F(RendererTest, BatchesEverySpriteIntoOneDrawCall) {
    std::string objects;
    for (int i = 0; i < 50; ++i) {
        if (i) objects += ", ";
        // The columns run from -4 to 4 and the rows from -3 to 2, so all 50 sprites lie inside the
        // view of 5 units to each side.
        objects += Sprite("S" + std::to_string(i), i % 2 ? "t/red" : "t/green", static_cast<float>(i % 9 - 4),
                          static_cast<float>(i / 9 - 3), R"("sortingOrder": )" + std::to_string(i % 3));
    }
    Load(Scene(objects));
    Draw();
    EXPECT_EQ(renderer_->lastQuads(), 50);
    EXPECT_EQ(renderer_->lastDrawCalls(), 1);
}

TEST_F(RendererTest, WithoutRasterizingTheDrawListIsBuiltButNoPixelChanges) {
    Load(Scene(Sprite("A", "t/red", 0, 0) + ", " + Sprite("B", "t/green", 2, 0)));
    EXPECT_EQ(At(Draw(), 50, 50), kRed);
    // The counts of a normally drawn frame, to compare with those of the frame that is not
    // rasterised.
    const int quads = renderer_->lastQuads();
    const int calls = renderer_->lastDrawCalls();
    renderer_->SetRasterize(false);
    // The change to blue makes the two outcomes distinguishable: had the next frame been
    // rasterised, the centre would no longer be red.
    world.Find("A")->GetComponent<eng::SpriteRenderer>()->SetSprite("t/blue");
    const eng::Image kept = Draw();
    EXPECT_EQ(At(kept, 50, 50), kRed);  // the last rasterized frame stays
    EXPECT_EQ(renderer_->lastQuads(), quads);
    EXPECT_EQ(renderer_->lastDrawCalls(), calls);
    renderer_->SetRasterize(true);
    // Switching back on shows the change made in the meantime.
    EXPECT_EQ(At(Draw(), 50, 50), kBlue);
}

TEST_F(RendererTest, AtlasFollowsChangesOfTheSpriteLibrary) {
    Load(Scene(Sprite("S", "t/red", 0, 0)));
    // This frame is drawn from the original sheet, so the atlas already exists when the sheet is
    // replaced.
    EXPECT_EQ(At(Draw(), 50, 50), kRed);
    sprites.AddSheet(
        "t", eng::ParseSpriteSheet(R"({"palette": {"b": "#0000ff"}, "ppu": 2, "frames": {"red": ["b"]}})",
                                   "replaced.sprite"));
    // The replaced frame is one pixel at 2 per unit: a blue sprite half the size.
    const eng::Image image = Draw();
    EXPECT_EQ(At(image, 50, 50), kBlue);
    // Pixel 53 lay inside the old sprite, which spanned 45 to 55. The new one spans 47.5 to 52.5,
    // so both the image and the size must have been renewed.
    EXPECT_EQ(At(image, 53, 50), (Rgba8{0x20, 0x30, 0x40, 255}));
}

TEST_F(RendererTest, SpritesBeyondOneAtlasPageGoOnMorePages) {
    // Five 1000x1000 frames cannot share one 1024x4096 page.
    eng::SpriteSheet sheet;
    // A different colour per frame shows whether a sprite is drawn from the wrong page or the
    // wrong place on it.
    const Rgba8 colours[] = {kRed, kGreen, kBlue, kWhite, {255, 0, 255, 255}};
    for (int i = 0; i < 5; ++i) {
        eng::SpriteSheet::Frame frame;
        frame.name = "f" + std::to_string(i);
        // At a width of 1000 a 1024 wide page takes one frame per row, and 4096 rows hold four of
        // them, which leaves the fifth for another page.
        frame.image = eng::Image(1000, 1000, colours[i]);
        frame.pivot = {500, 500};
        // 1000 pixels at 1000 per unit make one world unit, which is 10 pixels on the screen.
        frame.ppu = 1000;
        sheet.frames.push_back(frame);
    }
    sprites.AddSheet("big", sheet);
    std::string objects;
    for (int i = 0; i < 5; ++i) {
        // The sprites stand side by side at x = -2 to 2, so number i is centred on pixel 30 + 10 *
        // i.
        objects += (i ? ", " : "") + Sprite("S" + std::to_string(i), "big/f" + std::to_string(i),
                                            static_cast<float>(i) - 2.0f, 0);
    }
    Load(Scene(objects));
    const eng::Image image = Draw();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(At(image, 30 + 10 * i, 50), colours[i]) << i;
    // Two pages are two textures, and one draw call uses one texture. The test sets no upper
    // limit, as the number also depends on how the sprites are batched.
    EXPECT_GE(renderer_->lastDrawCalls(), 2);
}

TEST_F(RendererTest, AFrameTooLargeForATextureIsADataError) {
    eng::SpriteSheet sheet;
    eng::SpriteSheet::Frame frame;
    frame.name = "wide";
    frame.image = eng::Image(5000, 2, kRed);
    sheet.frames.push_back(frame);
    sprites.AddSheet("big", sheet);
    // No object uses the wide frame, yet drawing must fail: the frames of the library are checked
    // whether or not the scene shows them.
    Load(Scene(""));
    try {
        Draw();
        FAIL() << "no error";
    } catch (const eng::DataError& e) {
        // Compares just the part that names the sheet, the frame and its size, so the rest of the
        // message may change freely.
        EXPECT_NE(std::string(e.what()).find("sprites/big.sprite: /frames/wide: 5000x2"), std::string::npos)
            << e.what();
    }
}

TEST_F(RendererTest, ThePivotSitsOnThePosition) {
    // The pivot is at the bottom left, so a sprite at (1, 1) reaches to (2, 2), which is pixels 60
    // to 70. Centred on its position it would span 55 to 65 instead, and pixel 69 would miss it.
    Load(Scene(Sprite("S", "t/corner", 1, 1)));
    const eng::Image image = Draw();
    EXPECT_EQ(At(image, 61, 61), kGreen);
    EXPECT_EQ(At(image, 69, 69), kGreen);
    EXPECT_EQ(At(image, 58, 65), (Rgba8{0x20, 0x30, 0x40, 255}));
    EXPECT_EQ(At(image, 65, 58), (Rgba8{0x20, 0x30, 0x40, 255}));
}

TEST_F(RendererTest, ParticlesAreDrawnAsTintedSquaresOrSpritesInTheSortedOrder) {
    // One still particle, a unit square, emitted at the object's position on activation.
    const std::string still = R"("rate": 0, "burst": 1, "speed": 0, "speedJitter": 0, "lifetime": 100,
                                 "startSize": 1, "endSize": 1)";
    // Two pairs overlap, at pixels 30 and 70. On the left the particle has the higher sorting
    // order, on the right the plain sprite has it, so particles and sprites must be sorted
    // together in one list.
    Load(Scene(
        R"({"name": "Square", "position": [-2, 0], "components": [{"type": "ParticleRenderer", )" + still +
        R"(, "startColor": "#0000ff", "endColor": "#0000ff", "sortingOrder": 1}]},
                  {"name": "Sprite", "position": [2, 0], "components": [{"type": "ParticleRenderer", )" +
        still + R"(, "sprite": "t/half", "startColor": "#ffffff", "endColor": "#ffffff"}]}, )" +
        Sprite("Under", "t/green", -2, 0) + ", " + Sprite("Over", "t/green", 2, 0, R"("sortingOrder": 1)")));
    world.RunFrame(0.02f);
    // Makes sure there is a particle to draw before the pixels are judged.
    ASSERT_EQ(world.Find("Square")->GetComponent<eng::ParticleRenderer>()->particleCount(), 1);
    const eng::Image image = Draw();
    EXPECT_EQ(At(image, 30, 50), kBlue) << "the particle in front of the sprite of lower order";
    EXPECT_EQ(At(image, 70, 50), kGreen) << "the sprite of higher order over the particle";
    // Takes away the covering sprite so that the textured particle below it can be examined.
    world.Find("Over")->SetActive(false);
    const eng::Image uncovered = Draw();
    // t/half keeps its 2:1 shape at a height of one unit: red on the left, blue on the right.
    EXPECT_EQ(At(uncovered, 62, 50), kRed);
    // The particle is 2 units wide around x = 2, so it spans pixels 60 to 80, and in height 45 to
    // 55. Pixel 57 in the next line is just above it.
    EXPECT_EQ(At(uncovered, 78, 50), kBlue);
    EXPECT_EQ(At(uncovered, 70, 57), (Rgba8{0x20, 0x30, 0x40, 255}));
}

// The frame's draw list has room for every registered drawable: drawables that were registered but hidden
// (disabled) and show all at once are drawn without the list growing in that frame. Steady play must not
// allocate, and what is on screen at a time changes without anything being registered (an emitter of
// sparkles with no particles, a disabled sprite), so the list cannot grow as drawables show.
TEST_F(RendererTest, DrawablesThatShowAllAtOnceAreDrawnWithoutAllocating) {
    // Without a working counter the difference measured below would say nothing, so the test is
    // skipped.
    if (!heap::CountingAvailable()) GTEST_SKIP() << "the sanitizer's allocator is not counted";
    // 300 short-lived particles on the first frame make the batches as large as the frame below needs, so
    // only the draw list is left to grow. The sprites stand in five columns, S0 in the leftmost.
    std::string objects =
        R"({"name": "Warm", "components": [{"type": "ParticleRenderer", "rate": 0, "burst": 300,
        "speed": 0, "speedJitter": 0, "lifetime": 0.05, "maxParticles": 300, "startSize": 0.2, "endSize": 0.2}]})";
    for (int i = 0; i < 200; ++i)
        objects += ", " + Sprite("S" + std::to_string(i), "t/red", static_cast<float>(i % 5) - 2.0f, 0.0f);
    Load(Scene(objects));
    // One sprite shows from the start, so that drawing it is not new either.
    for (int i = 1; i < 200; ++i)
        world.Find("S" + std::to_string(i))->GetComponent<eng::SpriteRenderer>()->SetEnabled(false);
    // Draws the 300 particles of the burst, more than the 200 sprites shown later. This also gets
    // the first-time work, such as building the atlas, out of the way.
    Draw();
    // One frame of 0.1 s is longer than the lifetime of 0.05 s, so all the warm-up particles are
    // gone.
    world.RunFrame(0.1f);
    ASSERT_EQ(world.Find("Warm")->GetComponent<eng::ParticleRenderer>()->particleCount(), 0);
    // S0 stands at x = -2, which is pixel 30. The sprites at the centre are still disabled.
    EXPECT_EQ(At(Draw(), 50, 50), (Rgba8{0x20, 0x30, 0x40, 255})) << "S0 is off the centre";
    for (int i = 1; i < 200; ++i)
        world.Find("S" + std::to_string(i))->GetComponent<eng::SpriteRenderer>()->SetEnabled(true);
    // Counting starts after the sprites are enabled, so that it covers the rendering alone.
    const long long before = heap::Allocations();
    // Calls Render directly, because Draw also reads the pixels back into a new image, which takes
    // memory of its own.
    renderer_->Render(world);
    EXPECT_EQ(heap::Allocations() - before, 0);
    // One quad for each of the 200 sprites and none for the empty emitter, which proves that the
    // newly shown ones really went through the list.
    EXPECT_EQ(renderer_->lastQuads(), 200);
    // Reading back happens after the allocations were compared. S2 and the others in its column
    // now cover the centre.
    EXPECT_EQ(At(renderer_->ReadPixels(), 50, 50), kRed);
}

}  // namespace
}  // namespace rendertest
