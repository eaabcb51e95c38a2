/*
 * Checks the pools of ready-made copies that the hub hands out and puts away, through real scene
 * loads rather than by building a manager by hand. The fixture builds a small scene as JSON text,
 * points chosen catalogue template fields at a tiny probe template, and lets the load fill the
 * pools. Tests then request copies through the manager and read back the copies, the ring position
 * and the probe's records. A handout takes the copy at the ring's next index and is dropped when
 * that copy is still active. The probe's list of deactivations is static, so it must be cleared
 * before a test relies on its order.
 */
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/DataError.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "game/actors/MonsterTargetManager.h"
#include "game/dungeon/LevelManager.h"
#include "game/items/AssetManager.h"
#include "game/items/Pool.h"
#include "game/items/PoolManager.h"
#include "tests/game/GameTestWorld.h"
#include "tests/support/JsonText.h"

namespace {

using game::AssetManager;
using game::Pool;
using game::PoolManager;
using Effect = AssetManager::EffectIDs;
using Item = AssetManager::ItemIDs;
using Monster = AssetManager::MonsterIDs;
using P = PoolManager::PoolIDs;

// Records what happens to the copy it sits on: where the copy stood when it was activated, and the order in
// which copies were deactivated (shared by every probe of a test).
class PoolProbe : public eng::Component {
  public:
    // Static so that one list gives the order across copies of different pools. Filling a pool
    // also deactivates its copies, so a test that compares the order has to clear this after
    // loading.
    static inline std::vector<const eng::SceneObject*> deactivated;
    // Counters belong to one copy. Filling a pool already brings both to 1, so a copy handed out
    // once since then shows activated at 2.
    int created = 0;
    int activated = 0;
    eng::Vec3 placeAtActivation;

  protected:
    void OnCreate() override { ++created; }
    void OnActivate() override {
        ++activated;
        // Read inside the activation callback, this is the position before the handout moves the
        // copy, which is how the order of activating and placing becomes visible.
        placeAtActivation = object().position();
    }
    void OnDeactivate() override { deactivated.push_back(&object()); }
};

// The catalogue's template field of every pool, in pool order.
const char* const kPoolTemplates[] = {"dummyTemplate",
                                      "fireDummyTemplate",
                                      "waterDummyTemplate",
                                      "lifeDummyTemplate",
                                      "energyDummyTemplate",
                                      "psyDummyTemplate",
                                      "candleTemplate",
                                      "bomberTemplate",
                                      "patreonTemplate",
                                      "invisibleTemplate",
                                      "instantFireTemplate",
                                      "eggTemplate",
                                      "hourGlassTemplate",
                                      "bombTemplate",
                                      "hourGlassSuperTemplate",
                                      "hourGlassUltraTemplate",
                                      "keyTemplate",
                                      "fireCrossBowTemplate",
                                      "waterCrossBowTemplate",
                                      "lifeCrossBowTemplate",
                                      "energyCrossBowTemplate",
                                      "psyCrossBowTemplate",
                                      "fireRuneTemplate",
                                      "waterRuneTemplate",
                                      "lifeRuneTemplate",
                                      "energyRuneTemplate",
                                      "psyRuneTemplate",
                                      "diamondTemplate",
                                      "fireBallTemplate",
                                      "fireBall2Template",
                                      "explosionTemplate",
                                      "fireCrackerTemplate",
                                      "dustLargeTemplate",
                                      "dustMediumTemplate",
                                      "dustSmallTemplate",
                                      "bricksTemplate",
                                      "baitTemplate",
                                      "timeEffectTemplate",
                                      "bombEffectTemplate",
                                      "lightBallTemplate",
                                      "unlockEffectTemplate",
                                      "acidEffectTemplate",
                                      "fireWaveTemplate",
                                      "waterWaveTemplate",
                                      "lifeWaveTemplate",
                                      "energyWaveTemplate",
                                      "psyWaveTemplate",
                                      "fireCrossbowEffectTemplate",
                                      "waterCrossbowEffectTemplate",
                                      "energyCrossbowEffectTemplate",
                                      "lifeCrossbowEffectTemplate",
                                      "psyCrossbowEffectTemplate",
                                      "fireArrowEffectTemplate",
                                      "waterArrowEffectTemplate",
                                      "lifeArrowEffectTemplate",
                                      "energyArrowEffectTemplate",
                                      "psyArrowEffectTemplate",
                                      "lockPlayerTemplate",
                                      "damageAlarmTemplate"};
// Checks the length only. The order must be kept by hand, because the tests use the index both as
// pool number and as trace label.
static_assert(std::size(kPoolTemplates) == PoolManager::kPoolCount);

// A hub whose pools are filled with small probe templates: every pool with one, or only some.
class PoolManagerTest : public GameTestWorld {
  protected:
    // The component type has to be registered and the template added before a scene is loaded,
    // since the catalogue fields refer to the template by name. The static list outlives a
    // fixture, so it is emptied here for each test.
    PoolManagerTest() {
        world.registry().Register<PoolProbe>("PoolProbe");
        world.templates().Add(
            "Probe", eng::test::Parse(R"({"name": "Probe", "components": [{"type": "PoolProbe"}]})"));
        PoolProbe::deactivated.clear();
    }

