#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/actors/CharacterMotor.h"
#include "game/actors/MonsterSpawn.h"
#include "game/actors/MonsterTargetManager.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/items/AssetManager.h"
#include "game/items/BreakableObject.h"
#include "game/items/Interactable.h"
#include "game/items/InventoryManager.h"
#include "game/items/ItemScript.h"
#include "game/items/Pool.h"
#include "game/items/PoolManager.h"
#include "game/score/StatsManager.h"
#include "game/ui/UIManager.h"
#include "tests/flows/HomeRun.h"

namespace {

using Effect = game::AssetManager::EffectIDs;
using Item = game::AssetManager::ItemIDs;

// The items that lie loose on the floors of the dungeon's rooms rather than coming from the pools: the super
// and ultra bombs, the bait and the brick, and the crackle that a fire wave ends in. Each test starts a run
// from the home screen and enters the room that holds the item as the run enters a room it has drawn; the
// player walks onto the pickup and uses what it holds by tapping its icon.
class FloorItemsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        run.OpenHome();
        if (HasFatalFailure()) return;
        run.PlayFromHome();
        PlayFor(0.1);
    }

    // Leaves the current room as its exit does and enters the room `name`, drawn from its bucket. With
    // `spawners` false the room's monster spawners are switched off, so that only the item acts.
    void Enter(const std::string& name, bool spawners = true) {
        game::LevelManager& levels = *hub().levels;
        if (levels.CurrentRoom() && levels.CurrentRoom()->object().name() == name) {
            levels.RestartLevel();
        } else {
            levels.DeactivateLevel();
            bool found = false;
            for (int d = 0; d < 5 && !found; ++d) {
                const auto& bucket = levels.Bucket(d);
                for (size_t k = 0; k < bucket.size() && !found; ++k) {
                    if (bucket[k]->object().name() != name) continue;
                    levels.CurrentDifficulty = d;
                    levels.CurrentLevel = static_cast<int>(k);
                    found = true;
                }
            }
            ASSERT_TRUE(found) << name << " is in no bucket of the run";
            levels.ActivateLevel();
            hub().stats->iKillCount = 0;
        }
        room = &levels.CurrentRoom()->object();
        ASSERT_EQ(room->name(), name);
        std::vector<game::MonsterSpawn*> found;
        room->GetComponentsInChildren(found, true);
        for (game::MonsterSpawn* spawner : found)
            spawner->SetEnabled(spawners);
        PlayFor(0.1);
    }

    // The active objects of the current room named `name`, in map order.
    std::vector<eng::SceneObject*> InRoom(const std::string& name) {
        std::vector<eng::SceneObject*> out;
        Collect(*room, name, out);
        return out;
    }
    eng::SceneObject& OneInRoom(const std::string& name) {
        const std::vector<eng::SceneObject*> found = InRoom(name);
        EXPECT_EQ(found.size(), 1u) << name << " in " << room->name();
        if (found.empty()) throw std::runtime_error("no " + name + " in " + room->name());
        return *found[0];
    }
    // The active copies of the pool of `id`.
    std::vector<eng::SceneObject*> Out(Effect id) {
        std::vector<eng::SceneObject*> out;
        const game::Pool* pool = hub().pools->PoolOf(id);
        for (int i = 0; pool && i < pool->size(); ++i)
            if (pool->copy(i)->activeSelf()) out.push_back(pool->copy(i));
        return out;
    }
    eng::SceneObject& player() { return *hub().assets->player; }
    int PooledDummies() { return static_cast<int>(Dummies().size()); }
    std::vector<eng::SceneObject*> Dummies() {
        std::vector<eng::SceneObject*> out;
        const game::Pool* pool = hub().pools->PoolOf(game::AssetManager::MonsterIDs::Dummy);
        for (int i = 0; pool && i < pool->size(); ++i)
            if (pool->copy(i)->activeSelf()) out.push_back(pool->copy(i));
        return out;
    }
    // The cosine of the angle between where a monster faces and the way to `at`.
    static float Facing(const eng::SceneObject& monster, eng::Vec3 at) {
        const eng::Vec3 f = monster.GetComponent<game::CharacterMotor>()->GetForward();
        const eng::Vec3 d = at - monster.position();
        return (f.x * d.x + f.y * d.y) / (eng::Vec2(f.x, f.y).Length() * eng::Vec2(d.x, d.y).Length());
    }
    static bool Full(const eng::SceneObject& pickup) {
        const game::Interactable* p = pickup.GetComponent<game::Interactable>();
        return p && p->item && p->item->object().activeSelf();
    }

    // The player steps onto the pickup (from where it stands: a contact begins) and stays a moment.
    void StepOnto(const eng::SceneObject& pickup) {
        player().Teleport(pickup.position());
        PlayFor(0.2);
    }
    // A short tap of a finger on the HUD icon.
    void Tap(const eng::SceneObject& icon) {
        run.Tap(icon.Path());
        now += 0.2;
    }

    // Frames of 1/60 s for `seconds` of game time.
    void PlayFor(double seconds) {
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        run.StepFor(frames / 60.0);
        now += frames / 60.0;
    }
    game::GameMaster& hub() { return run.hub(); }

    static constexpr double kScreenFrame = 1.0 / 60.0;
    HomeRun run;
    double now = 0.0;  // game time since the run began
    eng::SceneObject* room = nullptr;

  private:
    static void Collect(eng::SceneObject& o, const std::string& name, std::vector<eng::SceneObject*>& out) {
        if (!o.activeInHierarchy()) return;
        if (o.name() == name) out.push_back(&o);
        for (eng::SceneObject* child : o.children())
            Collect(*child, name, out);
    }
};

