#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "game/actors/MonsterTargetManager.h"
#include "game/items/AssetManager.h"
#include "game/items/EffectScript.h"
#include "game/items/Pool.h"
#include "game/items/PoolManager.h"
#include "game/score/StatsManager.h"
#include "tests/game/GameTestWorld.h"

namespace {

using eng::Vec3;
using game::EffectScript;
using Effect = game::AssetManager::EffectIDs;

class EffectScriptTest : public GameTestWorld {
  protected:
    // A hub whose pools hold the real templates of the effects these tests release.
    void LoadPooled(const std::string& objects) {
        LoadHub(R"("norbertTemplate": "Norbert", "parentTemplate": "Pools", "dustSmallTemplate": "DustSmall",
                   "baitTemplate": "BaitEffect")",
                objects);
    }
    game::Pool& PoolOf(game::AssetManager::EffectIDs id) { return *hub().pools->PoolOf(id); }
    int Active(game::AssetManager::EffectIDs id) {
        int n = 0;
        for (int i = 0; i < PoolOf(id).size(); ++i)
            n += PoolOf(id).copy(i)->activeSelf() ? 1 : 0;
        return n;
    }
    EffectScript& Effect(const std::string& name) {
        eng::SceneObject* o = nullptr;
        for (eng::SceneObject* r : world.roots())
            if (r->name() == name) o = r;
        EXPECT_NE(o, nullptr) << name;
        return *o->GetComponent<EffectScript>();
    }
};

// One effect of each side and kind, tried against one object of every tag that the rule names (and a few it
// does not): the first matching line of the rule decides.
TEST_F(EffectScriptTest, TheContactRuleDecidesByTheOtherObjectsTag) {
    LoadHub("", R"(
        {"name": "Friendly", "tag": "Heat", "components": [{"type": "EffectScript", "bFriendly": true}]},
        {"name": "Hostile", "tag": "Fire", "components": [{"type": "EffectScript"}]},
        {"name": "Teleportable", "tag": "Fire", "components": [{"type": "EffectScript", "bTeleportable": true}]},
        {"name": "Static", "tag": "Explosion", "components": [{"type": "EffectScript", "bStatic": true}]},
        {"name": "Untagged", "components": [{"type": "EffectScript", "bFriendly": true}]})");
    struct Case {
        const char* effect;
        const char* otherTag;
        bool ends;
    };
    const Case cases[] = {
        {"Friendly", "Enemy", true},
        {"Friendly", "Player", false},
        {"Hostile", "Enemy", false},
        {"Hostile", "Player", true},
        // The same tag comes first: two effects of one kind cross, even an effect that would end on it.
        {"Friendly", "Heat", false},
        {"Hostile", "Fire", false},
        {"Hostile", "Heat", true},
        {"Hostile", "Wormhole", true},
        {"Teleportable", "Wormhole", false},
        {"Teleportable", "Player", true},
        {"Friendly", "StepSwitch", false},
        {"Friendly", "Coin", false},
        {"Friendly", "Key", false},
        {"Friendly", "Interactable", false},
        {"Friendly", "Door", true},
        {"Friendly", "Explosion", true},
        {"Friendly", "", true},
        {"Untagged", "", false},
        {"Untagged", "Wall", true},
        // Nothing ends a static effect by contact.
        {"Static", "", false},
        {"Static", "Player", false},
        {"Static", "Enemy", false},
        {"Static", "Wormhole", false},
    };
    eng::SceneObject& other = world.CreateObject("Other");
    for (const Case& c : cases) {
        other.SetTag(c.otherTag);
        EXPECT_EQ(Effect(c.effect).EndsOnContact(other), c.ends)
            << c.effect << " touching \"" << c.otherTag << "\"";
    }
}

