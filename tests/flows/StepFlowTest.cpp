#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/rooms/TiledMap.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/StepScript.h"
#include "game/items/AssetManager.h"
#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"
#include "tests/flows/RoomFlow.h"
#include "tests/game/GameTestWorld.h"

namespace {

const std::string kMap = std::string(RUNEDASH_TEST_DIR) + "/flows/fixtures/StepFlow.tmj";
const std::string kTouches = std::string(RUNEDASH_TEST_DIR) + "/flows/fixtures/StepFlow.touch";

// The step room in the room preview, played by the scripted finger at 60 frames a second: the player presses
// the step that lowers the barrier, steps off it, and crosses the wall through the twin portal.
class StepFlowTest : public RoomFlow {
  protected:
    StepFlowTest() : RoomFlow(kMap, kTouches) {}
};

TEST_F(StepFlowTest, ThePlayerPressesTheStepThatLowersTheBarrierAndCrossesTheWallThroughTheTwinPortal) {
    eng::SceneObject& player = *hub().assets->player;
    eng::SceneObject* step = world.Find("Room/Objects/Step");
    eng::SceneObject* barrier = world.Find("Room/Objects/Barrier");
    ASSERT_NE(step, nullptr);
    ASSERT_NE(barrier, nullptr);
    EXPECT_TRUE(barrier->activeSelf());

    PlayUntil(1.0);  // standing on the step, the finger lifted
    EXPECT_TRUE(step->GetComponent<game::StepScript>()->IsPressed());
    EXPECT_FALSE(barrier->activeSelf());
    EXPECT_EQ(player.parent(), step);
    EXPECT_LT(player.position().y, -2.5f);

    PlayUntil(3.0);
    EXPECT_FALSE(step->GetComponent<game::StepScript>()->IsPressed());
    EXPECT_TRUE(barrier->activeSelf());
    EXPECT_EQ(player.parent(), hub().assets->pools.get());
    // Beyond the wall (row 7, world y 0): it came out above the upper end at y 3 and walked on.
    EXPECT_GT(player.position().y, 3.5f);
    EXPECT_NEAR(player.position().x, 0.0f, 0.3f);
}

// The same flow through the executable, with screenshots of the step pressed and of the player beyond the
// wall.
TEST(StepFlowAppTest, TheHeadlessRunPlaysTheStepRoomAndWritesItsFrames) {
    TempFolder folder;
    const RunResult r =
        Runedash({"--headless", "--room", kMap, "--frames", "180", "--touch-script", kTouches,
                  "--screenshot-every", "30", folder / "step-", "--screenshot", folder / "end.png"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("scene RoomPreview, 180 frames"), std::string::npos) << r.out;
    EXPECT_EQ(PngSize(ReadFile(folder / "end.png")), std::make_pair(540, 960));
}

}  // namespace
