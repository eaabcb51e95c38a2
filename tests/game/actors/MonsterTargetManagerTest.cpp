#include "game/actors/CharacterMotor.h"
#include "game/actors/MonsterController.h"
#include "game/actors/MonsterTargetManager.h"
#include "game/dungeon/LevelManager.h"
#include "tests/game/actors/PooledScene.h"
#include "tests/support/JsonText.h"

namespace {

using Effect = game::AssetManager::EffectIDs;

// A monster that turns toward the shared target but never walks or attacks, at (0, 5) above the player, and
// the real bait effect, which lasts five seconds and hands the target back to the player when it ends.
class MonsterTargetManagerTest : public PooledScene {
  protected:
    void SetUp() override {
        world.templates().Add("Watcher",
                              eng::test::Parse(R"({"name": "Watcher", "tag": "Enemy", "components": [
            {"type": "MonsterScript", "fCoolDownTime": 1000},
            {"type": "CharacterMotor", "fSpeed": 0, "fAngularSpeed": 720},
            {"type": "MonsterController"}]})"));
        LoadPooled(R"("baitTemplate": "BaitEffect")",
                   R"({"name": "Monster", "position": [0, 5], "template": "Watcher"})");
        player = hub().assets->player.get();
        player->SetPosition({0.0f, 0.0f, 0.0f});
        monster = world.Find("Monster")->GetComponent<game::MonsterController>();
        ASSERT_TRUE(player && monster);
    }
    // The monster's heading after `seconds` of turning toward whatever the monsters chase.
    float HeadingAfter(float seconds) {
        RunFor(seconds);
        return monster->mot->GetDir();
    }
    game::MonsterTargetManager& targeter() { return *hub().targeter; }

    eng::SceneObject* player = nullptr;
    game::MonsterController* monster = nullptr;
};

TEST_F(MonsterTargetManagerTest, MonstersTurnToTheBaitAndBackToThePlayerWhenItEnds) {
    EXPECT_EQ(targeter().target, player);
    EXPECT_NEAR(HeadingAfter(2.0f), 180.0f, 1.0f);  // down, to the player

    // As the bait item does: the copy the pool hands out next becomes the target, then it is released.
    eng::SceneObject* bait = pools().GetTransformFromPool(Effect::Bait);
    ASSERT_NE(bait, nullptr);
    targeter().SetTarget(bait);
    pools().ActivateEffect(Effect::Bait, {5.0f, 5.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(HeadingAfter(2.0f), 90.0f, 1.0f);  // right, to the bait
    EXPECT_FLOAT_EQ(monster->fDistanceToPlayer, 5.0f);

    // The bait's life ends: its effect gives the monsters the player again.
    RunFor(3.5f);
    EXPECT_FALSE(bait->activeSelf());
    EXPECT_EQ(targeter().target, player);
    EXPECT_NEAR(HeadingAfter(2.0f), 180.0f, 1.0f);
}

TEST_F(MonsterTargetManagerTest, LeavingTheRoomOrABaitWithoutACopyLeavesThePlayerTheTarget) {
    targeter().SetTarget(pools().GetTransformFromPool(Effect::Bait));
    hub().levels->EnterNextLevel();
    EXPECT_EQ(targeter().target, player);

    // A bait asked from a pool without copies gives no object: the monsters keep chasing the player.
    targeter().SetTarget(nullptr);
    EXPECT_EQ(targeter().target, player);
    EXPECT_NEAR(HeadingAfter(2.0f), 180.0f, 1.0f);
}

}  // namespace