    // Loads a hub whose catalogue sets `fields` (template fields) to the probe template, with `poolSize`
    // copies per pool (JSON text; empty for the default).
    void LoadPools(const std::vector<std::string>& fields, const std::string& poolSize = "") {
        // The text is a run of JSON members without braces. For the field keyTemplate the loop
        // appends , "keyTemplate": "Probe" to it. Pools whose field is not named get no template
        // and stay at size 0.
        std::string assets = R"("norbertTemplate": "Norbert", "parentTemplate": "Pools")";
        for (const std::string& f : fields)
            assets += ", \"" + f + "\": \"Probe\"";
        LoadScene(assets, poolSize);
    }
    // The test hub of GameTestWorld, with the pool size as given (JSON text; empty for the default).
    void LoadScene(const std::string& assets, const std::string& poolSize = "") {
        // The assets text is spliced in right after a comma inside the AssetManager entry, so it
        // must hold at least one member and no leading comma. The pool size brings its own comma,
        // and the whole setting is left out when the text is empty, so that the default applies.
        const std::string scene = R"({"objects": [{"name": "GameMaster", "components": [
            {"type": "GameMaster"}, {"type": "LevelManager"}, {"type": "UIManager"}, {"type": "TimerManager"},
            {"type": "AssetManager", )" +
                                  assets + R"(}, {"type": "TouchManager"},
            {"type": "MonsterTargetManager"}, {"type": "StatsManager"}, {"type": "PoolManager")" +
                                  (poolSize.empty() ? "" : ", \"iStdPoolSize\": " + poolSize) + R"(},
            {"type": "InventoryManager"}, {"type": "SoundManager"}]},
            {"name": "Main Camera", "components": [{"type": "Camera"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}]}]})";
        // The file name given here is what a load error quotes, and the test of rejected loads
        // searches the message for it.
        world.LoadSceneFromJson(eng::test::Parse(scene), "Test.json", "Test");
    }
    void LoadEveryPool() { LoadPools({std::begin(kPoolTemplates), std::end(kPoolTemplates)}); }

    // These accessors reach through the hub without null checks, so a scene has to be loaded
    // before they are used.
    PoolManager& pools() { return *hub().pools; }
    eng::SceneObject& poolParent() { return *hub().assets->pools; }
    eng::SceneObject& player() { return *hub().assets->player; }
    Pool& pool(P id) { return *pools().GetPool(id); }
    // Dereferences the component directly, so it may be called only on copies made from the probe
    // template.
    static PoolProbe& probe(const eng::SceneObject* o) { return *o->GetComponent<PoolProbe>(); }
    // Copies active in the hierarchy among every pool.
    int ActiveCopies() {
        // The count reads each copy's own active flag. Pools without a template still exist as
        // objects of size 0, so the loop can visit every identifier whichever fields were loaded.
        int n = 0;
        for (int p = 0; p < PoolManager::kPoolCount; ++p) {
            const Pool* each = pools().GetPool(static_cast<P>(p));
            for (int i = 0; i < each->size(); ++i)
                n += each->copy(i)->activeSelf() ? 1 : 0;
        }
        return n;
    }
};