// The super bomb of the blastworks and the ultra bomb of the siege go off where they lie at the player's
// touch: the slot stays as it was, the lit bomb lies on the pickup's place, and a player who walks off
// keeps its hearts while the blast breaks the wall of crates and pots above. Each grows back.
TEST_F(FloorItemsTest, AFloorBombGoesOffWhereItLiesAndBreaksTheWallAboveIt) {
    struct Case {
        const char* room;
        const char* pickup;
        Item kind;
        float respawn;
    };
    const Case cases[] = {{"Blastworks", "BombSuperPickup", Item::BombS, 5.0f},
                          {"Siege", "BombUltraPickup", Item::BombU, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        Enter(c.room, false);
        const eng::SceneObject& pickup = OneInRoom(c.pickup);
        const game::Interactable& bomb = *pickup.GetComponent<game::Interactable>();
        ASSERT_TRUE(bomb.item);
        EXPECT_EQ(bomb.item->id, c.kind);
        EXPECT_TRUE(bomb.Instant());
        // The breakables within reach of the blast, all whole.
        std::vector<const eng::SceneObject*> wall;
        for (const char* kind : {"Crate", "Pot"})
            for (const eng::SceneObject* o : InRoom(kind))
                if ((o->position() - pickup.position()).Length() < 1.5f) wall.push_back(o);
        ASSERT_FALSE(wall.empty());
        const int hearts = hub().stats->iHealth;

        StepOnto(pickup);
        EXPECT_FALSE(hub().inventory->Full());
        EXPECT_FALSE(Full(pickup));
        const std::vector<eng::SceneObject*> lit = Out(Effect::Bomb);
        ASSERT_EQ(lit.size(), 1u);
        EXPECT_LT((lit[0]->position() - pickup.position()).Length(), 0.01f);
        player().Teleport(hub().levels->CurrentRoom()->entrance->position());
        PlayFor(2.5);
        int broken = 0;
        for (const eng::SceneObject* o : wall)
            broken += o->activeSelf() ? 0 : 1;
        EXPECT_GE(broken, 1);
        EXPECT_EQ(hub().stats->iHealth, hearts);
        PlayFor(c.respawn);
        EXPECT_TRUE(Full(pickup));
    }
}

// The bait by the counterweight's pit, stepped on, lies there as a lure: every monster chases it instead of
// the player until it burns out five seconds later, and then the player again. The pickup grows back.
TEST_F(FloorItemsTest, TheBaitByThePitDrawsTheMonstersAwayFromThePlayerForItsLife) {
    Enter("Counterweight");
    const eng::SceneObject& pickup = OneInRoom("BaitPickup");
    const game::MonsterTargetManager& targeter = *hub().targeter;
    // A dummy comes out of the pit while the player waits at the entrance.
    PlayFor(5.5);
    ASSERT_GT(PooledDummies(), 0);
    EXPECT_EQ(targeter.target.get(), &player());

    StepOnto(pickup);
    EXPECT_FALSE(hub().inventory->Full());
    EXPECT_FALSE(Full(pickup));
    const std::vector<eng::SceneObject*> baits = Out(Effect::Bait);
    ASSERT_EQ(baits.size(), 1u);
    EXPECT_LT((baits[0]->position() - pickup.position()).Length(), 0.01f);
    EXPECT_EQ(targeter.target.get(), baits[0]);
    // The player walks off up the hall; the lure keeps the monsters, which face it and not the player.
    player().Teleport(hub().levels->CurrentRoom()->entrance->position() + eng::Vec3(4.0f, 6.0f, 0.0f));
    PlayFor(4.0);
    EXPECT_EQ(targeter.target.get(), baits[0]);
    for (const eng::SceneObject* dummy : Dummies())
        EXPECT_GT(Facing(*dummy, baits[0]->position()), 0.9f) << dummy->Path();
    PlayFor(1.5);
    EXPECT_TRUE(Out(Effect::Bait).empty());
    EXPECT_EQ(targeter.target.get(), &player());
    PlayFor(1.0);
    for (const eng::SceneObject* dummy : Dummies())
        EXPECT_GT(Facing(*dummy, player().position()), 0.9f) << dummy->Path();
    PlayFor(8.0);
    EXPECT_TRUE(Full(pickup));
}

// The treasury's loose brick is taken into the slot with its icon; a tap on the icon throws it away: the
// slot empties, the icon goes, nothing is released and nothing lies on the floor, and the brick is gone.
TEST_F(FloorItemsTest, TheBrickFillsTheSlotUntilItsIconIsTappedAndThenIsGone) {
    Enter("Treasury", false);
    const eng::SceneObject& pickup = OneInRoom("BrickPickup");
    const eng::SceneObject& icon = *hub().ui->brickIcon;
    EXPECT_FALSE(icon.activeInHierarchy());
    StepOnto(pickup);
    game::InventoryManager& inventory = *hub().inventory;
    ASSERT_TRUE(inventory.Full());
    EXPECT_EQ(inventory.GetItem()->id, Item::Brick);
    EXPECT_TRUE(icon.activeInHierarchy());
    EXPECT_FALSE(Full(pickup));
    // While it is held, the crossbow up the aisle stays where it lies.
    eng::SceneObject* crossbow = nullptr;
    for (const char* kind : {"FireCrossBowPickup", "EnergyCrossBowPickup"})
        for (eng::SceneObject* o : InRoom(kind))
            crossbow = o;
    ASSERT_NE(crossbow, nullptr);
    StepOnto(*crossbow);
    EXPECT_EQ(inventory.GetItem()->id, Item::Brick);
    EXPECT_TRUE(Full(*crossbow));

    std::vector<int> before;
    for (int e = 0; e < static_cast<int>(Effect::nIDs); ++e)
        before.push_back(static_cast<int>(Out(static_cast<Effect>(e)).size()));
    player().Teleport(pickup.position() + eng::Vec3(-3.0f, 0.0f, 0.0f));
    PlayFor(0.1);
    Tap(icon);
    EXPECT_FALSE(inventory.Full());
    EXPECT_FALSE(icon.activeInHierarchy());
    for (int e = 0; e < static_cast<int>(Effect::nIDs); ++e)
        EXPECT_LE(static_cast<int>(Out(static_cast<Effect>(e)).size()), before[static_cast<size_t>(e)]) << e;
    PlayFor(12.0);
    EXPECT_FALSE(Full(pickup)) << "a brick that is thrown away does not grow back";
}

// A fire rune's wave, thrown from its icon in the counterweight's fire variant, goes out in a crackle of
// sparks where it ends, which burns out in turn.
TEST_F(FloorItemsTest, AFireWaveEndsInACrackleOfSparksWhereItStops) {
    eng::SceneObject* rune = nullptr;
    for (int tries = 0; tries < 40 && !rune; ++tries) {
        Enter("Counterweight", false);
        const std::vector<eng::SceneObject*> found = InRoom("FireRunePickup");
        if (!found.empty()) rune = found[0];
    }
    ASSERT_NE(rune, nullptr) << "the fire variant was never drawn";
    StepOnto(*rune);
    ASSERT_TRUE(hub().inventory->Full());
    Tap(*hub().ui->fireIcon);
    const std::vector<eng::SceneObject*> waves = Out(Effect::FireWave);
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_TRUE(Out(Effect::FireCracker).empty());
    eng::Vec3 last = waves[0]->position();
    while (waves[0]->activeSelf() && now < 30.0) {
        last = waves[0]->position();
        PlayFor(kScreenFrame);
    }
    const std::vector<eng::SceneObject*> sparks = Out(Effect::FireCracker);
    ASSERT_EQ(sparks.size(), 1u);
    EXPECT_LT((sparks[0]->position() - last).Length(), 0.3f);
    PlayFor(0.6);
    EXPECT_TRUE(Out(Effect::FireCracker).empty());
}

}  // namespace