TEST_F(EffectScriptTest, FliesAlongItsUpDirectionAndGrowsToItsEndScaleThenStays) {
    LoadHub("", R"({"name": "Wave", "components": [{"type": "EffectScript", "fSpeed": 3, "fLifePeriod": 1,
                   "bGrowth": true, "fGrowthScale": 2}]})");
    EffectScript& wave = Effect("Wave");
    wave.object().SetUp(Vec3(1.0f, 0.0f, 0.0f));
    RunFor(0.5f);
    EXPECT_NEAR(wave.GetTimer(), 0.5f, 1e-4f);
    EXPECT_NEAR(wave.object().localScale().x, 2.0f, 1e-3f);
    EXPECT_NEAR(wave.object().position().x, 1.5f, 0.07f);
    EXPECT_NEAR(wave.object().position().y, 0.0f, 1e-4f);
    RunFor(0.6f);
    // The age stops within a frame past the life period; the size stops at exactly 1 + fGrowthScale.
    EXPECT_GE(wave.GetTimer(), 1.0f);
    EXPECT_LT(wave.GetTimer(), 1.0f + kFrame + 1e-4f);
    EXPECT_EQ(wave.object().localScale(), Vec3(3.0f, 3.0f, 3.0f));
    // Without bDieItself it lingers at that size.
    RunFor(1.0f);
    EXPECT_TRUE(wave.object().activeSelf());
    EXPECT_EQ(wave.object().localScale(), Vec3(3.0f, 3.0f, 3.0f));

    // A new life starts at age 0 and scale 1.
    wave.object().SetActive(false);
    wave.object().SetActive(true);
    EXPECT_EQ(wave.GetTimer(), 0.0f);
    EXPECT_EQ(wave.object().localScale(), Vec3(1.0f, 1.0f, 1.0f));
}

TEST_F(EffectScriptTest, EndsAfterItsLifeInUnpausedFramesOnly) {
    LoadHub("", R"({"name": "Spark", "components": [{"type": "EffectScript", "fSpeed": 2, "fLifePeriod": 0.5,
                    "bDieItself": true, "bGrowth": true}]},
                   {"name": "Instant", "components": [{"type": "EffectScript", "fLifePeriod": 0,
                    "bDieItself": true, "bGrowth": true}]})");
    EffectScript& spark = Effect("Spark");
    EffectScript& instant = Effect("Instant");
    Frame();
    // A life period of 0 ends on the first unpaused frame, without a division by zero on the way.
    EXPECT_FALSE(instant.object().activeSelf());
    EXPECT_EQ(instant.object().localScale(), Vec3(1.0f, 1.0f, 1.0f));

    RunFor(0.2f);
    hub().gamePaused = true;
    const Vec3 where = spark.object().position();
    const float age = spark.GetTimer();
    const Vec3 size = spark.object().localScale();
    RunFor(2.0f);
    EXPECT_TRUE(spark.object().activeSelf());
    EXPECT_EQ(spark.object().position(), where);
    EXPECT_EQ(spark.GetTimer(), age);
    EXPECT_EQ(spark.object().localScale(), size);

    hub().gamePaused = false;
    RunFor(0.28f);
    EXPECT_TRUE(spark.object().activeSelf());
    RunFor(0.06f);
    EXPECT_FALSE(spark.object().activeSelf());
    EXPECT_NEAR(spark.object().position().y, 1.0f, 0.1f);
}

// The real templates in real physics: a fireball ends on a wall and on the player even while the game is
// paused; an explosion over the same wall lingers.
TEST_F(EffectScriptTest, TemplatesEndOnTouchingWallsAndTheirTargetButStaticOnesLinger) {
    LoadHub(
        R"("norbertTemplate": "Norbert")",
        R"({"name": "Wall", "position": [0, 3], "components": [{"type": "BoxCollider", "size": [4, 1]}]})");
    eng::SceneObject& ball =
        world.Instantiate(*world.templates().Find("FireBall"), Vec3(0.0f, 1.0f), Vec3(0.0f, 1.0f));
    eng::SceneObject& blast =
        world.Instantiate(*world.templates().Find("Explosion"), Vec3(1.0f, 3.0f), Vec3());
    RunFor(0.2f);
    EXPECT_TRUE(ball.activeSelf());
    EXPECT_TRUE(blast.activeSelf());
    RunFor(0.4f);
    EXPECT_FALSE(ball.activeSelf());
    EXPECT_LT(ball.position().y, 2.6f);

    eng::SceneObject& player = *hub().assets->player;
    const int hearts = hub().stats->iHealth;
    hub().gamePaused = true;
    ball.SetActive(true);
    ball.Teleport(player.position() + Vec3(0.0f, 0.2f));
    Frame();
    EXPECT_FALSE(ball.activeSelf());
    EXPECT_EQ(hub().stats->iHealth, hearts - 1);
}

