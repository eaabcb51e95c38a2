/*
 * Uses items of several kinds and moves them through the inventory, then checks the result by
 * looking at which pool copies became active and where. The fixture registers bare marker
 * templates, and its loader points the hub's effect, monster and pickup pools at them, so an
 * item's outcome shows as a named object in the scene. Tests either call an item's own use method
 * or go through the inventory's one slot, which decides between holding an item and using it at
 * once. Pool state carries over within a test, so loops put released copies away before the next
 * round.
 */
#include "game/items/ItemScript.h"

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "game/actors/MonsterTargetManager.h"
#include "game/dungeon/TimerManager.h"
#include "game/items/InventoryManager.h"
#include "game/items/PoolManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/GameTestWorld.h"
#include "tests/support/JsonText.h"

namespace {

using game::AssetManager;
using game::InventoryManager;
using game::ItemScript;
using Effect = AssetManager::EffectIDs;
using Item = AssetManager::ItemIDs;

// A hub whose pools hold plain marker copies, named after their pool, so a test sees what an item released
// and where; the room holds one item object of each kind under test.
class ItemScriptTest : public GameTestWorld {
  protected:
    // The templates have to be registered before the hub is loaded, because the loader refers to
    // them by name. Each marker is a name without components, so a released copy neither moves nor
    // ends by itself and can be counted long after its release.
    ItemScriptTest() {
        for (const char* name : {"Bait", "Bomb", "DustL", "Time", "Wave", "Rune", "Monster", "Unlock", "Drop",
                                 "Turret"})
            world.templates().Add(name, eng::test::Parse(std::string(R"({"name": ")") + name + R"("})"));
    }

    // Pools that play the same part share one marker: all five rune pools hold "Rune" copies and
    // all three wave pools hold "Wave" copies. A test can therefore count "some rune" without
    // knowing which kind was drawn, but it cannot tell the kinds apart by name. A bomb has two
    // markers, "Bomb" for what using it releases and "Drop" for the pickup that dropping it
    // leaves.
    void Load(const std::string& items) {
        LoadHub(R"("norbertTemplate": "Norbert", "parentTemplate": "Pools", "baitTemplate": "Bait",
                   "bombEffectTemplate": "Bomb", "dustLargeTemplate": "DustL", "timeEffectTemplate": "Time",
                   "fireWaveTemplate": "Wave", "lifeWaveTemplate": "Wave", "psyWaveTemplate": "Wave",
                   "fireRuneTemplate": "Rune", "waterRuneTemplate": "Rune", "lifeRuneTemplate": "Rune",
                   "energyRuneTemplate": "Rune", "psyRuneTemplate": "Rune", "dummyTemplate": "Monster",
                   "candleTemplate": "Monster", "bomberTemplate": "Monster", "patreonTemplate": "Monster",
                   "fireDummyTemplate": "Monster", "waterDummyTemplate": "Monster",
                   "lifeDummyTemplate": "Monster", "energyDummyTemplate": "Monster",
                   "psyDummyTemplate": "Monster", "invisibleTemplate": "Monster", "unlockEffectTemplate": "Unlock",
                   "bombTemplate": "Drop", "keyTemplate": "Drop",
                   "fireCrossbowEffectTemplate": "Turret",
                   "fireIconTemplate": "IconFireRune", "keyIconTemplate": "IconKey")",
                items);
    }

    // The active copies under the pool parent (and on the player) named `name`.
    std::vector<eng::SceneObject*> Out(const std::string& name) {
        std::vector<eng::SceneObject*> out;
        // The player is searched as well because a crossbow's turret hangs under the player while
        // it is active, not under the pool parent. Inactive copies are left out, so an empty
        // result means that nothing of that name is out.
        for (eng::SceneObject* root : {hub().assets->pools.get(), hub().assets->player.get()})
            for (eng::SceneObject* c : root->children())
                if (c->name() == name && c->activeSelf()) out.push_back(c);
        return out;
    }

    // The path has to name an existing object that carries a T, since both lookups are
    // dereferenced directly. T may also be a base class: the drop test asks for ItemScript and
    // gets a BombItem or a BrickScript.
    template <class T>
    T& ItemOn(const std::string& path) {
        return *world.Find(path)->GetComponent<T>();
    }

