/*
 * Pins the numbers behind the asset identifiers, the table that ties an element to its items and
 * effects, and the way a scene gets its player. The identifier tests call static functions and
 * codecs and need no scene. The others load a hub or the real game scene first and then inspect
 * the AssetManager that the load has set up. Where a skin is chosen, the GameManager has to exist
 * and hold that choice before the load, because the player is summoned during it.
 */
#include <set>
#include <string>

#include "engine/core/DataError.h"
#include "engine/core/Template.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/actors/CharacterMotor.h"
#include "game/actors/MonsterTargetManager.h"
#include "game/actors/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/items/AssetManager.h"
#include "tests/game/GameTestWorld.h"
#include "tests/support/JsonText.h"

namespace {

using game::AssetManager;
using Effect = AssetManager::EffectIDs;
using Item = AssetManager::ItemIDs;
using Monster = AssetManager::MonsterIDs;
using Rune = AssetManager::RuneIDs;
using Skin = AssetManager::SkinIDs;

// Reads an enumeration member by the name a data file writes.
template <class E>
int Read(const char* name) {
    // Reading an enumeration name looks up no template, so an empty library is enough for the
    // context.
    eng::TemplateLibrary none;
    eng::LoadContext ctx("Test.json", none);
    // Starts at 0, so a read that stored nothing would show up in each row that expects another
    // number.
    E value{};
    eng::SettingCodec<E>::Read(value, eng::Json(name), ctx, "/value");
    return static_cast<int>(value);
}

// Literal numbers on purpose: a member inserted or moved in an enumeration shifts those after it
// and fails here, even though the names still read. Each nIDs is one more than the last member,
// for example damageAlarm 30 and a count of 31.
TEST(AssetIdentifiersTest, DataNamesGiveTheFixedValues) {
    EXPECT_EQ(Read<Skin>("Norbert"), 0);
    EXPECT_EQ(Read<Skin>("KapuKaka"), 11);
    EXPECT_EQ(Read<Skin>("Nene"), 12);
    EXPECT_EQ(Read<Monster>("Spear"), 3);
    EXPECT_EQ(Read<Monster>("Patreon"), 5);
    EXPECT_EQ(Read<Monster>("DummyEnergy"), 8);
    EXPECT_EQ(Read<Monster>("DummyLife"), 9);
    EXPECT_EQ(Read<Monster>("Invisible"), 11);
    EXPECT_EQ(Read<Item>("Key"), 8);
    EXPECT_EQ(Read<Item>("FireRune"), 9);
    EXPECT_EQ(Read<Item>("PsyCrossBow"), 18);
    EXPECT_EQ(Read<Item>("Brick"), 20);
    // The same word is also an item, with the value 8; the enumeration given to Read decides which
    // number comes out.
    EXPECT_EQ(Read<Effect>("Key"), 10);
    EXPECT_EQ(Read<Effect>("FireWave"), 13);
    EXPECT_EQ(Read<Effect>("LifeCrossBow"), 20);
    EXPECT_EQ(Read<Effect>("EnergyCrossBow"), 21);
    EXPECT_EQ(Read<Effect>("EnergyArrow"), 25);
    EXPECT_EQ(Read<Effect>("LifeArrow"), 26);
    EXPECT_EQ(Read<Effect>("FireBall2"), 29);
    EXPECT_EQ(Read<Effect>("damageAlarm"), 30);
    EXPECT_EQ(Read<Rune>("Psy"), 4);
    EXPECT_EQ(static_cast<int>(Skin::nIDs), 13);
    EXPECT_EQ(static_cast<int>(Monster::nIDs), 12);
    EXPECT_EQ(static_cast<int>(Item::nIDs), 21);
    EXPECT_EQ(static_cast<int>(Effect::nIDs), 31);
    EXPECT_EQ(static_cast<int>(Rune::nIDs), 5);
    // The count member names no object, and the spelling is exact.
    EXPECT_THROW(Read<Effect>("nIDs"), eng::DataError);
    EXPECT_THROW(Read<Effect>("DamageAlarm"), eng::DataError);
}

// Walks the runes 0 to 4 and checks each row of the element table against sums and lists. Energy,
// for example, is rune 3, so its rune item is 9 + 3 = 12 and its wave 12 + 4 = 16, which is also 3
// + 13.
TEST(AssetIdentifiersTest, ElementsMapByOffsetsExceptArrowsAndDummies) {
    const char* tags[] = {"Heat", "Cold", "Life", "Energy", "Magic"};
    // Listed in rune order, since no offset fits: Life comes before Energy among the runes, but
    // EnergyArrow is 25 and LifeArrow 26. The dummies cross in the same way, with DummyEnergy at 8
    // and DummyLife at 9.
    const Effect arrows[] = {Effect::FireArrow, Effect::WaterArrow, Effect::LifeArrow, Effect::EnergyArrow,
                             Effect::PsyArrow};
    const Monster dummies[] = {Monster::DummyFire, Monster::DummyWater, Monster::DummyLife,
                               Monster::DummyEnergy, Monster::DummyPsy};
    for (int i = 0; i < static_cast<int>(Rune::nIDs); ++i) {
        SCOPED_TRACE(i);
        const AssetManager::Element* e = AssetManager::GetElement(static_cast<Rune>(i));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(static_cast<int>(e->element), i);
        EXPECT_EQ(e->tag, tags[i]);
        EXPECT_EQ(AssetManager::ElementTag(e->element), tags[i]);
        EXPECT_EQ(static_cast<int>(e->rune), static_cast<int>(Item::FireRune) + i);
        EXPECT_EQ(static_cast<int>(e->wave), static_cast<int>(e->rune) + 4);
        EXPECT_EQ(static_cast<int>(e->wave), i + 13);
        EXPECT_EQ(static_cast<int>(e->turret), static_cast<int>(e->crossBow) + 4);
        EXPECT_EQ(e->arrow, arrows[i]);
        EXPECT_EQ(e->dummy, dummies[i]);
    }
    EXPECT_EQ(AssetManager::GetElement(Rune::Life)->arrow, Effect::LifeArrow);  // 26, not 25
    EXPECT_EQ(static_cast<int>(AssetManager::GetElement(Rune::Energy)->arrow), 25);
    // Outside the runes the two lookups differ: GetElement gives null, which a caller has to
    // check, while ElementTag still gives a usable tag.
    EXPECT_EQ(AssetManager::GetElement(Rune::nIDs), nullptr);
    EXPECT_EQ(AssetManager::ElementTag(Rune::nIDs), "Finish");
    EXPECT_EQ(AssetManager::ElementTag(static_cast<Rune>(-1)), "Finish");
}

// Gives access to the AssetManager of the loaded scene; a test must load one before it calls
// assets().
class AssetManagerTest : public GameTestWorld {
  protected:
    AssetManager& assets() { return *hub().assets; }
};

TEST_F(AssetManagerTest, InstantiatePlayerMakesNothingOutsideTheSkins) {
    LoadHub(R"("norbertTemplate": "Norbert", "neneTemplate": "Norbert")");
    // Counted after the load, so that a refused call which still left an object in the scene would
    // be noticed.
    const size_t roots = world.roots().size();
    // The first value past the last skin (Nene is 12), one below the range and one far above it.
    for (const int id : {13, -1, 100}) {
        EXPECT_EQ(assets().InstantiatePlayer(static_cast<Skin>(id)), nullptr) << id;
    }
    EXPECT_EQ(assets().InstantiatePlayer(Skin::Darkalot), nullptr);  // no template set
    EXPECT_EQ(world.roots().size(), roots);

    // A valid call returns a new root object and leaves it to the caller: it is not the player
    // that the load has already put in `player`.
    eng::SceneObject* nene = assets().InstantiatePlayer(Skin::Nene);
    ASSERT_NE(nene, nullptr);
    EXPECT_EQ(nene->parent(), nullptr);
    EXPECT_EQ(nene->tag(), "Player");
    EXPECT_NE(nene, assets().player.get());
}

TEST_F(AssetManagerTest, InitSummonsThePlayerFirstAndMakesThePoolParentLast) {
    // A skin that brings its own camera and canvas: they are found only if the player exists by then.
    world.templates().Add("Witness", eng::test::Parse(R"({"name": "Witness", "tag": "Player",
        "components": [{"type": "CharacterMotor"}],
        "children": [{"name": "Eye", "components": [{"type": "Camera"}]},
                     {"name": "Hud", "components": [{"type": "Canvas"}]}]})"));
    // The scene text itself holds no camera or canvas, so the ones found below can only have come
    // with the player.
    const std::string scene = R"({"objects": [{"name": "GameMaster", "components": [
        {"type": "GameMaster"}, {"type": "LevelManager"}, {"type": "UIManager"}, {"type": "TimerManager"},
        {"type": "AssetManager", "norbertTemplate": "Witness", "parentTemplate": "Pools"},
        {"type": "TouchManager"}, {"type": "MonsterTargetManager"}, {"type": "StatsManager"},
        {"type": "PoolManager"}, {"type": "InventoryManager"}, {"type": "SoundManager"}]}]})";
    world.LoadSceneFromJson(eng::test::Parse(scene), "Test.json", "Test");

    eng::SceneObject* player = assets().player.get();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name(), "Witness");
    EXPECT_EQ(assets().playerMotor.get(), player->GetComponent<game::CharacterMotor>());
    EXPECT_EQ(hub().targeter->target.get(), player);  // monsters chase the player from the start
    ASSERT_TRUE(assets().mainCam);
    EXPECT_EQ(&assets().mainCam->object(), player->FindChild("Eye"));
    ASSERT_TRUE(assets().canvas);
    EXPECT_EQ(&assets().canvas->object(), player->FindChild("Hud"));
    ASSERT_TRUE(assets().pools);
    EXPECT_EQ(assets().pools->name(), "Pools");
    // The last root is the newest one, which shows that the pool parent was made after the player.
    EXPECT_EQ(world.roots().back(), assets().pools.get());
    EXPECT_EQ(assets().pools->parent(), nullptr);
}

