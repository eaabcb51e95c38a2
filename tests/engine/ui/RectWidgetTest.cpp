/*
 * Loads one small canvas layout from JSON and checks the screen rectangles that come out of it as
 * the screen size, the safe-area insets, a local scale and the canvas reference resolution change.
 * The fixture builds a fresh world per test; a test then sets the input's screen state and reads
 * rectangles, positions and sizes back through object paths. No frame is run in between, so the
 * values must follow the current screen state at once. Coordinates start at the bottom-left corner
 * of the screen, with y pointing up.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectWidget.h"
#include "tests/support/JsonText.h"

namespace {

using eng::Rect;
using eng::RectWidget;
using eng::Vec2;

// The tolerance of 1e-3 pixels absorbs float rounding in the anchor and scale arithmetic. A
// failure is reported at a line in here, so a caller that loops over cases needs a SCOPED_TRACE to
// tell them apart.
void ExpectRect(const Rect& r, float x0, float y0, float x1, float y1) {
    EXPECT_NEAR(r.min.x, x0, 1e-3f);
    EXPECT_NEAR(r.min.y, y0, 1e-3f);
    EXPECT_NEAR(r.max.x, x1, 1e-3f);
    EXPECT_NEAR(r.max.y, y1, 1e-3f);
}

class RectWidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Registration comes before the load because the scene names its components by type
        // string.
        eng::RegisterEngineComponents(world.registry());
        world.LoadSceneFromJson(eng::test::Parse(R"({"objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "TopRight", "components": [{"type": "RectWidget", "anchorMin": [1, 1],
                    "anchorMax": [1, 1], "pivot": [1, 1], "position": [-10, -10], "size": [120, 60]}]},
                {"name": "Bar", "components": [{"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [1, 0],
                    "pivot": [0.5, 0], "size": [-20, 80]}], "children": [
                    {"name": "Icon", "components": [{"type": "RectWidget", "anchorMin": [0, 0.5],
                        "anchorMax": [0, 0.5], "pivot": [0, 0.5], "position": [5, 0], "size": [40, 40]}]}]},
                {"name": "Middle", "components": [{"type": "RectWidget", "size": [200, 100]}]}]}]})"),
                                "layout.json", "Layout");
    }
    // The results of Find and GetComponent are dereferenced unchecked, so the path must name an
    // object that has a RectWidget.
    Rect RectOf(const std::string& path) {
        return world.Find(path)->GetComponent<RectWidget>()->screenRect();
    }
    RectWidget& Widget(const std::string& path) { return *world.Find(path)->GetComponent<RectWidget>(); }

    eng::World world;
};

// The same layout on a 9:16 phone without insets, a 9:21 phone with a notch and a home bar, and a 21:9
// landscape screen with a side notch: every widget keeps its place relative to the safe area.
TEST_F(RectWidgetTest, AnchorsKeepWidgetsInsideTheSafeArea) {
    struct Case {
        const char* what;
        Vec2 screen;
        eng::Input::Insets insets;  // left, right, top, bottom
    };
    const Case cases[] = {
        {"9:16", {540, 960}, {0, 0, 0, 0}},
        {"9:21 with notch", {1080, 2520}, {0, 0, 120, 60}},
        {"21:9 landscape", {2520, 1080}, {100, 40, 0, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.input().SetScreenSize(c.screen);
        world.input().SetSafeAreaInsets(c.insets);
        // With the notch, left..right is 0..1080 and bottom..top is 60..2400, because the top
        // inset is taken off the height of 2520.
        const float left = c.insets.left, right = c.screen.x - c.insets.right;
        const float bottom = c.insets.bottom, top = c.screen.y - c.insets.top;
        ExpectRect(world.Find("Canvas")->GetComponent<eng::Canvas>()->rect(), left, bottom, right, top);
        ExpectRect(RectOf("Canvas/TopRight"), right - 130, top - 70, right - 10, top - 10);
        // Bar's anchors span the canvas width, so its size of -20 is added to that width: 1080 -
        // 20 = 1060, centred by the pivot at 10..1070.
        ExpectRect(RectOf("Canvas/Bar"), left + 10, bottom, right - 10, bottom + 80);
        // Icon hangs from the middle of Bar's left edge, not from the canvas: Bar's left edge at
        // 10 plus the position of 5 gives x 15.
        ExpectRect(RectOf("Canvas/Bar/Icon"), left + 15, bottom + 20, left + 55, bottom + 60);
        const float cx = (left + right) / 2, cy = (bottom + top) / 2;
        // Middle sets no anchors, pivot or position, so this pins their defaults to the centre.
        ExpectRect(RectOf("Canvas/Middle"), cx - 100, cy - 50, cx + 100, cy + 50);
        EXPECT_NEAR(Widget("Canvas/Bar").size().x, right - left - 20, 1e-3f);
    }
}

TEST_F(RectWidgetTest, PositionAndSizeAreScreenPixels) {
    world.input().SetScreenSize({540, 960});
    world.input().SetSafeAreaInsets({0, 0, 50, 0});
    RectWidget& icon = Widget("Canvas/Bar/Icon");
    icon.SetPosition({300, 400});  // a touch position: the pivot goes under the finger
    EXPECT_NEAR(icon.position().x, 300, 1e-3f);
    EXPECT_NEAR(icon.position().y, 400, 1e-3f);
    ExpectRect(icon.screenRect(), 300, 380, 340, 420);

    // Resizing keeps the pivot (0, 0.5) at (300, 400): x grows to the right, and y becomes 400
    // plus or minus 15.
    icon.SetSize({60, 30});
    EXPECT_NEAR(icon.size().x, 60, 1e-3f);
    EXPECT_NEAR(icon.size().y, 30, 1e-3f);
    ExpectRect(icon.screenRect(), 300, 385, 360, 415);

    // A stretched widget keeps its anchors: the size term adapts.
    RectWidget& bar = Widget("Canvas/Bar");
    bar.SetSize({500, 100});
    EXPECT_NEAR(bar.size().x, 500, 1e-3f);
    // The canvas is 540 wide, so a width of 500 is stored as 500 - 540 = -40; at 1080 the same
    // term gives 1040.
    EXPECT_NEAR(bar.sizeDelta().x, -40, 1e-3f);
    world.input().SetScreenSize({1080, 960});
    EXPECT_NEAR(bar.size().x, 1040, 1e-3f);
}

TEST_F(RectWidgetTest, LocalScaleScalesAboutThePivotAndCarriesToChildren) {
    world.input().SetScreenSize({540, 960});
    world.input().SetSafeAreaInsets({});
    // About the pivot x of 270, Bar's half width of 260 shrinks to 130, giving 140..400. Icon's
    // left edge goes through the same mapping: 270 + (15 - 270) * 0.5 = 142.5.
    world.Find("Canvas/Bar")->SetLocalScale({0.5f, 2.0f, 1.0f});
    // Bar: x 10..530, y 0..80, pivot (270, 0).
    ExpectRect(RectOf("Canvas/Bar"), 140, 0, 400, 160);
    // Icon laid out at x 15..55, y 20..60 in the bar's space, then scaled with it.
    ExpectRect(RectOf("Canvas/Bar/Icon"), 142.5f, 40, 162.5f, 120);
    RectWidget& icon = Widget("Canvas/Bar/Icon");
    // Setting a position under a scaled parent must undo that scale, or the value read back would
    // differ.
    icon.SetPosition({200, 100});
    EXPECT_NEAR(icon.position().x, 200, 1e-3f);
    EXPECT_NEAR(icon.position().y, 100, 1e-3f);
}

TEST_F(RectWidgetTest, ReferenceResolutionScalesAuthoredUnits) {
    world.Find("Canvas")->GetComponent<eng::Canvas>()->SetReferenceResolution({540, 960});
    world.input().SetSafeAreaInsets({});
    // The ratios are 1080 / 540 = 2 and 2340 / 960 = 2.4375; the smaller one wins, so TopRight's
    // 120x60 becomes 240x120.
    world.input().SetScreenSize({1080, 2340});  // limited by the width: twice the authored size
    EXPECT_FLOAT_EQ(world.Find("Canvas")->GetComponent<eng::Canvas>()->scaleFactor(), 2.0f);
    ExpectRect(RectOf("Canvas/TopRight"), 1080 - 260, 2340 - 140, 1080 - 20, 2340 - 20);
    EXPECT_NEAR(Widget("Canvas/Middle").size().x, 400, 1e-3f);
    // Positions and sizes given in code stay screen pixels.
    Widget("Canvas/Middle").SetSize({100, 100});
    EXPECT_NEAR(Widget("Canvas/Middle").size().x, 100, 1e-3f);
    Widget("Canvas/Middle").SetPosition({10, 20});
    EXPECT_NEAR(Widget("Canvas/Middle").position().x, 10, 1e-3f);
    EXPECT_NEAR(Widget("Canvas/Middle").position().y, 20, 1e-3f);
}

TEST_F(RectWidgetTest, InsetsLargerThanTheScreenLeaveAnEmptyCanvas) {
    world.input().SetScreenSize({100, 100});
    // The side insets add up to 160 of 100 pixels; the width must stop at 0 and not become -60,
    // while the height is untouched.
    world.input().SetSafeAreaInsets({80, 80, 0, 0});
    const Rect r = world.Find("Canvas")->GetComponent<eng::Canvas>()->rect();
    EXPECT_FLOAT_EQ(r.size().x, 0.0f);
    EXPECT_FLOAT_EQ(r.size().y, 100.0f);
}

}  // namespace
