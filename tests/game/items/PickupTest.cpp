#include "game/items/Interactable.h"

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/actors/CharacterMotor.h"
#include "game/actors/PlayerController.h"
#include "game/input/TouchManager.h"
#include "game/input/IconScript.h"
#include "game/items/InventoryManager.h"
#include "game/items/ItemScript.h"
#include "game/score/StatsManager.h"
#include "engine/ui/RectWidget.h"
#include "game/ui/UIManager.h"
#include "tests/game/GameTestWorld.h"
#include "tests/support/JsonText.h"

namespace {

using game::Interactable;
using game::ItemScript;

// A hub with marker pools for what pickups, spawners and chests release, and the real player and HUD icons.
class PickupTest : public GameTestWorld {
  protected:
    PickupTest() {
        for (const char* name : {"Wave", "Egg", "DustL", "KeyPickup", "Drop"})
            world.templates().Add(name, eng::test::Parse(std::string(R"({"name": ")") + name + R"("})"));
    }

    void Load(const std::string& objects) {
        LoadHub(R"("norbertTemplate": "Norbert", "parentTemplate": "Pools", "fireWaveTemplate": "Wave",
                   "eggTemplate": "Egg", "dustLargeTemplate": "DustL", "keyTemplate": "KeyPickup",
                   "fireRuneTemplate": "Drop", "fireIconTemplate": "IconFireRune")",
                objects);
        Frame();
    }

    std::vector<eng::SceneObject*> Out(const std::string& name) {
        std::vector<eng::SceneObject*> out;
        for (eng::SceneObject* c : hub().assets->pools->children())
            if (c->name() == name && c->activeSelf()) out.push_back(c);
        return out;
    }

    eng::SceneObject& Find(const std::string& path) { return *world.Find(path); }
    // The player touching a pickup, as its contact handler sees it.
    void Touch(const std::string& path) { hub().assets->player->GetComponent<game::PlayerController>()->OnContact(Find(path)); }
    game::InventoryManager& inventory() { return *hub().inventory; }

    static constexpr const char* kRunePickup = R"(
        {"name": "Pickup", "tag": "Interactable", "position": [2, 0],
         "components": [{"type": "Interactable", "bRespawning": true, "fRespawnTime": 10}],
         "children": [{"name": "Rune", "components": [{"type": "RuneScript", "id": "FireRune"}]}]})";
};

