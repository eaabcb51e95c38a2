/*
 * Draws small scenes with canvases, texts and images into an image and compares single pixels or
 * the bounds of the bright ones. A test loads JSON with Load or LoadText, calls Draw for an image
 * and reads it with At, where y counts from the bottom like the widget coordinates. The output is
 * 200 x 100 pixels and, apart from the test that sets another screen size, one screen pixel is one
 * output pixel, so rectangles in the JSON can be read as pixel ranges.
 */
#include <gtest/gtest.h>

#include <string>

#include "../render/RenderFixture.h"
#include "engine/ui/UiText.h"

namespace rendertest {
namespace {

using eng::Rgba8;

// Expected where nothing is drawn; the scenes without a Camera come out black too.
constexpr Rgba8 kBackground{0, 0, 0, 255};

class UiRenderTest : public RenderFixture {
  protected:
    void SetUp() override {
        eng::RegisterEngineComponents(world.registry());
        SetUpRenderer(200, 100);
    }

    // Bounds of the pixels brighter than the background, y from the bottom; false when there are none.
    static bool BrightBounds(const eng::Image& image, int* minX, int* maxX, int* minY, int* maxY) {
        bool any = false;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const Rgba8 p = At(image, x, y);
                // The sum of the channels has to reach 200, so full red or full blue counts as
                // bright while faint glyph edges such as (60, 60, 60) are skipped.
                if (p.r + p.g + p.b < 200) continue;
                // The comma makes both assignments one statement under the if: the first bright
                // pixel starts all four bounds. With no bright pixel the outputs keep the caller's
                // values.
                if (!any) *minX = *maxX = x, *minY = *maxY = y;
                any = true;
                *minX = std::min(*minX, x), *maxX = std::max(*maxX, x);
                *minY = std::min(*minY, y), *maxY = std::max(*maxY, y);
            }
        }
        return any;
    }