// Loads all pools at the default size, so a pool that is missing, filled twice or filled under the
// wrong parent changes either a per-pool check or the totals.
TEST_F(PoolManagerTest, InitFillsEveryPoolOnceWithInactiveCopiesUnderThePoolParent) {
    LoadEveryPool();
    EXPECT_EQ(pools().stdPoolSize(), 5);
    int copies = 0;
    for (int p = 0; p < PoolManager::kPoolCount; ++p) {
        SCOPED_TRACE(kPoolTemplates[p]);
        const Pool* each = pools().GetPool(static_cast<P>(p));
        ASSERT_NE(each, nullptr);
        // All pools sit as components on the hub's own object, while their copies hang below the
        // separate pool parent.
        EXPECT_EQ(&each->object(), &hub().object());
        ASSERT_EQ(each->size(), 5);
        EXPECT_EQ(each->next(), 0);
        for (int i = 0; i < 5; ++i) {
            const eng::SceneObject* c = each->copy(i);
            EXPECT_EQ(c->parent(), &poolParent());
            EXPECT_FALSE(c->activeSelf());
            // Made active, so its creation, activation and deactivation ran once, before any handout.
            EXPECT_EQ(probe(c).created, 1);
            EXPECT_EQ(probe(c).activated, 1);
            ++copies;
        }
    }
    // 59 pools of 5 copies make 295. The next line compares the same number with the parent's
    // children, which shows that nothing else was placed there.
    EXPECT_EQ(copies, 295);
    EXPECT_EQ(poolParent().children().size(), 295u);

    // A second Init keeps the copies it made and starts each ring again.
    pools().ActivateNPC(Monster::Dummy, {1, 1, 0}, {0, 1, 0});
    // The handout just above moved the ring of the dummies from 0 to 1, so finding 0 afterwards
    // shows that this call rewound it. An unchanged child count shows that no second set of copies
    // was made.
    pools().Init();
    EXPECT_EQ(poolParent().children().size(), 295u);
    EXPECT_EQ(pool(P::dummyPool).next(), 0);
}

// Covers two ways to an empty pool: a catalogue field left unset, and a pool set up with size 0.
// Requests, returns and lookups on either must do nothing or give null.
TEST_F(PoolManagerTest, PoolsWithoutTemplateOrWithSizeZeroHandOutNothing) {
    LoadPools({"dummyTemplate"});
    Pool& empty = pool(P::candlePool);
    EXPECT_EQ(empty.size(), 0);
    pools().ActivateNPC(Monster::Candle, {1, 0, 0}, {0, 1, 0});
    // Index 0 is already out of range in a pool of size 0, so this call has to return without
    // touching a copy.
    empty.DeactivateFromPool(0);
    EXPECT_EQ(empty.GetTransformFromPool(), nullptr);
    EXPECT_EQ(pools().GetTransformFromPool(Effect::FireBall), nullptr);
    // The 5 children are the copies of the dummies, the one pool given a template.
    EXPECT_EQ(poolParent().children().size(), 5u);

    // Size 0 hands out nothing, and a later CreatePool does not fill it.
    eng::SceneObject& spare = world.CreateObject("Spare");
    // This pool is added to a loose object, apart from the manager's own, so that its size can be
    // set directly.
    Pool& zero = spare.AddComponent<Pool>();
    zero.Init(world.templates().Find("Probe"), 0);
    zero.ActivateFromPool({}, {});
    // Asking for 3 copies here has no effect, because the earlier setup with size 0 counts as
    // done.
    zero.CreatePool(world.templates().Find("Probe"), 3);
    EXPECT_EQ(zero.size(), 0);
    EXPECT_EQ(zero.GetTransformFromPool(), nullptr);
    EXPECT_EQ(poolParent().children().size(), 5u);
}

