#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/rooms/TiledMap.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"
#include "game/items/Interactable.h"
#include "game/items/InventoryManager.h"
#include "game/items/ItemScript.h"
#include "game/score/StatsManager.h"
#include "game/ui/UIManager.h"
#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"
#include "tests/flows/RoomFlow.h"
#include "tests/game/GameTestWorld.h"

namespace {

const std::string kMap = std::string(RUNEDASH_TEST_DIR) + "/flows/fixtures/ItemFlow.tmj";
const std::string kTouches = std::string(RUNEDASH_TEST_DIR) + "/flows/fixtures/ItemFlow.touch";

// The item room in the room preview, played by the scripted finger at 60 frames a second: the player walks
// onto a life rune, uses it from the HUD icon, the wave turns the dummy into an egg and the chest opens.
class ItemFlowTest : public RoomFlow {
  protected:
    ItemFlowTest() : RoomFlow(kMap, kTouches) {}
    eng::SceneObject* FindPooled(const std::string& name) {
        for (eng::SceneObject* c : hub().assets->pools->children())
            if (c->name() == name && c->activeSelf()) return c;
        return nullptr;
    }

};

TEST_F(ItemFlowTest, ARunePickedUpAndUsedFromTheIconTurnsTheDummyAndOpensTheChestIntoAKey) {
    game::InventoryManager& inventory = *hub().inventory;
    PlayUntil(0.8);
    ASSERT_TRUE(inventory.Full());
    EXPECT_EQ(inventory.GetItem()->id, game::AssetManager::ItemIDs::LifeRune);
    ASSERT_TRUE(hub().ui->lifeIcon);
    EXPECT_TRUE(hub().ui->lifeIcon->activeInHierarchy());
    eng::SceneObject* chest = world.Find("Room/Objects/Chest");
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(chest->activeSelf());

    PlayUntil(1.0);
    EXPECT_FALSE(inventory.Full());
    EXPECT_FALSE(hub().ui->lifeIcon->activeInHierarchy());
    EXPECT_NE(FindPooled("LifeWave"), nullptr);

    PlayUntil(4.0);
    EXPECT_EQ(hub().stats->iKillCount, 1);
    EXPECT_NE(FindPooled("EggPickup"), nullptr);  // what the wave made of the dummy
    EXPECT_FALSE(chest->activeSelf());
    eng::SceneObject* key = FindPooled("KeyPickup");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->position(), chest->position());
}

// The same flow through the executable, with screenshots of the rune held and of the opened chest.
TEST(ItemFlowAppTest, TheHeadlessRunPlaysTheItemRoomAndWritesItsFrames) {
    TempFolder folder;
    const RunResult r = Runedash({"--headless", "--room", kMap, "--frames", "240", "--touch-script", kTouches,
                                  "--screenshot-every", "60", folder / "item-", "--screenshot", folder / "end.png"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("scene RoomPreview, 240 frames"), std::string::npos) << r.out;
    EXPECT_EQ(PngSize(ReadFile(folder / "end.png")), std::make_pair(540, 960));
}

}  // namespace