TEST_F(AssetManagerTest, ASkinFromADamagedSaveFallsBackToTheFirstSkin) {
    eng::SceneObject& persistent = world.CreateObject("GameManager");
    persistent.AddComponent<game::GameManager>();
    ASSERT_TRUE(game::GameManager::gm);
    // No skin has this number, as they end at 12. It is set before LoadHub because the load reads
    // it.
    game::GameManager::gm->skin = static_cast<Skin>(77);
    LoadHub(R"("norbertTemplate": "Norbert")");
    ASSERT_TRUE(assets().player);
    EXPECT_EQ(assets().player->name(), "Norbert");
    EXPECT_TRUE(assets().playerMotor);
}

// The choice can only be an owned skin whose template the scene has; anything else gives the first skin, so
// a run never starts with an unowned skin or without a player.
TEST_F(AssetManagerTest, AnUnownedOrMissingSkinGivesWayToTheFirstSkin) {
    eng::SceneObject& persistent = world.CreateObject("GameManager");
    persistent.AddComponent<game::GameManager>();
    // Taken once and used again after each LoadHub, so this relies on the GameManager outliving a
    // scene load.
    game::GameManager& gm = *game::GameManager::gm;
    struct Case {
        Skin chosen;
        bool owned;
        const char* assets;
        const char* player;
    };
    // The first row is the plain success. Each of the others takes away one condition: the second
    // has the template but not the ownership, the third the ownership but not the template.
    const Case cases[] = {
        {Skin::Merlin, true, R"("norbertTemplate": "Norbert", "merlinTemplate": "Merlin")", "Merlin"},
        {Skin::Merlin, false, R"("norbertTemplate": "Norbert", "merlinTemplate": "Merlin")", "Norbert"},
        {Skin::Merlin, true, R"("norbertTemplate": "Norbert")", "Norbert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        // One flag per skin, indexed by its number. Clearing them in each round keeps a skin owned
        // in one case from counting as owned in the next.
        gm.bought.assign(13, false);
        gm.bought[0] = true;
        gm.bought[static_cast<size_t>(c.chosen)] = c.owned;
        gm.skin = c.chosen;
        LoadHub(c.assets);
        ASSERT_TRUE(assets().player);
        EXPECT_EQ(assets().player->name(), c.player);
        EXPECT_TRUE(assets().playerMotor);
    }
}

TEST_F(AssetManagerTest, TheGameSceneLoadsWithItsPlayerCameraAndCanvas) {
    world.LoadSceneNow("GameScene");
    ASSERT_TRUE(game::GameMaster::master);
    ASSERT_TRUE(assets().player);
    EXPECT_EQ(assets().player->tag(), "Player");
    EXPECT_TRUE(assets().mainCam);
    EXPECT_TRUE(assets().canvas);
    EXPECT_TRUE(assets().pools);
}

// Summons each skin in turn from the real scene data and checks what the game needs of a player,
// so a skin added without a template or with a component left out fails under its own number.
TEST_F(AssetManagerTest, EverySkinOfTheGameSceneIsACompletePlayerOfItsOwnLook) {
    world.LoadSceneNow("GameScene");
    std::set<std::string> sheets;
    for (int id = 0; id < static_cast<int>(Skin::nIDs); ++id) {
        SCOPED_TRACE(id);
        eng::SceneObject* skin = assets().InstantiatePlayer(static_cast<Skin>(id));
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->tag(), "Player");
        EXPECT_NE(skin->GetComponent<game::CharacterMotor>(), nullptr);
        EXPECT_NE(skin->GetComponent<game::PlayerController>(), nullptr);
        EXPECT_NE(skin->GetComponent<eng::CircleCollider>(), nullptr);
        const eng::Rigidbody* body = skin->GetComponent<eng::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->bodyType(), eng::Rigidbody::BodyType::Dynamic);
        const eng::Animator* anim = skin->GetComponent<eng::Animator>();
        ASSERT_NE(anim, nullptr);
        EXPECT_TRUE(anim->HasState("GetDamaged"));
        // A set drops repeats: if two skins shared a sheet, 12 would remain instead of 13.
        sheets.insert(anim->graph().sheet);
    }
    EXPECT_EQ(sheets.size(), 13u);
}

}  // namespace