TEST_F(PickupTest, AUsedItemGrowsBackAfterItsTimeOfUnpausedPlayAndADroppedOneDoesNot) {
    Load(kRunePickup);
    eng::SceneObject& rune = Find("Pickup/Rune");
    Touch("Pickup");
    ASSERT_EQ(inventory().GetItem(), rune.GetComponent<ItemScript>());
    EXPECT_FALSE(rune.activeSelf());
    inventory().UseItem(eng::Vec3(), eng::Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(Out("Wave").size(), 1u);

    RunFor(5.0f);
    hub().PauseGame();
    RunFor(20.0f);  // paused time does not count
    EXPECT_FALSE(rune.activeSelf());
    hub().EndPause();
    RunFor(4.9f);
    EXPECT_FALSE(rune.activeSelf());
    RunFor(0.2f);
    EXPECT_TRUE(rune.activeSelf());

    // Taken and dropped: the item is not used, so the pickup stays empty; the drop lies where it fell.
    Touch("Pickup");
    inventory().DropItem(eng::Vec3(5.0f, 5.0f, 0.0f));
    RunFor(15.0f);
    EXPECT_FALSE(rune.activeSelf());
    ASSERT_EQ(Out("Drop").size(), 1u);
    EXPECT_EQ(Out("Drop")[0]->position(), eng::Vec3(5.0f, 5.0f, 0.0f));
    // Leaving play refills it.
    Find("Pickup").SetActive(false);
    EXPECT_TRUE(rune.activeSelf());
}

TEST_F(PickupTest, AFullSlotTakesOnlyInstantItemsAndCollectablesVanishOnlyForThePlayer) {
    Load(std::string(kRunePickup) + R"(,
        {"name": "Other", "tag": "Interactable", "components": [{"type": "Interactable"}],
         "children": [{"name": "Rune", "components": [{"type": "RuneScript", "id": "FireRune"}]}]},
        {"name": "Coin", "tag": "Coin", "components": [{"type": "Interactable", "bCollectable": true}]})");
    Touch("Pickup");
    Touch("Other");  // the slot is full: the second pickup keeps its item
    EXPECT_TRUE(Find("Other/Rune").activeSelf());
    EXPECT_EQ(inventory().GetItem(), Find("Pickup/Rune").GetComponent<ItemScript>());

    // Only the player's touch collects a coin; it books the coin and the coin leaves.
    auto& coin = *Find("Coin").GetComponent<Interactable>();
    const int coins = hub().stats->Coins;
    EXPECT_EQ(coin.Interact(), nullptr);
    Touch("Coin");
    EXPECT_EQ(hub().stats->Coins, coins + 1);
}

TEST_F(PickupTest, ASpawnerAsksEveryIntervalAndTheRingCapsWhatIsOut) {
    Load(R"({"name": "Spawner", "position": [1, 1], "components": [{"type": "ItemSpawn", "itemType": "Egg", "fCoolDownTime": 1}]})");
    RunFor(0.9f);
    EXPECT_TRUE(Out("Egg").empty());
    RunFor(0.2f);
    ASSERT_EQ(Out("Egg").size(), 1u);
    EXPECT_EQ(Out("Egg")[0]->position(), eng::Vec3(1.0f, 1.25f, 0.0f));
    RunFor(5.0f);
    EXPECT_EQ(Out("Egg").size(), 5u);  // the pool's five copies are all out
    Out("Egg")[2]->SetActive(false);  // not the oldest: the ring stays blocked
    RunFor(2.0f);
    EXPECT_EQ(Out("Egg").size(), 4u);
}

TEST_F(PickupTest, AChestOpensOnItsKillCountIntoDustAndItsRewardEvenWhilePaused) {
    Load(R"({"name": "Chest", "position": [3, 2], "components": [{"type": "ChestScript", "iMonsterCount": 3}]},
            {"name": "Shut", "components": [{"type": "ChestScript"}]},
            {"name": "Guarded", "components": [{"type": "ChestScript", "iMonsterCount": 1}], "children": [
                {"name": "A", "components": [{"type": "MonsterScript"}]},
                {"name": "B", "components": [{"type": "MonsterScript"}]},
                {"name": "C", "components": [{"type": "MonsterScript"}]}]})");
    // Monsters placed inside count instead of the setting.
    EXPECT_EQ(Find("Guarded").GetComponent<game::ChestScript>()->nMonsters, 3);
    game::StatsManager& stats = *hub().stats;
    stats.AddKill(2);
    Frame();
    EXPECT_TRUE(Find("Chest").activeSelf());
    EXPECT_TRUE(Find("Guarded").activeSelf());
    hub().PauseGame();
    stats.AddKill(1);
    Frame();
    EXPECT_FALSE(Find("Chest").activeSelf());
    EXPECT_FALSE(Find("Guarded").activeSelf());
    ASSERT_EQ(Out("DustL").size(), 2u);
    ASSERT_EQ(Out("KeyPickup").size(), 2u);
    EXPECT_EQ(Out("KeyPickup")[0]->position(), eng::Vec3(3.0f, 2.0f, 0.0f));
    // A chest that counts nothing never opens; an opened chest that its room shows again opens again.
    EXPECT_TRUE(Find("Shut").activeSelf());
    Find("Chest").SetActive(true);
    Frame();
    EXPECT_FALSE(Find("Chest").activeSelf());
}

// The held item's icon: the real HUD icon, pressed and released with a finger.
class IconGestureTest : public PickupTest {
  protected:
    void SetUp() override {
        Load(kRunePickup);
        Touch("Pickup");
        icon = hub().ui->fireIcon.get();
        ASSERT_TRUE(icon && icon->activeSelf());
        script = icon->GetComponent<game::IconScript>();
        ASSERT_NE(script, nullptr);
    }
    // Presses the icon, holds for `hold` seconds, moves the finger through `path` (one frame each), lifts.
    void Gesture(float hold, const std::vector<eng::Vec2>& path) {
        const eng::Vec2 at = script->root.xy();
        world.input().FingerDown(1, at);
        Frame();
        EXPECT_TRUE(script->Held());
        EXPECT_TRUE(hub().touchInput->sleep);
        RunFor(hold);
        for (const eng::Vec2& d : path) {
            world.input().FingerMove(1, at + d);
            Frame();
        }
        world.input().FingerUp(1, at + (path.empty() ? eng::Vec2() : path.back()));
        Frame();
        EXPECT_FALSE(hub().touchInput->sleep);
        EXPECT_EQ(script->root.xy(), icon->GetComponent<eng::RectWidget>()->position());
    }
    eng::SceneObject* icon = nullptr;
    game::IconScript* script = nullptr;
};

TEST_F(IconGestureTest, AShortPressUsesTheItemEvenWhenTheFingerMovedFar) {
    Gesture(0.2f, {{200.0f, 0.0f}});
    EXPECT_EQ(Out("Wave").size(), 1u);
    EXPECT_TRUE(Out("Drop").empty());
    EXPECT_FALSE(inventory().Full());
}

TEST_F(IconGestureTest, AHoldAndADragBeyondTheDistanceDropsInFrontOfThePlayer) {
    const eng::Vec3 p = hub().assets->player->position();
    const eng::Vec3 f = hub().assets->playerMotor->GetForward();
    Gesture(0.6f, {{100.0f, 0.0f}, {200.0f, 0.0f}});
    EXPECT_TRUE(Out("Wave").empty());
    ASSERT_EQ(Out("Drop").size(), 1u);
    EXPECT_EQ(Out("Drop")[0]->position(), p + f);
    EXPECT_FALSE(inventory().Full());
}

TEST_F(IconGestureTest, ADragOutAndBackUsesTheItem) {
    Gesture(0.6f, {{200.0f, 0.0f}, {0.0f, 0.0f}});
    EXPECT_EQ(Out("Wave").size(), 1u);
    EXPECT_TRUE(Out("Drop").empty());
}

}  // namespace
