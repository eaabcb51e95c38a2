#include "game/actors/CharacterMotor.h"
#include "game/actors/MonsterScript.h"
#include "game/actors/PatreonController.h"
#include "game/score/StatsManager.h"
#include "tests/game/actors/PooledScene.h"
#include "tests/support/JsonText.h"

namespace {

using eng::Vec3;
using game::PatreonController;
using Effect = game::AssetManager::EffectIDs;
using Monster = game::AssetManager::MonsterIDs;

class PatreonControllerTest : public PooledScene {
  protected:
    void SetUp() override {
        // A companion with the motor speed the following rule is stated for, a one-second lifetime and a
        // one-second cooldown, and a shot that starts half a unit ahead of it.
        world.templates().Add("Companion", eng::test::Parse(R"({"name": "Companion", "components": [
            {"type": "MonsterScript", "fCoolDownTime": 1, "attackEffect": "FireBall"},
            {"type": "CharacterMotor", "fSpeed": 10},
            {"type": "PatreonController", "fLifeTime": 1}],
            "children": [{"name": "Point", "position": [0, 0.5], "components": [{"type": "AttackPoint"}]}]})"));
        LoadPooled(R"("patreonTemplate": "Companion", "fireBallTemplate": "Stand-in")");
        player = hub().assets->player.get();
        ASSERT_NE(player, nullptr);
        player->SetPosition({0.0f, 0.0f, 0.0f});
    }
    eng::SceneObject& Summon(Vec3 at) {
        pools().ActivateNPC(Monster::Patreon, at, {0.0f, 1.0f, 0.0f});
        game::Pool* pool = pools().PoolOf(Monster::Patreon);
        eng::SceneObject* c = pool->copy((pool->next() + pool->size() - 1) % pool->size());
        companion = c->GetComponent<PatreonController>();
        return *c;
    }
    eng::SceneObject* player = nullptr;
    PatreonController* companion = nullptr;
};

TEST_F(PatreonControllerTest, MovesByTheRawOffsetMeasuredInTheLastFrame) {
    eng::SceneObject& c = Summon({5.0f, 0.0f, 0.0f});
    Frame();  // the first step has no offset yet; the frame measures 5 units
    EXPECT_EQ(c.position().x, 5.0f);
    EXPECT_EQ(companion->fDistanceToPlayer, 5.0f);
    Frame();  // a fifth of the offset per step: speed 10 over 0.02 s
    EXPECT_NEAR(c.position().x, 4.0f, 1e-5f);
    world.RunFrame(0.04f);  // two steps, both with the offset of 4 measured last frame
    EXPECT_NEAR(c.position().x, 2.4f, 1e-5f);
    EXPECT_NEAR(companion->movement.x, -2.4f, 1e-5f);
    EXPECT_EQ(companion->movement.y, 0.0f);
}

TEST_F(PatreonControllerTest, NearThePlayerItStandsButTakesItsHeadingAndAttacks) {
    eng::SceneObject& c = Summon({0.0f, 0.9f, 0.0f});  // within its 1 unit of the player
    companion->fTimer = 10.0f;
    hub().assets->playerMotor->SetAngle(90.0f);
    Frames(49);
    EXPECT_EQ(Active(Effect::FireBall), 0);  // the cooldown after activation
    Frames(2);
    EXPECT_EQ(c.position(), Vec3(0.0f, 0.9f, 0.0f));
    EXPECT_EQ(companion->mot->angle, 90.0f);
    ASSERT_EQ(Active(Effect::FireBall), 1);
    const eng::SceneObject* shot = pools().PoolOf(Effect::FireBall)->copy(0);
    EXPECT_NEAR(shot->up().x, 1.0f, 1e-6f);  // along the player's heading
}

TEST_F(PatreonControllerTest, TheEndOfItsLifetimeCountsAKillAndItsLastFrameStillAttacks) {
    eng::SceneObject& c = Summon({0.0f, 0.5f, 0.0f});
    hub().stats->iKillCount = 0;
    // Lifetime and cooldown are both one second: they run out in the same frame, and the attack of that
    // frame fires from the companion that has just been put away.
    Frames(49);
    EXPECT_TRUE(c.activeSelf());
    EXPECT_EQ(Active(Effect::FireBall), 0);
    Frames(2);
    EXPECT_FALSE(c.activeSelf());
    EXPECT_EQ(hub().stats->iKillCount, 1);
    EXPECT_EQ(Active(Effect::FireBall), 1);

    // Taken from its pool again, it lives its whole lifetime once more.
    pools().PoolOf(Monster::Patreon)->DeactivateFromPool(0);
    for (int i = 0; i < 4; ++i)
        pools().ActivateNPC(Monster::Patreon, {9.0f, 9.0f, 0.0f}, {0.0f, 1.0f, 0.0f});  // the rest of the ring
    eng::SceneObject& again = Summon({0.0f, 0.5f, 0.0f});
    ASSERT_EQ(&again, &c);
    EXPECT_EQ(companion->fTimer, 1.0f);
    Frames(45);
    EXPECT_TRUE(c.activeSelf());
}

TEST_F(PatreonControllerTest, PausedItNeitherMovesNorAges) {
    eng::SceneObject& c = Summon({4.0f, 3.0f, 0.0f});
    Frame();
    hub().gamePaused = true;
    const Vec3 at = c.position();
    Frames(100);
    EXPECT_EQ(c.position(), at);
    EXPECT_TRUE(c.activeSelf());
    EXPECT_NEAR(companion->fTimer, 0.98f, 1e-6f);
}

}  // namespace