    InventoryManager& inventory() { return *hub().inventory; }
};

TEST_F(ItemScriptTest, EggHatchesRunesOnlyAtFullChanceAndNeverAtZero) {
    Load(R"({"name": "Sure", "position": [1, 2], "components": [{"type": "EggItem", "id": "Egg", "chance": 100}]},
            {"name": "Never", "position": [3, 2], "components": [{"type": "EggItem", "id": "Egg", "chance": 0}]})");
    // The sure egg does not depend on the draw, but the lower bound on monsters further down does;
    // a fixed seed makes that count the same on each run.
    eng::Random::Seed(7);
    for (int i = 0; i < 5; ++i) {
        ItemOn<game::EggItem>("Sure").Use();
        EXPECT_EQ(Out("Rune").size(), 1u);
        EXPECT_EQ(Out("DustL").size(), 1u);
        // Putting the copies away brings the counts back to zero for the next round. It also keeps
        // the ring moving, as a pool hands out nothing while the copy whose turn it is is still
        // active.
        for (eng::SceneObject* r : Out("Rune")) r->SetActive(false);
        EXPECT_TRUE(Out("Monster").empty());
        for (eng::SceneObject* d : Out("DustL")) d->SetActive(false);
    }
    int monsters = 0;
    for (int i = 0; i < 20; ++i) {
        // With chance 0 the egg takes the monster branch each time, so a single rune in twenty
        // rounds fails the test.
        ItemOn<game::EggItem>("Never").Use();
        EXPECT_TRUE(Out("Rune").empty());
        monsters += static_cast<int>(Out("Monster").size());
        for (eng::SceneObject* m : Out("Monster")) m->SetActive(false);
        for (eng::SceneObject* d : Out("DustL")) d->SetActive(false);
    }
    // Two of the twelve monster kinds hatch nothing; with this seed most eggs still hatch one.
    EXPECT_GT(monsters, 10);
    // One egg releases at most one monster, so twenty eggs cannot give more than twenty.
    EXPECT_LE(monsters, 20);
}

TEST_F(ItemScriptTest, HourglassAddsExactlyItsBonusAndShowsTimeOneStepAhead) {
    Load(R"({"name": "Glass", "components": [{"type": "HourglassScript", "fTimeBonus": 7.5}]})");
    game::TimerManager& timer = *hub().timer;
    // The three starts cover a nearly empty clock, a value with no exact float form and a large
    // one. The expected time is made by the same single float addition, for example 0.25 + 7.5 =
    // 7.75, so it can be compared for equality without a tolerance.
    for (const float before : {0.25f, 13.7f, 2999.0f}) {
        timer.SetTime(before);
        const float expected = before + 7.5f;
        ItemOn<game::HourglassScript>("Glass").Use(eng::Vec3(2.0f, 1.0f, 0.0f), eng::Vec3(0.0f, -1.0f, 0.0f));
        EXPECT_EQ(timer.GetTimer(), expected);
        ASSERT_FALSE(Out("Time").empty());
        // The marker appears at the position plus the direction: (2, 1) + (0, -1) = (2, 0).
        EXPECT_EQ(Out("Time").back()->position(), eng::Vec3(2.0f, 0.0f, 0.0f));
        for (eng::SceneObject* t : Out("Time")) t->SetActive(false);
    }
}

TEST_F(ItemScriptTest, BaitMakesTheNextBaitCopyTheTargetAndWithAllFiveOutPlacesNoMore) {
    Load(R"({"name": "Bait", "components": [{"type": "BaitItem"}]})");
    game::MonsterTargetManager& targeter = *hub().targeter;
    auto& bait = ItemOn<game::BaitItem>("Bait");
    std::vector<eng::SceneObject*> placed;
    for (int i = 0; i < 5; ++i) {
        // This looks up the copy whose turn is next without releasing it. It has to be read before
        // the bait is used, because using it moves the ring on to the following copy.
        eng::SceneObject* next = hub().pools->GetTransformFromPool(Effect::Bait);
        bait.Use(eng::Vec3(static_cast<float>(i), 0.0f, 0.0f), eng::Vec3());
        ASSERT_EQ(Out("Bait").size(), static_cast<size_t>(i + 1));
        ASSERT_TRUE(next->activeSelf());
        EXPECT_EQ(targeter.target.get(), next);
        EXPECT_EQ(next->position(), eng::Vec3(static_cast<float>(i), 0.0f, 0.0f));
        placed.push_back(next);
    }
    // The sixth: the ring is back at the oldest bait, which is still out. It becomes the target again and
    // nothing new is placed.
    bait.Use(eng::Vec3(9.0f, 9.0f, 0.0f), eng::Vec3());
    EXPECT_EQ(Out("Bait").size(), 5u);
    EXPECT_EQ(targeter.target.get(), placed.front());
    // The oldest bait keeps its first place at the origin; the (9, 9) passed to the sixth use has
    // no effect on it.
    EXPECT_EQ(placed.front()->position(), eng::Vec3(0.0f, 0.0f, 0.0f));
}

TEST_F(ItemScriptTest, RunesAndCrossbowsMapToTheirEffectsAndOtherKindsToTheFallbacks) {
    struct Case {
        Item id;
        Effect rune;
        Effect crossBow;
    };
    // The rows pair both scripts with ids of their own kind and of foreign ones. A rune script
    // given a crossbow or key id falls back to LifeWave, and a crossbow script given a rune or key
    // id falls back to LifeArrow.
    const Case cases[] = {
        {Item::FireRune, Effect::FireWave, Effect::LifeArrow},
        {Item::PsyRune, Effect::PsyWave, Effect::LifeArrow},
        {Item::FireCrossBow, Effect::LifeWave, Effect::FireCrossBow},
        {Item::PsyCrossBow, Effect::LifeWave, Effect::PsyCrossBow},
        {Item::Key, Effect::LifeWave, Effect::LifeArrow},
    };
    Load(R"({"name": "Rune", "components": [{"type": "RuneScript"}]},
            {"name": "Bow", "components": [{"type": "CrossBowScript"}]})");
    auto& rune = ItemOn<game::RuneScript>("Rune");
    auto& bow = ItemOn<game::CrossBowScript>("Bow");
    for (const Case& c : cases) {
        // The id is read when the effect is asked for, so one object of each script can serve all
        // rows.
        rune.id = c.id;
        bow.id = c.id;
        EXPECT_EQ(rune.GetEffect(), c.rune) << static_cast<int>(c.id);
        EXPECT_EQ(bow.GetEffect(), c.crossBow) << static_cast<int>(c.id);
    }
    // A crossbow's turret rides on the player, wherever the item is used.
    bow.id = Item::FireCrossBow;
    // FireCrossBow is used here because it is the one crossbow pool that the loader fills. The use
    // point (5, 5) must not show up in the turret's local position, which stays zero under the
    // player.
    bow.Use(eng::Vec3(5.0f, 5.0f, 0.0f), eng::Vec3(1.0f, 0.0f, 0.0f));
    ASSERT_EQ(Out("Turret").size(), 1u);
    EXPECT_EQ(Out("Turret")[0]->parent(), hub().assets->player.get());
    EXPECT_EQ(Out("Turret")[0]->localPosition(), eng::Vec3());
}

TEST_F(ItemScriptTest, TheSlotHoldsOneItemWhileInstantItemsActAtOnce) {
    Load(R"({"name": "Rune", "components": [{"type": "RuneScript", "id": "FireRune"}]},
            {"name": "Other", "components": [{"type": "RuneScript", "id": "FireRune"}]},
            {"name": "Bomb", "position": [4, 0], "components": [{"type": "BombItem", "id": "BombN", "bInstantUse": true}]})");
    auto& rune = ItemOn<game::RuneScript>("Rune");
    auto& other = ItemOn<game::RuneScript>("Other");
    auto& bomb = ItemOn<game::BombItem>("Bomb");
    eng::SceneObject* icon = hub().ui->fireIcon.get();
    ASSERT_NE(icon, nullptr);

    // The steps build on each other: the rune taken here has to survive a second rune, an instant
    // bomb and a null item before it is finally used.
    inventory().SetItem(&rune);
    EXPECT_EQ(inventory().GetItem(), &rune);
    EXPECT_TRUE(icon->activeSelf());
    inventory().SetItem(&other);  // the slot is taken: not taken
    EXPECT_EQ(inventory().GetItem(), &rune);
    inventory().SetItem(&bomb);  // instant: acts at once where it lies, the held rune stays
    ASSERT_EQ(Out("Bomb").size(), 1u);
    EXPECT_EQ(Out("Bomb")[0]->position(), eng::Vec3(4.0f, 0.0f, 0.0f));
    EXPECT_TRUE(bomb.used);
    EXPECT_EQ(inventory().GetItem(), &rune);
    EXPECT_TRUE(icon->activeSelf());
    // A null item neither clears nor replaces what is held.
    inventory().SetItem(nullptr);
    EXPECT_EQ(inventory().GetItem(), &rune);

    // Using the held item marks it used, frees the slot, hides its icon and releases its wave
    // exactly at the given point, with no step along the direction.
    inventory().UseItem(eng::Vec3(1.0f, 1.0f, 0.0f), eng::Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(rune.used);
    EXPECT_FALSE(inventory().Full());
    EXPECT_FALSE(icon->activeSelf());
    ASSERT_EQ(Out("Wave").size(), 1u);
    EXPECT_EQ(Out("Wave")[0]->position(), eng::Vec3(1.0f, 1.0f, 0.0f));
    inventory().UseItem(eng::Vec3(), eng::Vec3());  // empty: nothing
    EXPECT_EQ(Out("Wave").size(), 1u);
}

TEST_F(ItemScriptTest, DroppingPlacesAFreshPickupUnlessTheKindHasNoPoolAndTrashMarksNothingUsed) {
    Load(R"({"name": "Bomb", "components": [{"type": "BombItem", "id": "BombN"}]},
            {"name": "Super", "components": [{"type": "BombItem", "id": "BombS"}]},
            {"name": "Brick", "components": [{"type": "BrickScript", "id": "Brick"}]},
            {"name": "Rune", "components": [{"type": "RuneScript", "id": "FireRune"}]})");
    // Dropping does not put the original object back. It releases a copy from the pool of that
    // item's kind, and the original's used flag stays false.
    inventory().SetItem(&ItemOn<game::BombItem>("Bomb"));
    inventory().DropItem(eng::Vec3(2.0f, 3.0f, 0.0f));
    EXPECT_FALSE(inventory().Full());
    ASSERT_EQ(Out("Drop").size(), 1u);
    EXPECT_EQ(Out("Drop")[0]->position(), eng::Vec3(2.0f, 3.0f, 0.0f));
    EXPECT_FALSE(ItemOn<game::BombItem>("Bomb").used);

    // Neither of these kinds has a pool to drop from, so the item is lost: the slot is freed, yet
    // the count stays at the one "Drop" left by the first bomb.
    for (const char* lost : {"Super", "Brick"}) {
        inventory().SetItem(&ItemOn<ItemScript>(lost));
        inventory().DropItem(eng::Vec3());
        EXPECT_FALSE(inventory().Full()) << lost;
        EXPECT_EQ(Out("Drop").size(), 1u) << lost;
    }

    auto& rune = ItemOn<game::RuneScript>("Rune");
    inventory().SetItem(&rune);
    // Trashing also frees the slot and hides the icon, but the rune does not count as used.
    inventory().Trash();
    EXPECT_FALSE(inventory().Full());
    EXPECT_FALSE(rune.used);
    EXPECT_FALSE(hub().ui->fireIcon->activeSelf());
}

TEST_F(ItemScriptTest, TheKeyIconFollowsTheFlagAndUseKeyReleasesTheUnlockEffectWithOrWithoutAKey) {
    Load("");
    eng::SceneObject* icon = hub().ui->keyIcon.get();
    ASSERT_NE(icon, nullptr);
    inventory().GetKey();
    EXPECT_TRUE(inventory().bGotKey);
    EXPECT_TRUE(icon->activeSelf());
    inventory().LoseKey();
    EXPECT_FALSE(inventory().bGotKey);
    EXPECT_FALSE(icon->activeSelf());

    // No key is held at this point, as it was lost just above, and the effect still has to appear
    // one unit above the player's position, pointing up.
    const eng::Vec3 player = hub().assets->player->position();
    inventory().UseKey();
    ASSERT_EQ(Out("Unlock").size(), 1u);
    EXPECT_EQ(Out("Unlock")[0]->position(), player + eng::Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(Out("Unlock")[0]->up(), eng::Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(inventory().bGotKey);
}

}  // namespace