// Six requests go to a ring of five. The fifth handout wraps next from 4 to 0, so the sixth meets
// copy 0, which is still out, and is dropped. Each request has its own x from 0 to 5, so a copy
// that was reused would stand at x 5.
TEST_F(PoolManagerTest, TheRingDropsTheSixthRequestAndLeavesTheFirstFiveWhereTheyWere) {
    LoadPools({"dummyTemplate"});
    Pool& dummies = pool(P::dummyPool);
    for (int i = 0; i < 6; ++i)
        pools().ActivateNPC(Monster::Dummy, {static_cast<float>(i), 2, 0}, {1, 0, 0});
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(dummies.copy(i)->activeSelf());
        EXPECT_EQ(dummies.copy(i)->position(), (eng::Vec3{static_cast<float>(i), 2, 0}));
        // One activation comes from filling the pool and one from the handout, which makes 2.
        EXPECT_EQ(probe(dummies.copy(i)).activated, 2);
    }
    // The dropped request does not advance the ring, so the index stays at 0, where the fifth
    // handout left it.
    EXPECT_EQ(dummies.next(), 0);
    EXPECT_EQ(poolParent().children().size(), 5u);
}

// The ring looks at the next copy alone and does not search for a free one. With copy 0 out and
// copy 2 free, a request is therefore dropped.
TEST_F(PoolManagerTest, ABusyNextCopyBlocksTheRingEvenWhenOthersAreFree) {
    LoadPools({"keyTemplate"});
    Pool& keys = pool(P::keyPool);
    for (int i = 0; i < 5; ++i)
        pools().ActivateItem(Item::Key, {static_cast<float>(i), 0, 0}, {0, 1, 0});
    keys.copy(2)->SetActive(false);  // copy 2 returns, copy 0 stays out
    pools().ActivateItem(Item::Key, {9, 9, 0}, {0, 1, 0});
    EXPECT_FALSE(keys.copy(2)->activeSelf());
    EXPECT_EQ(keys.copy(0)->position(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(keys.next(), 0);

    keys.copy(0)->SetActive(false);
    // With copy 0 free again the same kind of request succeeds and moves the ring to 1. Copy 1 is
    // still out, so the ring is blocked again although copy 2 is free.
    pools().ActivateItem(Item::Key, {7, 3, 0}, {0, 1, 0});
    EXPECT_TRUE(keys.copy(0)->activeSelf());
    EXPECT_EQ(keys.copy(0)->position(), (eng::Vec3{7, 3, 0}));
    EXPECT_EQ(keys.next(), 1);
    EXPECT_FALSE(keys.copy(2)->activeSelf());
}

// Activation callbacks run before the new position and direction are set, so code in them sees the
// copy's old place. The test shows this once for a fresh copy and once for a used one.
TEST_F(PoolManagerTest, ACopyIsActivatedBeforeItIsPlacedAndTurned) {
    LoadPools({"fireBallTemplate"});
    Pool& balls = pool(P::fireBallPool);
    eng::SceneObject& first = *balls.copy(0);
    pools().ActivateEffect(Effect::FireBall, {3, 4, 0}, {1, 0, 0});
    EXPECT_EQ(probe(&first).placeAtActivation, (eng::Vec3{0, 0, 0}));  // still at its pool spot
    EXPECT_EQ(first.position(), (eng::Vec3{3, 4, 0}));
    // The direction becomes the copy's up axis: (1, 0, 0) turns up to x 1 and y 0.
    EXPECT_NEAR(first.up().x, 1.0f, 1e-6f);
    EXPECT_NEAR(first.up().y, 0.0f, 1e-6f);

    // Next time round the activation sees where the last use left it; a zero direction turns it upright.
    first.SetActive(false);
    // After the first handout next is 1. Handing out copies 1 to 4 and switching each off brings
    // next round to 0, so the following request gets the first copy again. That copy was switched
    // off without being moved and still stands at (3, 4, 0).
    for (int i = 1; i < 5; ++i) {
        pools().ActivateEffect(Effect::FireBall, {}, {0, 1, 0});
        balls.copy(i)->SetActive(false);
    }
    pools().ActivateEffect(Effect::FireBall, {-2, 1, 0}, {0, 0, 0});
    EXPECT_EQ(probe(&first).placeAtActivation, (eng::Vec3{3, 4, 0}));
    EXPECT_EQ(first.position(), (eng::Vec3{-2, 1, 0}));
    EXPECT_NEAR(first.up().x, 0.0f, 1e-6f);
    EXPECT_NEAR(first.up().y, 1.0f, 1e-6f);
}

// Crossbow effects ignore the requested place and direction and become children of the player. The
// arguments are chosen far from the player so that using them would show.
TEST_F(PoolManagerTest, ATurretRidesOnThePlayerAtItsOriginWhateverPositionAndDirectionAreGiven) {
    LoadPools({"fireCrossbowEffectTemplate", "psyCrossbowEffectTemplate"});
    // The player is moved and turned away from the defaults, so that sitting at its origin differs
    // from sitting at the world's origin, and keeping rotation 0 differs from taking over its 0.5.
    player().Teleport({5, -3, 0});
    player().SetRotation(0.5f);
    for (const Effect id : {Effect::FireCrossBow, Effect::PsyCrossBow}) {
        SCOPED_TRACE(static_cast<int>(id));
        pools().ActivateEffect(id, {40, 40, 0}, {1, 0, 0});
        const eng::SceneObject* turret = pools().PoolOf(id)->copy(0);
        EXPECT_TRUE(turret->activeSelf());
        EXPECT_EQ(turret->parent(), &player());
        EXPECT_EQ(turret->localPosition(), (eng::Vec3{0, 0, 0}));
        EXPECT_NEAR(turret->rotation(), 0.0f, 1e-6f);  // its world orientation is kept
        EXPECT_EQ(pools().PoolOf(id)->next(), 1);
    }
}

// Puts away copy 0 of each pool in pool order, then copy 1, and so on, instead of emptying one
// pool after another. The second fireball, lock and alarm pools are left alone.
TEST_F(PoolManagerTest, DeactivateAllPutsAwayIndexByIndexAndSparesThreePools) {
    LoadPools({"dummyTemplate", "keyTemplate", "fireBallTemplate", "fireBall2Template", "lockPlayerTemplate",
               "damageAlarmTemplate", "waterCrossbowEffectTemplate"});
    for (int i = 0; i < 2; ++i) {
        pools().ActivateNPC(Monster::Dummy, {1, 0, 0}, {0, 1, 0});
        pools().ActivateEffect(Effect::FireBall, {2, 0, 0}, {0, 1, 0});
    }
    pools().ActivateItem(Item::Key, {3, 0, 0}, {0, 1, 0});
    pools().ActivateEffect(Effect::WaterCrossBow, {}, {});
    for (const Effect spared : {Effect::FireBall2, Effect::LockPlayer, Effect::damageAlarm})
        pools().ActivateEffect(spared, {4, 0, 0}, {0, 1, 0});
    eng::SceneObject& lock = *pools().PoolOf(Effect::LockPlayer)->copy(0);
    lock.SetParent(&player());  // a spared copy keeps whatever parent it has
    // Filling the pools has already recorded a deactivation for each copy, so the list is emptied
    // to leave just those made by the next call.
    PoolProbe::deactivated.clear();

    pools().DeactivateAll();

    const Pool& dummies = pool(P::dummyPool);
    const Pool& balls = pool(P::fireBallPool);
    const Pool& keys = pool(P::keyPool);
    const Pool& turrets = pool(P::waterCrossbowEffectPool);
    // Dummies, keys, fireballs and turrets follow pool order at index 0. At index 1 only the
    // dummies and fireballs had a second copy out, and copies that were already inactive add no
    // entry.
    const std::vector<const eng::SceneObject*> order = {dummies.copy(0), keys.copy(0),    balls.copy(0),
                                                        turrets.copy(0), dummies.copy(1), balls.copy(1)};
    EXPECT_EQ(PoolProbe::deactivated, order);
    for (const eng::SceneObject* c : order) {
        EXPECT_FALSE(c->activeSelf());
        EXPECT_EQ(c->parent(), &poolParent());
    }
    EXPECT_EQ(turrets.copy(0)->position(), player().position());  // put back where it rode
    for (const Effect spared : {Effect::FireBall2, Effect::LockPlayer, Effect::damageAlarm}) {
        SCOPED_TRACE(static_cast<int>(spared));
        EXPECT_TRUE(pools().PoolOf(spared)->copy(0)->activeSelf());
    }
    EXPECT_EQ(lock.parent(), &player());
    EXPECT_EQ(pools().PoolOf(Effect::FireBall2)->copy(0)->parent(), &poolParent());
    // No ring moves: the next handouts go on from where they were.
    EXPECT_EQ(dummies.next(), 2);
    EXPECT_EQ(keys.next(), 1);
    EXPECT_EQ(pools().PoolOf(Effect::damageAlarm)->next(), 1);
}

// The monsters' target is set to a pooled bait that is about to be put away. Leaving the level
// must switch the target back to the player, or the monsters would go on chasing an inactive copy.
TEST_F(PoolManagerTest, LeavingARoomPutsThePoolsAwayAndTheMonstersChaseThePlayerAgain) {
    LoadPools({"dummyTemplate", "baitTemplate"});
    pools().ActivateNPC(Monster::Dummy, {1, 0, 0}, {0, 1, 0});
    pools().ActivateEffect(Effect::Bait, {2, 0, 0}, {0, 1, 0});
    eng::SceneObject* bait = pools().PoolOf(Effect::Bait)->copy(0);
    hub().targeter->SetTarget(bait);
    hub().levels->DeactivateLevel();
    EXPECT_FALSE(pool(P::dummyPool).copy(0)->activeSelf());
    EXPECT_FALSE(bait->activeSelf());
    EXPECT_EQ(hub().targeter->target.get(), &player());
}

// The lookup reports the copy at the ring's next index without checking whether it is free, so a
// caller can be given a copy that the following activation will not use.
TEST_F(PoolManagerTest, GetTransformFromPoolNamesTheNextCopyEvenWhileItIsBusy) {
    LoadEveryPool();
    const Pool& dust = pool(P::dustSmallPool);
    EXPECT_EQ(pools().GetTransformFromPool(Effect::DustS), dust.copy(0));
    for (int i = 0; i < 5; ++i)
        pools().ActivateEffect(Effect::DustS, {}, {});
    // Five handouts wrap next from 0 back to 0, so the same copy is named as before, although it
    // is now in play.
    EXPECT_EQ(pools().GetTransformFromPool(Effect::DustS), dust.copy(0));
    EXPECT_TRUE(dust.copy(0)->activeSelf());
    pools().ActivateEffect(Effect::DustS, {1, 1, 0}, {});
    EXPECT_EQ(dust.copy(0)->position(), (eng::Vec3{0, 0, 0}));  // that next activation was dropped

    for (int id = 0; id <= 7; ++id)
        EXPECT_NE(pools().GetTransformFromPool(static_cast<Effect>(id)), nullptr) << id;
    // Every pool is filled here, so null comes from the identifier itself and not from an empty
    // pool.
    for (const int id : {8, 18, 28, 29, 30, 31, -1})
        EXPECT_EQ(pools().GetTransformFromPool(static_cast<Effect>(id)), nullptr) << id;
}

// Covers gaps inside the identifier ranges as well as values below and beyond them. All pools are
// filled, so an identifier that wrongly reached one would leave an active copy behind.
TEST_F(PoolManagerTest, IdentifiersThatSelectNoPoolCreateNothing) {
    LoadEveryPool();
    for (const int id : {3, 4, 12, -1, 100})
        pools().ActivateNPC(static_cast<Monster>(id), {}, {});
    for (const int id : {5, 6, 20, 21, -1})
        pools().ActivateItem(static_cast<Item>(id), {}, {});
    for (const int id : {31, -1, 1000})
        pools().ActivateEffect(static_cast<Effect>(id), {}, {});
    EXPECT_EQ(ActiveCopies(), 0);
    EXPECT_EQ(poolParent().children().size(), 295u);
}

// The random variants draw once from the one random source in [0, n): replaying the draws gives the pool.
TEST_F(PoolManagerTest, RandomActivationsDrawTheirKindFromTheOneRandomSource) {
    LoadEveryPool();
    struct Case {
        const char* name;
        // The upper bound of the draw, itself excluded: 12 means draws from 0 to 11.
        int count;
        void (PoolManager::*activate)(eng::Vec3, eng::Vec3);
        // Maps a draw to the pool it should reach, or to null for a draw that selects none.
        std::function<Pool*(int)> poolOf;
    };
    // The index in this array is the drawn number, so the order matters: 0 is fire and 4 is psy.
    const P runes[] = {P::fireRunePool, P::waterRunePool, P::lifeRunePool, P::energyRunePool, P::psyRunePool};
    const Case cases[] = {
        {"NPC", 12, &PoolManager::ActivateRandomNPC,
         [&](int d) { return pools().PoolOf(static_cast<Monster>(d)); }},
        {"Item", 21, &PoolManager::ActivateRandomItem,
         [&](int d) { return pools().PoolOf(static_cast<Item>(d)); }},
        {"Rune", 5, &PoolManager::ActivateRandomRune, [&](int d) { return &pool(runes[d]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> draws;
        // The first seeding records 200 draws and the second replays them inside the activations.
        // The two stay in step only while each activation takes exactly one number from the same
        // range and nothing else in the loop draws.
        eng::Random::Seed(1234);
        for (int i = 0; i < 200; ++i)
            draws.push_back(eng::Random::Range(0, c.count));
        eng::Random::Seed(1234);
        int empty = 0;
        for (const int d : draws) {
            Pool* expected = c.poolOf(d);
            (pools().*c.activate)({static_cast<float>(d), 0, 0}, {});
            // A draw without a pool must leave nothing active. All copies were put away in earlier
            // rounds, so the expected count is 0 and there is nothing to clean up.
            if (!expected) {
                ++empty;
                EXPECT_EQ(ActiveCopies(), 0) << d;
                continue;
            }
            // The ring has already moved past the copy just handed out, so this steps one back
            // with wrap-around. With size 5, next 1 gives 0, and next 0 gives (0 + 5 - 1) % 5 = 4.
            const int handed = (expected->next() + expected->size() - 1) % expected->size();
            EXPECT_TRUE(expected->copy(handed)->activeSelf()) << d;
            EXPECT_EQ(ActiveCopies(), 1) << d;
            // Putting the copy away keeps the count at one per draw and the ring free. Without it,
            // a pool drawn a sixth time would drop the request.
            pools().DeactivateAll();
        }
        // Rune draws are left out because each of the five has a pool. The other two ranges
        // contain gaps, such as 3 and 4 for monsters and 5, 6 and 20 for items, which 200 draws
        // should meet.
        if (c.count != 5) {
            EXPECT_GT(empty, 0);  // draws without a pool come up and make nothing
        }
    }
}

// Two pools far apart in the order both take the size 2 from the single setting. With that size
// the third request is the one dropped, which leaves copies 0 and 1 at x 0 and 1.
TEST_F(PoolManagerTest, ThePoolSizeIsOneSettingForEveryPool) {
    LoadPools({"dummyTemplate", "psyWaveTemplate"}, "2");
    EXPECT_EQ(pool(P::dummyPool).size(), 2);
    EXPECT_EQ(pool(P::psyWavePool).size(), 2);
    for (int i = 0; i < 3; ++i)
        pools().ActivateEffect(Effect::PsyWave, {static_cast<float>(i), 0, 0}, {});
    EXPECT_EQ(pool(P::psyWavePool).copy(0)->position(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(pool(P::psyWavePool).copy(1)->position(), (eng::Vec3{1, 0, 0}));
    pools().DeactivateAll();
    // Neither loaded pool is one of those that DeactivateAll spares, so the count can reach 0.
    EXPECT_EQ(ActiveCopies(), 0);
}

// Bad pool data has to stop the load with a data error instead of giving pools that misbehave
// later.
TEST_F(PoolManagerTest, AnInactivePooledTemplateOrANegativeSizeStopsTheLoad) {
    world.templates().Add("Asleep", eng::test::Parse(R"({"name": "Asleep", "active": false})"));
    // The exception is caught by hand because the message matters: it must name both the catalogue
    // field and the scene file. Reaching the line after the load means nothing was thrown, which
    // is reported as a failure.
    try {
        LoadScene(R"("norbertTemplate": "Norbert", "eggTemplate": "Asleep")");
        ADD_FAILURE() << "loaded";
    } catch (const eng::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("eggTemplate"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Test.json"), std::string::npos) << e.what();
    }
    // No template field is set here, so the negative size is refused even though there is no pool
    // to fill.
    EXPECT_THROW(LoadPools({}, "-1"), eng::DataError);
    // The icons are not pooled: an inactive one is fine.
    EXPECT_NO_THROW(LoadScene(R"("norbertTemplate": "Norbert", "keyIconTemplate": "Asleep")"));
}

}  // namespace
