#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "game/actors/MonsterScript.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/DoorScript.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/dungeon/StepScript.h"
#include "game/items/AssetManager.h"
#include "game/items/InventoryManager.h"
#include "game/score/StatsManager.h"
#include "tests/flows/RoomFlow.h"

namespace {

std::string RoomMap(const std::string& name) {
    return std::string(RUNEDASH_ASSET_DIR) + "/rooms/" + name + ".tmj";
}

// One of the deep rooms in the room preview. The tests move the player themselves and use the held item
// where a finger would, to show that each room's own mechanism works as its layout means it to.
class DeepRoom : public RoomFlow {
  protected:
    explicit DeepRoom(const std::string& name) : RoomFlow(RoomMap(name), Fixture("NoTouches.touch")) {}

    // The room's objects of one template, in map order.
    std::vector<eng::SceneObject*> All(const std::string& name) {
        std::vector<eng::SceneObject*> out;
        Collect(*world.Find("Room"), name, out);
        return out;
    }
    eng::SceneObject& One(const std::string& name) {
        const std::vector<eng::SceneObject*> found = All(name);
        EXPECT_EQ(found.size(), 1u) << name;
        if (found.empty()) throw std::runtime_error("no " + name + " in the room");
        return *found[0];
    }
    eng::SceneObject* Pooled(const std::string& name) {
        for (eng::SceneObject* c : hub().assets->pools->children())
            if (c->name() == name && c->activeSelf()) return c;
        return nullptr;
    }
    eng::SceneObject& player() { return *hub().assets->player; }
    // The player walks onto the pickup and takes its item.
    void TakeFrom(const eng::SceneObject& pickup) {
        player().Teleport(pickup.position());
        PlayUntil(now + 0.2);
        ASSERT_TRUE(hub().inventory->Full()) << pickup.Path();
    }

  private:
    static void Collect(eng::SceneObject& o, const std::string& name, std::vector<eng::SceneObject*>& out) {
        if (o.name() == name) out.push_back(&o);
        for (eng::SceneObject* child : o.children())
            Collect(*child, name, out);
    }
};

// The kiln's shortcut: a bomb laid below the red pots breaks them, and the middle one's fire wave flies up
// into the fire portal behind them, which opens onto an exit.
class KilnTest : public DeepRoom {
  protected:
    KilnTest() : DeepRoom("Kiln") {}
};

TEST_F(KilnTest, ABombUnderTheFirePotsOpensTheFirePortal) {
    PlayUntil(0.1);
    eng::SceneObject& portal = One("FirePortal");
    const game::DoorState* look = portal.GetComponent<game::PortalDoorScript>()->portal.get();
    ASSERT_NE(look, nullptr);
    const eng::SceneObject* open = &look->object();
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->activeSelf());
    TakeFrom(One("BombPickup"));
    hub().inventory->UseItemForPlayer();
    player().Teleport(hub().levels->CurrentRoom()->entrance->position() + eng::Vec3(-4.0f, 0.0f, 0.0f));
    PlayUntil(now + 3.0);
    int broken = 0;
    for (const eng::SceneObject* pot : All("Pot"))
        broken += pot->activeSelf() ? 0 : 1;
    EXPECT_GE(broken, 1);
    EXPECT_TRUE(open->activeSelf());
    EXPECT_TRUE(open->CompareTag("Door"));
    EXPECT_EQ(hub().stats->iHealth, 3);  // four units from the blast
}

// The barracks' boss: the crossbow from the pickup by the entrance, set up by a player three units below
// the sleeping knight, wakes it with its first arrow and kills it within the turret's life; the chest then
// opens into the key.
class BarracksTest : public DeepRoom {
  protected:
    BarracksTest() : DeepRoom("Barracks") {}
};

TEST_F(BarracksTest, APsyCrossbowBelowTheKnightKillsItAndTheChestGivesTheKey) {
    PlayUntil(0.1);
    eng::SceneObject& knight = One("Spear");
    const eng::SceneObject& chest = One("Chest");
    // The crossbow of the variant drawn: psy or life, either costs the knight a life an arrow.
    eng::SceneObject* crossbow = nullptr;
    for (const char* kind : {"PsyCrossBowPickup", "LifeCrossBowPickup"})
        for (eng::SceneObject* pickup : All(kind))
            if (pickup->activeInHierarchy()) crossbow = pickup;
    ASSERT_NE(crossbow, nullptr);
    TakeFrom(*crossbow);
    player().Teleport(knight.position() + eng::Vec3(0.0f, -3.0f, 0.0f));
    hub().inventory->UseItemForPlayer();

    PlayUntil(now + 6.0);
    EXPECT_FALSE(knight.activeSelf());
    EXPECT_FALSE(chest.activeSelf());
    // The key lies where the chest stood, unless the player standing there has taken it already.
    EXPECT_TRUE(hub().inventory->bGotKey || Pooled("KeyPickup")) << "no key";
}

// The labyrinth's lock: the weight at the mouth of its dead-end groove, pushed up with the direction key,
// goes nowhere but onto the step at the groove's end, which takes the barrier from before the exit.
class LabyrinthTest : public DeepRoom {
  protected:
    LabyrinthTest() : DeepRoom("Labyrinth") {}
};

TEST_F(LabyrinthTest, TheWeightPushedUpItsGrooveLiftsTheBarrierBeforeTheExit) {
    eng::SceneObject& weight = One("Weight");
    const eng::SceneObject& barrier = One("Barrier");
    const eng::SceneObject& step = One("Step");
    EXPECT_TRUE(barrier.activeSelf());
    player().Teleport(weight.position() + eng::Vec3(0.0f, -1.0f, 0.0f));
    world.input().KeyDown(eng::Key::Up);
    PlayUntil(now + 4.0);
    EXPECT_TRUE(step.GetComponent<game::StepScript>()->IsPressed());
    EXPECT_FALSE(barrier.activeSelf());
    EXPECT_NEAR(weight.position().x, step.position().x, 0.2f);
}

}  // namespace
