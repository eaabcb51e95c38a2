/*
 * Checks one locked-door flow twice, first inside the test process and then through the
 * executable. Both runs share a map and a touch script, so the first can look at objects at chosen
 * moments while the second sees only the exit code, printed summary and screenshot. The
 * checkpoints run forward on one world, each starting from the state the last one left.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"
#include "game/items/InventoryManager.h"
#include "game/score/StatsManager.h"
#include "game/ui/UIManager.h"
#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"
#include "tests/flows/RoomFlow.h"
#include "tests/game/GameTestWorld.h"

namespace {

const std::string kMap = std::string(RUNEDASH_TEST_DIR) + "/flows/fixtures/DoorFlow.tmj";
const std::string kTouches = std::string(RUNEDASH_TEST_DIR) + "/flows/fixtures/DoorFlow.touch";

// The door room in the room preview, played by scripted fingers at 60 frames a second: a tapped key, a walk
// up to the locked door, the key button, and the walk on through the exit.
class DoorFlowTest : public RoomFlow {
  protected:
    DoorFlowTest() : RoomFlow(kMap, kTouches) {}
};

TEST_F(DoorFlowTest, ATappedKeyOpensTheLockedDoorThroughTheKeyButtonAndThePlayerLeavesByTheExit) {
    game::InventoryManager& inventory = *hub().inventory;
    // Looked up once, while the door is still closed, and kept so its state can be read after it
    // is switched off.
    eng::SceneObject* closed = world.Find("Room/Objects/LockedDoor/Closed");
    ASSERT_NE(closed, nullptr);
    PlayUntil(0.2);
    EXPECT_TRUE(inventory.bGotKey);
    EXPECT_TRUE(hub().ui->keyIcon->activeInHierarchy());

    PlayUntil(3.6);
    EXPECT_TRUE(closed->activeSelf());
    EXPECT_EQ(hub().stats->iScore, 0);
    const float stoppedAt = hub().assets->player->position().y;
    // Compares centres: with the door at y = 2, the player must be below 1.5.
    EXPECT_LT(stoppedAt, closed->position().y - 0.5f);  // held back by the door

    PlayUntil(4.2);
    EXPECT_FALSE(closed->activeSelf());
    EXPECT_FALSE(inventory.bGotKey);
    EXPECT_FALSE(hub().ui->keyIcon->activeInHierarchy());

    PlayUntil(6.0);
    EXPECT_EQ(hub().stats->iScore, 1);
}

TEST(DoorFlowAppTest, TheHeadlessRunPlaysTheDoorRoomThroughTheExit) {
    TempFolder folder;
    // At 60 frames a second this is 5.5 s, so the exit must score sooner than the 6.0 s allowed
    // above.
    const RunResult r = Runedash({"--headless", "--room", kMap, "--frames", "330", "--touch-script", kTouches,
                                  "--screenshot-every", "60", folder / "door-", "--screenshot", folder / "end.png"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("scene RoomPreview, 330 frames"), std::string::npos) << r.out;
    // The trailing comma keeps a score of 10 from matching.
    EXPECT_NE(r.out.find(", score 1,"), std::string::npos) << r.out;
    EXPECT_EQ(PngSize(ReadFile(folder / "end.png")), std::make_pair(540, 960));
}

}  // namespace
