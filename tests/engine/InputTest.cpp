#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace {

using eng::Input;

// "id:phase@x,y" for each touch of the frame, in list order.
std::string Describe(const std::vector<eng::Touch>& touches) {
    static const char* const phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::string out;
    for (const eng::Touch& t : touches) {
        if (!out.empty()) out += " ";
        out += std::to_string(t.id) + ":" + phases[static_cast<int>(t.phase)] + "@" +
               std::to_string(static_cast<int>(t.position.x)) + "," +
               std::to_string(static_cast<int>(t.position.y));
    }
    return out;
}

std::string NextFrame(Input& input) {
    input.BeginFrame();
    return Describe(input.touches());
}

TEST(InputTest, AFingerGoesThroughItsPhasesAndStaysOneFrameAfterLifting) {
    Input input;
    input.FingerDown(1, {10, 20});
    EXPECT_EQ(NextFrame(input), "1:Began@10,20");
    EXPECT_EQ(NextFrame(input), "1:Stationary@10,20");
    input.FingerMove(1, {10, 20});  // to where it already is
    EXPECT_EQ(NextFrame(input), "1:Stationary@10,20");
    input.FingerMove(1, {30, 40});
    EXPECT_EQ(NextFrame(input), "1:Moved@30,40");
    input.FingerUp(1, {35, 45});
    EXPECT_EQ(NextFrame(input), "1:Ended@35,45");
    EXPECT_EQ(NextFrame(input), "");
    // Events for a finger that is not down change nothing.
    input.FingerMove(1, {1, 1});
    input.FingerUp(1, {1, 1});
    EXPECT_EQ(NextFrame(input), "");
}

TEST(InputTest, TouchesKeepTouchDownOrderAndShortTapsShowOnceAsEnded) {
    Input input;
    input.FingerDown(7, {1, 1});
    input.FingerDown(3, {2, 2});
    input.FingerDown(9, {5, 5});
    input.FingerUp(9, {6, 6});  // down and up within one frame
    EXPECT_EQ(NextFrame(input), "7:Began@1,1 3:Began@2,2 9:Ended@6,6");
    input.FingerDown(7, {4, 4});  // a repeated down of a finger already down is a move
    input.FingerUp(3, {2, 2});
    EXPECT_EQ(NextFrame(input), "7:Moved@4,4 3:Ended@2,2");
    input.FingerDown(3, {8, 8});  // the id again, now a new touch after the first
    EXPECT_EQ(NextFrame(input), "7:Stationary@4,4 3:Began@8,8");
    EXPECT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(1).id, 3);
}

TEST(InputTest, CancelledAndBlockedTouches) {
    Input input;
    input.FingerDown(1, {1, 1});
    input.FingerDown(2, {2, 2});
    input.FingerUp(2, {2, 2});
    input.CancelAll();  // only fingers still down are cancelled
    EXPECT_EQ(NextFrame(input), "1:Canceled@1,1 2:Ended@2,2");
    EXPECT_EQ(NextFrame(input), "");

    // A block cancels the touches the game follows; those down during it stay the advert's until lifted.
    input.FingerDown(5, {5, 5});
    input.FingerDown(6, {6, 6});
    EXPECT_EQ(NextFrame(input), "5:Began@5,5 6:Began@6,6");
    input.SetBlocked(true);
    input.FingerDown(4, {3, 3});
    input.FingerUp(6, {6, 6});
    EXPECT_EQ(NextFrame(input), "5:Canceled@5,5 6:Ended@6,6");
    EXPECT_EQ(Describe(input.rawTouches()), "5:Stationary@5,5 6:Ended@6,6 4:Began@3,3");
    EXPECT_EQ(NextFrame(input), "");
    input.SetBlocked(false);
    input.FingerDown(7, {7, 7});
    EXPECT_EQ(NextFrame(input), "7:Began@7,7");
    input.FingerUp(4, {3, 3});
    EXPECT_EQ(NextFrame(input), "7:Stationary@7,7");
    EXPECT_EQ(Describe(input.rawTouches()), "5:Stationary@5,5 4:Ended@3,3 7:Stationary@7,7");
}

TEST(InputTest, BlockedInputHidesTheKeysAndTheBackGestureToo) {
    Input input;
    input.SetBlocked(true);
    input.KeyDown(eng::Key::Left);
    input.KeyDown(eng::Key::Back);
    input.BeginFrame();
    EXPECT_EQ(input.keyDirection(), eng::Vec2());
    EXPECT_FALSE(input.backPressed());
    input.SetBlocked(false);
    EXPECT_EQ(input.keyDirection(), eng::Vec2(-1.0f, 0.0f));  // still held once the block is lifted
}

}  // namespace
