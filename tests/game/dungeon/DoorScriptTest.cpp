#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/dungeon/DoorScript.h"
#include "game/items/InventoryManager.h"
#include "game/items/Pool.h"
#include "game/items/PoolManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/GameTestWorld.h"
#include "tests/support/JsonText.h"

namespace {

using game::DoorScript;
using game::PortalDoorScript;

// A room holding the real locked door and portals, and a probe body whose tag the test sets and which it
// moves into a door's trigger with real physics.
class DoorScriptTest : public GameTestWorld {
  protected:
    DoorScriptTest() {
        // A lingering unlock that stays where it is released, for the key button.
        world.templates().Add("Unlocker",
                              eng::test::Parse(R"({"name": "Unlocker", "tag": "Unlock", "components": [
            {"type": "Rigidbody", "bodyType": "Dynamic"},
            {"type": "CircleCollider", "radius": 0.6, "isTrigger": true}]})"));
    }
    void Load() {
        LoadHub(R"("norbertTemplate": "Norbert", "parentTemplate": "Pools", "keyIconTemplate": "IconKey",
                   "unlockEffectTemplate": "Unlocker", "lockPlayerTemplate": "LockPlayer")",
                R"({"name": "Room", "children": [
                     {"name": "Door", "template": "LockedDoor", "position": [0, 4]},
                     {"name": "Water", "template": "WaterPortal", "position": [4, 0]}]},
                   {"name": "Probe", "position": [0, -8], "components": [
                     {"type": "Rigidbody", "bodyType": "Dynamic"},
                     {"type": "CircleCollider", "radius": 0.2, "isTrigger": true}]})");
        hub().assets->player->Teleport(eng::Vec3(0.0f, -4.0f, 0.0f));
        Frame();
    }
    // The probe with `tag`, touching the object at `at` for a few frames, then taken away again.
    void Touch(const std::string& tag, eng::Vec3 at) {
        eng::SceneObject& probe = *world.Find("Probe");
        probe.SetTag(tag);
        probe.Teleport(at);
        Frames(3);
        probe.Teleport(eng::Vec3(0.0f, -8.0f, 0.0f));
        Frames(2);
    }
    bool Shown(const std::string& path) { return world.Find(path)->activeSelf(); }
};

TEST_F(DoorScriptTest, AWaterPortalOpensOnlyOnCold) {
    Load();
    for (const char* other : {"Heat", "Life", "Energy", "Magic", "Finish", "Player"}) {
        Touch(other, eng::Vec3(4.0f, 0.0f, 0.0f));
        EXPECT_FALSE(Shown("Room/Water/Open")) << other;
    }
    Touch("Cold", eng::Vec3(4.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Shown("Room/Water/Open"));
}

TEST_F(DoorScriptTest, UnlockOpensTheDoorAndTakesTheKeyWithOrWithoutOneAndTheRoomRelocksOnActivation) {
    Load();
    game::InventoryManager& inventory = *hub().inventory;
    EXPECT_TRUE(Shown("Room/Door/Closed"));
    EXPECT_FALSE(Shown("Room/Door/Open"));
    Touch("Cold", eng::Vec3(0.0f, 4.0f, 0.0f));
    EXPECT_TRUE(Shown("Room/Door/Closed"));

    inventory.GetKey();
    Touch("Unlock", eng::Vec3(0.0f, 4.0f, 0.0f));
    EXPECT_FALSE(Shown("Room/Door/Closed"));
    EXPECT_TRUE(Shown("Room/Door/Open"));
    EXPECT_FALSE(inventory.bGotKey);
    EXPECT_FALSE(hub().ui->keyIcon->activeSelf());

    Touch("Cold", eng::Vec3(4.0f, 0.0f, 0.0f));
    ASSERT_TRUE(Shown("Room/Water/Open"));
    // Leaving and entering the room again: the door is locked and the portal closed.
    world.Find("Room")->SetActive(false);
    world.Find("Room")->SetActive(true);
    Frame();
    EXPECT_TRUE(Shown("Room/Door/Closed"));
    EXPECT_FALSE(Shown("Room/Door/Open"));
    EXPECT_FALSE(Shown("Room/Water/Open"));

    // Without a key an unlock still opens it; the key icon stays hidden.
    Touch("Unlock", eng::Vec3(0.0f, 4.0f, 0.0f));
    EXPECT_TRUE(Shown("Room/Door/Open"));
    EXPECT_FALSE(hub().ui->keyIcon->activeSelf());
}

TEST_F(DoorScriptTest, TheKeyButtonShowsWhileAKeyIsHeldAndItsTapOpensTheDoorAhead) {
    Load();
    eng::SceneObject& icon = *hub().ui->keyIcon;
    EXPECT_FALSE(icon.activeSelf());
    hub().inventory->GetKey();
    ASSERT_TRUE(icon.activeSelf());
    // The player stands just below the door and taps the key.
    hub().assets->player->Teleport(eng::Vec3(0.0f, 2.8f, 0.0f));
    Frame();
    icon.GetComponent<eng::Button>()->Click();
    Frames(5);
    EXPECT_TRUE(Shown("Room/Door/Open"));
    EXPECT_FALSE(hub().inventory->bGotKey);
    EXPECT_FALSE(icon.activeSelf());
}

TEST_F(DoorScriptTest, APlayerWhoReachesTheClosedDoorWithoutTheKeySeesAPadlockOnItForAMoment) {
    Load();
    eng::SceneObject& player = *hub().assets->player;
    const eng::SceneObject& padlock = *hub().pools->PoolOf(game::AssetManager::EffectIDs::LockPlayer)->copy(0);
    const auto walkUp = [&] {
        player.Teleport(eng::Vec3(0.0f, -4.0f, 0.0f));
        Frames(2);
        player.Teleport(eng::Vec3(0.0f, 2.8f, 0.0f));
        Frames(2);
    };
    walkUp();
    EXPECT_TRUE(padlock.activeSelf());
    EXPECT_EQ(padlock.position(), world.Find("Room/Door")->position());
    // Standing there keeps it one: it goes by itself and the door stays shut.
    RunFor(1.2f);
    EXPECT_FALSE(padlock.activeSelf());
    EXPECT_TRUE(Shown("Room/Door/Closed"));

    // With the key held, or at a door already open, nothing shows.
    hub().inventory->GetKey();
    walkUp();
    EXPECT_FALSE(padlock.activeSelf());
    hub().inventory->LoseKey();
    Touch("Unlock", eng::Vec3(0.0f, 4.0f, 0.0f));
    ASSERT_TRUE(Shown("Room/Door/Open"));
    walkUp();
    EXPECT_FALSE(padlock.activeSelf());
}

}  // namespace