    // Anchors over the whole canvas with a size of -20 leave a margin of 10 on each side, so the
    // label covers x 10..190, y 10..90. The extra text lands inside the UiText component behind
    // the alignment and must therefore begin with a comma.
    void LoadText(const std::string& alignment, const std::string& extra = "") {
        Load(R"({"objects": [
            {"name": "Camera", "components": [{"type": "Camera", "backgroundColor": "#000000"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Label", "components": [
                    {"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-20, -20]},
                    {"type": "UiText", "text": "HI", "fontSize": 30, "alignment": ")" +
             alignment + "\"" + extra + "}]}]}]}");
    }
};

TEST_F(UiRenderTest, TextIsDrawnInsideItsRectangleByAlignment) {
    struct Case {
        const char* alignment;
        int minX, maxX, minY, maxY;  // where the text's bounds must lie (rectangle 10..190 x 10..90)
    };
    // The windows leave room for the font's exact metrics, yet their horizontal ranges do not
    // overlap, so text drawn at another case's alignment cannot pass.
    const Case cases[] = {
        {"TopLeft", 10, 60, 55, 90},
        {"BottomRight", 140, 190, 10, 45},
        {"Center", 75, 125, 30, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        LoadText(c.alignment);
        const eng::Image image = Draw();
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        ASSERT_TRUE(BrightBounds(image, &minX, &maxX, &minY, &maxY));
        EXPECT_GE(minX, c.minX);
        EXPECT_LE(maxX, c.maxX);
        EXPECT_GE(minY, c.minY);
        EXPECT_LE(maxY, c.maxY);
        EXPECT_GT(maxX - minX, 20) << "two letters of a 30 pixel font";
        EXPECT_GT(maxY - minY, 15);
    }
}

TEST_F(UiRenderTest, WrappedTextBreaksAtSpacesToFitTheWidth) {
    // Both loads are the same apart from wrap. The rectangle covers x 60..140, y 5..95.
    const auto load = [this](bool wrap) {
        Load(std::string(R"({"objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Note", "components": [
                    {"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                     "position": [60, 5], "size": [80, 90]},
                    {"type": "UiText", "text": "tap to walk on", "fontSize": 18, "wrap": )") +
             (wrap ? "true" : "false") + "}]}]}]}");
    };
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    load(false);
    ASSERT_TRUE(BrightBounds(Draw(), &minX, &maxX, &minY, &maxY));
    EXPECT_LT(minX, 60) << "one line wider than the rectangle";
    EXPECT_LT(maxY - minY, 20);
    load(true);
    ASSERT_TRUE(BrightBounds(Draw(), &minX, &maxX, &minY, &maxY));
    EXPECT_GE(minX, 60);
    EXPECT_LE(maxX, 140);
    // A single line was less than 20 high above, so more than 24 needs a second line.
    EXPECT_GT(maxY - minY, 24) << "two or more lines";
    EXPECT_GE(minY, 5);
    EXPECT_LE(maxY, 95);
}

TEST_F(UiRenderTest, TextColourScaleAndShadow) {
    LoadText("Center", R"(, "color": [1, 0, 0], "shadowColor": [0, 0, 1], "shadowOffset": [40, 0])");
    eng::Image image = Draw();
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    ASSERT_TRUE(BrightBounds(image, &minX, &maxX, &minY, &maxY));
    bool red = false, blue = false, other = false;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgba8 p = At(image, x, y);
            red |= p == Rgba8{255, 0, 0, 255};
            blue |= p == Rgba8{0, 0, 255, 255};
            // Red text, blue shadow and black background have no green in them, and neither do
            // their blended edges, so any green means a wrong colour was drawn.
            other |= p.g > 0;
        }
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue) << "the shadow shows to the right of the text";
    EXPECT_FALSE(other);

    // The object's scale shrinks the text about the widget's pivot (the centre).
    world.Find("Canvas/Label")->SetLocalScale({0.5f, 0.5f, 1.0f});
    // The first bounds include the shadow, which is shifted only sideways, so their height is
    // still that of the text. With the shadow transparent the second bounds are the text alone.
    world.Find("Canvas/Label")->GetComponent<eng::UiText>()->SetShadowColor({0, 0, 0, 0});
    image = Draw();
    int sMinX = 0, sMaxX = 0, sMinY = 0, sMaxY = 0;
    ASSERT_TRUE(BrightBounds(image, &sMinX, &sMaxX, &sMinY, &sMaxY));
    EXPECT_NEAR(sMaxY - sMinY, (maxY - minY) / 2, 3);
    // The label's rectangle is centred on y 50, which scaling about the pivot must not move.
    EXPECT_NEAR((sMinY + sMaxY) / 2, 50, 4);
}

TEST_F(UiRenderTest, CanvasesDrawOverTheWorldInSortingOrder) {
    // The red sprite fills the view with order 1000 and still lies below both canvases. Blue
    // covers 20..60, green 40..80 and the half-transparent child 70..90 on both axes. The canvas
    // with the higher order is listed first, so drawing in list order would put green on top at
    // (50, 50).
    Load(R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "backgroundColor": "#000000"}]},
        {"name": "World", "scale": [30, 30], "components": [{"type": "SpriteRenderer", "sprite": "t/red",
                                                              "sortingOrder": 1000}]},
        {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
            {"name": "Box", "components": [{"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [0, 0],
                                            "pivot": [0, 0], "position": [20, 20], "size": [40, 40]},
                                           {"type": "UiImage", "color": "#0000ff"}]}]},
        {"name": "Bottom", "components": [{"type": "Canvas"}], "children": [
            {"name": "Box", "components": [{"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [0, 0],
                                            "pivot": [0, 0], "position": [40, 40], "size": [40, 40]},
                                           {"type": "UiImage", "sprite": "t/green"}]},
            {"name": "Child", "components": [{"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [0, 0],
                                              "pivot": [0, 0], "position": [70, 70], "size": [20, 20]},
                                             {"type": "UiImage", "color": [1, 1, 1, 0.5]}]}]}]})");
    const eng::Image image = Draw();
    EXPECT_EQ(At(image, 5, 5), kRed) << "world under the canvases";
    EXPECT_EQ(At(image, 30, 30), kBlue);
    EXPECT_EQ(At(image, 50, 50), kBlue) << "the canvas of larger order on top";
    EXPECT_EQ(At(image, 65, 65), kGreen);
    // Half white over green gives 0.5 * 255 = 127.5 in red and blue while green stays 255; this
    // also shows that the later sibling is drawn over the earlier one.
    const Rgba8 blend = At(image, 75, 75);
    EXPECT_NEAR(blend.r, 128, 2) << "half-transparent white over green";
    EXPECT_EQ(blend.g, 255);
    EXPECT_EQ(At(image, 85, 85), (Rgba8{255, 128, 128, 255})) << "over the red world";
}

TEST_F(UiRenderTest, ANestedCanvasIsDrawnOnceInItsOwnOrder) {
    // Both boxes are centred on (100, 50): blue covers x 80..120, the half-transparent green x
    // 70..130. At x 75 only the green one lies over black, and drawing it a second time would
    // raise 128 to about 191.
    Load(R"({"objects": [
        {"name": "Outer", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
            {"name": "Box", "components": [{"type": "RectWidget", "size": [40, 40]},
                                           {"type": "UiImage", "color": "#0000ff"}]},
            {"name": "Inner", "components": [{"type": "Canvas"}], "children": [
                {"name": "Box", "components": [{"type": "RectWidget", "size": [60, 60]},
                                               {"type": "UiImage", "color": [0, 1, 0, 0.5]}]}]}]}]})");
    const eng::Image image = Draw();
    EXPECT_EQ(At(image, 100, 50), kBlue) << "the inner canvas has the lower order: under the outer one";
    EXPECT_EQ(At(image, 75, 50), (Rgba8{0, 128, 0, 255})) << "drawn once: half green over black";
}

