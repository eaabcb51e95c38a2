/*
 * Parses touch scripts from text and checks either the error message or the touches that an Input
 * reports frame by frame. ParseError turns a refused script into its message, and Play feeds an
 * accepted one to a new Input and collects the touches of each frame. Timing is checked through
 * the index in that list: entry i belongs to the frame that ends at (i + 1) * dt. Scripts are
 * checked as a whole while parsing, so sequence errors appear without playing anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DataError.h"
#include "engine/core/Input.h"
#include "engine/platform/TouchScript.h"

namespace eng {
namespace {

// Plays `script` frame by frame at 1/60 s, like a headless run, and returns each frame's touches.
std::vector<std::vector<Touch>> Play(TouchScript& script, int frames, double dt = 1.0 / 60.0) {
    Input input;
    std::vector<std::vector<Touch>> out;
    for (int f = 1; f <= frames; ++f) {
        // Feed gets the time at which the frame ends and runs before BeginFrame, so an event due
        // within a frame shows in that same frame. Swapping the two calls would break the frame
        // numbers the tests expect.
        script.Feed(input, f * dt);
        input.BeginFrame();
        out.push_back(input.touches());
    }
    return out;
}

// An empty result means the script was accepted. Exceptions other than DataError pass through and
// fail the test.
std::string ParseError(const std::string& text) {
    try {
        TouchScript::Parse(text, "touches.txt");
    } catch (const DataError& e) {
        return e.what();
    }
    return "";
}

TEST(TouchScriptTest, BadLinesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"0.5 tap 1 10 10", "touches.txt: line 1: unknown action \"tap\""},
        {"# header\n\nsoon down 1 10 10", "touches.txt: line 3: time \"soon\" is not a number"},
        {"-1 down 1 10 10", "touches.txt: line 1: time \"-1\""},
        {"0.5 down", "touches.txt: line 1: missing finger number"},
        {"0.5 down x 10 10", "touches.txt: line 1: finger \"x\" is not a whole number"},
        {"0.5 down -2 10 10", "touches.txt: line 1: finger \"-2\""},
        {"0.5 down 4294967296 10 10", "touches.txt: line 1: finger \"4294967296\" is not a whole number"},
        {"0.5 down 1 10", "touches.txt: line 1: expected TIME down FINGER X Y"},
        {"0.5 move 1 10 10 10", "touches.txt: line 1: expected TIME move FINGER X Y"},
        {"0.5 down 1 10 ten", "touches.txt: line 1: \"ten\" is not a number"},
        {"0.5 down 1 10 nan", "touches.txt: line 1: \"nan\" is not a number"},
        {"0.5 up 1 10", "touches.txt: line 1: expected TIME up FINGER [X Y]"},
        {"0.5 drag 1 0 0 10 10", "touches.txt: line 1: expected TIME drag FINGER X0 Y0 X1 Y1 SECONDS"},
        {"0.5 drag 1 0 0 10 10 -1", "touches.txt: line 1: drag duration must be >= 0"},
        {"coords top-right", "touches.txt: line 1: expected coords top-left or coords bottom-left"},
        {"coords", "touches.txt: line 1: expected coords top-left"},
        {"0.5 down 1 10 10\ncoords top-left",
         "touches.txt: line 2: the coords line comes once, before the first"},
        {"coords top-left\ncoords top-left", "touches.txt: line 2: the coords line comes once"},
    };
    for (const Case& c : cases) {
        const std::string error = ParseError(c.text);
        // Only the start of the message has to match, so a case may leave out the end of a long
        // one. An accepted script gives an empty string and fails here.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << "\n  gave: " << error;
    }
}

TEST(TouchScriptTest, SequencesThatMakeNoSenseAreRefused) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A drag occupies its finger from its start until its duration has passed. The drag from 0.0
    // lasting 1.0 s therefore clashes with a move or a second drag of that finger at 0.5.
    const Case cases[] = {
        {"0.1 move 1 5 5", "touches.txt: line 1: move of finger 1 which is not down"},
        {"0.1 down 1 5 5\n0.2 up 1\n0.3 up 1", "touches.txt: line 3: up of finger 1 which is not down"},
        {"0.1 down 1 5 5\n0.2 down 1 6 6",
         "touches.txt: line 2: down of finger 1 while it is down since line 1"},
        // Played in time order, not file order: the up at 0.1 comes before the down at 0.2.
        {"0.2 down 1 5 5\n0.1 up 1", "touches.txt: line 2: up of finger 1 which is not down"},
        {"0.0 drag 1 0 0 9 9 1.0\n0.5 move 1 3 3",
         "touches.txt: line 2: move of finger 1 while it is dragged by line 1"},
        {"0.0 drag 2 0 0 9 9 1.0\n0.5 drag 2 1 1 2 2 0.1",
         "touches.txt: line 2: drag of finger 2 while it is down since line 1"},
    };
    for (const Case& c : cases) {
        const std::string error = ParseError(c.text);
        // Unlike the test above, this compares the complete message.
        EXPECT_EQ(error, c.message) << c.text;
    }
    // A finger number may be used again once lifted, and other fingers are free during a drag.
    EXPECT_EQ(ParseError("0.0 drag 1 0 0 9 9 0.5\n0.2 down 2 1 1\n0.3 up 2\n0.6 down 1 4 4\n0.7 up 1"), "");
}

TEST(TouchScriptTest, EventsArriveInTheFrameTheyAreDue) {
    TouchScript script = TouchScript::Parse(
        "# a tap and a hold\n"
        "0.04 down 1 270 480   # frame 3 covers 0.033 .. 0.05 s\n"
        "0.09 move 1 300 500\n"
        "0.19 up 1\n",
        "tap.txt");
    // The comment line and the trailing comment do not count as commands.
    ASSERT_EQ(script.commands().size(), 3u);
    // 14 frames reach 0.233 s, past the lift at 0.19 s, so the script can finish.
    const auto frames = Play(script, 14);

    // Frames 1 and 2 end before 0.04 s.
    EXPECT_TRUE(frames[1].empty());
    // Index 2 is the third frame, the first to end at or after 0.04 s.
    ASSERT_EQ(frames[2].size(), 1u);
    EXPECT_EQ(frames[2][0].phase, TouchPhase::Began);
    EXPECT_EQ(frames[2][0].position, (Vec2{270, 480}));
    // With no event due, a finger that is held stays in the list as Stationary at its last
    // position.
    EXPECT_EQ(frames[3][0].phase, TouchPhase::Stationary);
    // 0.09 s falls in frame 6 (5/60 < 0.09 <= 6/60).
    EXPECT_EQ(frames[5][0].phase, TouchPhase::Moved);
    EXPECT_EQ(frames[5][0].position, (Vec2{300, 500}));
    // The lift without a position happens where the finger is, in frame 12 (0.19 s), and shows one frame.
    ASSERT_EQ(frames[11].size(), 1u);
    EXPECT_EQ(frames[11][0].phase, TouchPhase::Ended);
    EXPECT_EQ(frames[11][0].position, (Vec2{300, 500}));
    EXPECT_TRUE(frames[12].empty());
    EXPECT_TRUE(script.finished());
    // The end time is that of the last event as written, not the 0.2 s at which its frame ends.
    EXPECT_DOUBLE_EQ(script.endTime(), 0.19);
}

TEST(TouchScriptTest, DragMovesInAStraightLineEveryFrame) {
    // Down at 0.1 s at (100, 100), up at 0.6 s at (200, 300); frames of 0.1 s.
    TouchScript script = TouchScript::Parse("0.1 drag 7 100 100 200 300 0.5\n", "drag.txt");
    // The first frame ends at 0.1 s, exactly when the drag starts, so the finger goes down at
    // index 0.
    const auto frames = Play(script, 8, 0.1);

    ASSERT_EQ(frames[0].size(), 1u);
    EXPECT_EQ(frames[0][0].phase, TouchPhase::Began);
    EXPECT_EQ(frames[0][0].id, 7);
    EXPECT_EQ(frames[0][0].position, (Vec2{100, 100}));
    for (int f = 1; f <= 4; ++f) {  // 0.2 .. 0.5 s: 20%, 40%, 60%, 80% of the way
        ASSERT_EQ(frames[f].size(), 1u) << f;
        EXPECT_EQ(frames[f][0].phase, TouchPhase::Moved) << f;
        // Entry f ends f * 0.1 s into a drag of 0.5 s, so each step covers a fifth of the way: 20
        // of the 100 in x and 40 of the 200 in y. At f = 2 the finger is at (140, 180).
        EXPECT_NEAR(frames[f][0].position.x, 100 + 20 * f, 1e-3) << f;
        EXPECT_NEAR(frames[f][0].position.y, 100 + 40 * f, 1e-3) << f;
    }
    ASSERT_EQ(frames[5].size(), 1u);
    EXPECT_EQ(frames[5][0].phase, TouchPhase::Ended);
    // The lift is compared exactly, because it must land on the end point of the drag and not on a
    // rounded point near it.
    EXPECT_EQ(frames[5][0].position, (Vec2{200, 300}));
    EXPECT_TRUE(frames[6].empty());
    EXPECT_TRUE(script.finished());
}

TEST(TouchScriptTest, TwoFingersKeepTheirOwnTimelines) {
    TouchScript script = TouchScript::Parse(
        "0.3 up 2 50 60\n"  // written first, played last
        "0.1 down 1 10 10\n"
        "0.1 down 2 40 40\n"
        "0.2 up 1\n",
        "two.txt");
    const auto frames = Play(script, 4, 0.1);
    // Both downs are due at 0.1 s and arrive in one frame, finger 1 first.
    ASSERT_EQ(frames[0].size(), 2u);
    EXPECT_EQ(frames[0][0].id, 1);
    EXPECT_EQ(frames[0][1].id, 2);
    ASSERT_EQ(frames[1].size(), 2u);
    EXPECT_EQ(frames[1][0].phase, TouchPhase::Ended);
    EXPECT_EQ(frames[1][1].phase, TouchPhase::Stationary);
    // Finger 1 was listed as Ended in the frame before and is now gone, so finger 2 moves to index
    // 0.
    ASSERT_EQ(frames[2].size(), 1u);
    EXPECT_EQ(frames[2][0].phase, TouchPhase::Ended);
    // An up with a position ends there and not at (40, 40), where the finger was held.
    EXPECT_EQ(frames[2][0].position, (Vec2{50, 60}));
}

TEST(TouchScriptTest, TopLeftCoordinatesCountYDownFromTheTopEdge) {
    // Covers a down, a move, a drag and an up without a position, so the flip is tested for points
    // between the ends of a drag too.
    const char* moves = "0.00 down 1 100 50\n0.05 move 1 120 60\n0.10 drag 2 0 0 0 100 0.1\n0.30 up 1\n";
    TouchScript bottomLeft = TouchScript::Parse(moves, "bl.touch");
    TouchScript topLeft = TouchScript::Parse(std::string("# header\ncoords top-left\n") + moves, "tl.touch");
    EXPECT_FALSE(bottomLeft.topLeft());
    EXPECT_TRUE(topLeft.topLeft());
    const auto up = Play(bottomLeft, 20);
    const auto down = Play(topLeft, 20);  // the Input's screen is 540x960
    ASSERT_EQ(up.size(), down.size());
    int compared = 0;
    for (size_t f = 0; f < up.size(); ++f) {
        ASSERT_EQ(up[f].size(), down[f].size()) << "frame " << f;
        for (size_t i = 0; i < up[f].size(); ++i) {
            EXPECT_EQ(down[f][i].phase, up[f][i].phase);
            EXPECT_EQ(down[f][i].position.x, up[f][i].position.x);
            // A y of 50 stays 50 in the script without a coords line and becomes 960 - 50 = 910 in
            // the top-left one. The x values must not change.
            EXPECT_EQ(down[f][i].position.y, 960.0f - up[f][i].position.y) << "frame " << f;
            ++compared;
        }
    }
    // Guards against a pass in which no touches were compared. Finger 1 alone is present for about
    // 18 frames, from 0.00 to 0.30 s.
    EXPECT_GT(compared, 15);
    EXPECT_FALSE(TouchScript::Parse("coords bottom-left\n0 down 1 1 1\n", "x").topLeft());
}

TEST(TouchScriptTest, MissingFileIsADataError) {
    try {
        TouchScript::Load("/nonexistent/touches.txt");
        // Reached only if Load returns normally, which must count as a failure.
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/touches.txt"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace eng
