#include <map>

#include "engine/core/Random.h"
#include "game/actors/MonsterSpawn.h"
#include "tests/game/actors/PooledScene.h"

namespace {

using game::MonsterSpawn;
using Monster = game::AssetManager::MonsterIDs;

class MonsterSpawnTest : public PooledScene {
  protected:
    // The room's spawner template with `settings` of its MonsterSpawn (JSON text without the braces).
    void Load(const std::string& settings) {
        LoadPooled(R"("dummyTemplate": "Stand-in", "candleTemplate": "Stand-in", "fireDummyTemplate": "Stand-in",
                      "waterDummyTemplate": "Stand-in", "lifeDummyTemplate": "Stand-in",
                      "energyDummyTemplate": "Stand-in", "psyDummyTemplate": "Stand-in")",
                   R"({"name": "Spawner", "position": [3, 2], "template": "Spawner",
                       "settings": {"MonsterSpawn": {)" + settings + "}}}");
        spawner_ = world.Find("Spawner")->GetComponent<MonsterSpawn>();
        ASSERT_NE(spawner_, nullptr);
    }
    // Frames until the pool of `id` has one more copy in play (at most `limit`); the number of frames.
    int FramesToNextSpawn(Monster id, int limit = 200) {
        const int before = Active(id);
        for (int n = 1; n <= limit; ++n) {
            Frame();
            if (Active(id) > before) return n;
        }
        return -1;
    }
    MonsterSpawn* spawner_ = nullptr;
};

TEST_F(MonsterSpawnTest, SpawnsEveryFiftyTwoFramesOfTwoHundredthsJustOffItsPlace) {
    Load(R"("type": "Candle", "forward": [2, 0, 0])");
    // Fifty additions of 0.02 stay below 1: the sum gets there in the 51st frame and the 52nd spawns.
    EXPECT_EQ(FramesToNextSpawn(Monster::Candle), 52);
    EXPECT_EQ(spawner_->timer, 0.0f);
    eng::SceneObject* first = pools().PoolOf(Monster::Candle)->copy(0);
    EXPECT_EQ(first->position(), eng::Vec3(3.5f, 2.0f, 0.0f));
    EXPECT_EQ(first->up(), eng::Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(FramesToNextSpawn(Monster::Candle), 52);
    EXPECT_EQ(Active(Monster::Dummy), 0);

    // Paused, no time builds up; each activation restarts the interval.
    hub().gamePaused = true;
    Frames(100);
    EXPECT_EQ(Active(Monster::Candle), 2);
    hub().gamePaused = false;
    Frames(30);
    spawner_->object().SetActive(false);
    spawner_->object().SetActive(true);
    EXPECT_EQ(FramesToNextSpawn(Monster::Candle), 52);
}

TEST_F(MonsterSpawnTest, AnExhaustedPoolDropsTheSpawnButStillRestartsTheInterval) {
    Load("");
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(FramesToNextSpawn(Monster::Dummy), 52);
    Frames(51);
    EXPECT_GT(spawner_->timer, 0.99f);
    Frame();  // the sixth spawn finds copy 0 still in play
    EXPECT_EQ(Active(Monster::Dummy), 5);
    EXPECT_EQ(spawner_->timer, 0.0f);

    // Copy 0 comes back half an interval later: the next try is a whole interval after the dropped one.
    Frames(26);
    pools().PoolOf(Monster::Dummy)->DeactivateFromPool(0);
    EXPECT_EQ(FramesToNextSpawn(Monster::Dummy), 26);
}

TEST_F(MonsterSpawnTest, ElementalDummiesComeByElementAndAnUnknownOneIsFire) {
    Load(R"("elemental": true, "fCoolDownTime": 1000)");
    const std::pair<int, Monster> cases[] = {{0, Monster::DummyFire},   {1, Monster::DummyWater},
                                             {2, Monster::DummyLife},   {3, Monster::DummyEnergy},
                                             {4, Monster::DummyPsy},    {5, Monster::DummyFire},
                                             {-1, Monster::DummyFire}};
    for (const auto& [i, id] : cases) {
        SCOPED_TRACE(i);
        const int before = Active(id);
        spawner_->SpawnElementalDummy(i);
        EXPECT_EQ(Active(id), before + 1);
    }
}

TEST_F(MonsterSpawnTest, AnElementalSpawnerDrawsTheFiveDummiesAlike) {
    Load(R"("elemental": true, "fCoolDownTime": 1000)");
    const Monster dummies[] = {Monster::DummyFire, Monster::DummyWater, Monster::DummyLife, Monster::DummyEnergy,
                               Monster::DummyPsy};
    std::map<Monster, int> drawn;
    eng::Random::Seed(7);
    for (int n = 0; n < 1000; ++n) {
        spawner_->Spawn();
        for (Monster id : dummies) {
            game::Pool* pool = pools().PoolOf(id);
            for (int i = 0; i < pool->size(); ++i) {
                if (!pool->copy(i)->activeSelf()) continue;
                ++drawn[id];
                pool->DeactivateFromPool(i);
            }
        }
    }
    int total = 0;
    for (Monster id : dummies) {
        EXPECT_GT(drawn[id], 150) << static_cast<int>(id);
        EXPECT_LT(drawn[id], 250) << static_cast<int>(id);
        total += drawn[id];
    }
    EXPECT_EQ(total, 1000);
    EXPECT_EQ(Active(Monster::Dummy), 0);
}

}  // namespace