TEST_F(UiRenderTest, ScreenCoordinatesStretchOverTheOutput) {
    // A 100x50 screen shown on the 200x100 output: every screen pixel covers 2x2 output pixels.
    world.input().SetScreenSize({100.0f, 50.0f});
    // The box covers x 10..30, y 10..20 on the screen and so x 20..60, y 20..40 in the output; the
    // four points lie just inside and just outside its edges.
    Load(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Box", "components": [{"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [0, 0],
                                            "pivot": [0, 0], "position": [10, 10], "size": [20, 10]},
                                           {"type": "UiImage", "color": "#00ff00"}]}]}]})");
    const eng::Image image = Draw();
    EXPECT_EQ(At(image, 21, 21), kGreen);
    EXPECT_EQ(At(image, 58, 38), kGreen);
    EXPECT_EQ(At(image, 62, 30), kBackground);
    EXPECT_EQ(At(image, 30, 42), kBackground);
}

TEST_F(UiRenderTest, ImageSpritesStretchOrKeepTheirAspect) {
    Load(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Stretch", "components": [{"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [0, 1],
                                                "pivot": [0, 0], "size": [80, 0]},
                                               {"type": "UiImage", "sprite": "t/half"}]},
            {"name": "Fit", "components": [{"type": "RectWidget", "anchorMin": [1, 0], "anchorMax": [1, 1],
                                            "pivot": [1, 0], "size": [80, 0]},
                                           {"type": "UiImage", "sprite": "t/half", "preserveAspect": true}]}]}]})");
    const eng::Image image = Draw();
    // Stretched over 80x100: red left half, blue right half, full height.
    EXPECT_EQ(At(image, 20, 95), kRed);
    EXPECT_EQ(At(image, 60, 5), kBlue);
    // Fitted: 80x40 centred vertically in x 120..200.
    EXPECT_EQ(At(image, 140, 50), kRed);
    EXPECT_EQ(At(image, 180, 50), kBlue);
    // Fit's pivot lies at the bottom, yet the fitted picture is centred: 40 of the 100 pixels in
    // height leave y 30..70, so the points above and below it stay empty.
    EXPECT_EQ(At(image, 140, 80), kBackground);
    EXPECT_EQ(At(image, 140, 20), kBackground);
}

TEST_F(UiRenderTest, SlicedImagesKeepTheirEdges) {
    // An 80x40 rectangle: stretched, the 4x4 frame's border is 20 by 10 pixels; sliced at 5 pixels per sprite
    // pixel it stays 5 pixels wide on every side.
    Load(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Stretched", "components": [{"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [0, 0],
                                                  "pivot": [0, 0], "position": [10, 10], "size": [80, 40]},
                                                 {"type": "UiImage", "sprite": "t/frame"}]},
            {"name": "Sliced", "components": [{"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [0, 0],
                                               "pivot": [0, 0], "position": [110, 10], "size": [80, 40]},
                                              {"type": "UiImage", "sprite": "t/frame", "slice": 1,
                                               "sliceScale": 5}]}]}]})");
    // Each coordinate is the rectangle's origin plus an offset. The offset of 12 tells the two
    // apart: within the stretched border of 20 it is red, past the sliced border of 5 it is green.
    // The offset of 7 does the same vertically, with 10 against 5.
    const eng::Image image = Draw();
    EXPECT_EQ(At(image, 10 + 12, 30), kRed);
    EXPECT_EQ(At(image, 10 + 40, 10 + 7), kRed);
    EXPECT_EQ(At(image, 10 + 40, 30), kGreen);
    EXPECT_EQ(At(image, 110 + 2, 30), kRed);
    EXPECT_EQ(At(image, 110 + 12, 30), kGreen);
    EXPECT_EQ(At(image, 110 + 40, 10 + 2), kRed);
    EXPECT_EQ(At(image, 110 + 40, 10 + 7), kGreen);
    // At the far corner the sliced border starts at 80 - 5 = 75 and 40 - 5 = 35, so the offset
    // (77, 37) is in it and (70, 30) is not.
    EXPECT_EQ(At(image, 110 + 77, 10 + 37), kRed);
    EXPECT_EQ(At(image, 110 + 70, 10 + 30), kGreen);
}

}  // namespace
}  // namespace rendertest