TEST_F(EffectScriptTest, DyingGoesBackUnderThePoolParentAndReleasesTheFollowUpWhereItEnded) {
    LoadPooled(R"({"name": "Shot", "components": [{"type": "EffectScript", "fSpeed": 4, "fLifePeriod": 0.3,
                   "bDieItself": true, "bEffectOnDeath": true, "effect": "DustS"}]})");
    EffectScript& shot = Effect("Shot");
    shot.object().SetUp(Vec3(1.0f, 0.0f, 0.0f));
    // Free dust copies that an earlier life left turned sideways: a zero direction turns them back up.
    for (int i = 0; i < PoolOf(Effect::DustS).size(); ++i)
        PoolOf(Effect::DustS).copy(i)->SetUp(Vec3(1.0f, 0.0f, 0.0f));
    while (shot.object().activeSelf())
        Frame();
    EXPECT_EQ(shot.object().parent(), hub().assets->pools.get());
    EXPECT_NEAR(shot.object().position().x, 1.3f, 0.1f);
    ASSERT_EQ(Active(Effect::DustS), 1);
    const eng::SceneObject& dust = *PoolOf(Effect::DustS).copy(0);
    EXPECT_EQ(dust.position(), shot.object().position());
    EXPECT_NEAR(dust.up().x, 0.0f, 1e-6f);
    EXPECT_NEAR(dust.up().y, 1.0f, 1e-6f);

    // An effect that has already ended releases nothing more.
    shot.Die();
    EXPECT_EQ(Active(Effect::DustS), 1);
}

TEST_F(EffectScriptTest, ABaitThatEndsHandsTheMonstersTargetBackToThePlayer) {
    LoadPooled("");
    game::MonsterTargetManager& targeter = *hub().targeter;
    eng::SceneObject* bait = hub().pools->GetTransformFromPool(Effect::Bait);
    ASSERT_NE(bait, nullptr);
    targeter.SetTarget(bait);
    hub().pools->ActivateEffect(Effect::Bait, Vec3(2.0f, 1.0f), Vec3(0.0f, 1.0f));
    ASSERT_TRUE(bait->activeSelf());
    RunFor(4.0f);
    EXPECT_EQ(targeter.target.get(), bait);
    RunFor(1.1f);
    EXPECT_FALSE(bait->activeSelf());
    EXPECT_EQ(targeter.target.get(), hub().assets->player.get());
    EXPECT_EQ(Active(Effect::DustS), 1);
}

// The chain the templates make of a used bomb: it blinks for its fuse, bursts into a growing explosion where
// it lay, and the explosion leaves a dust cloud.
TEST_F(EffectScriptTest, ABombBurstsIntoAnExplosionThatLeavesDust) {
    LoadHub(
        R"("parentTemplate": "Pools", "bombEffectTemplate": "BombEffect", "explosionTemplate": "Explosion",
               "dustMediumTemplate": "DustMedium")");
    hub().pools->ActivateEffect(Effect::Bomb, Vec3(2.0f, 3.0f), Vec3(0.0f, 1.0f));
    RunFor(1.9f);
    EXPECT_EQ(Active(Effect::Bomb), 1);
    EXPECT_EQ(Active(Effect::Explosion), 0);
    RunFor(0.2f);
    EXPECT_EQ(Active(Effect::Bomb), 0);
    ASSERT_EQ(Active(Effect::Explosion), 1);
    const eng::SceneObject& blast = *PoolOf(Effect::Explosion).copy(0);
    EXPECT_EQ(blast.position().xy(), eng::Vec2(2.0f, 3.0f));
    RunFor(0.3f);
    EXPECT_GT(blast.localScale().x, 1.3f);
    RunFor(0.3f);
    EXPECT_EQ(Active(Effect::Explosion), 0);
    EXPECT_EQ(Active(Effect::DustM), 1);
}

}  // namespace
