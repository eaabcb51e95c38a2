#include <gtest/gtest.h>

#include "engine/ads/TestAdService.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiText.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"
#include "game/items/Pool.h"
#include "game/items/PoolManager.h"
#include "game/score/Referee.h"
#include "game/score/StatsManager.h"
#include "game/ui/HealthbarScript.h"
#include "tests/game/ui/HudFixture.h"

namespace {

using game::StatsManager;

TEST(StatsManagerScore, DifficultyRisesAt2_7_14_23AndStaysAt4) {
    StatsManager stats;  // made without a world, so the settings are the test's own
    stats.DifficultyThreshold = 3;
    stats.nDifficulties = 5;
    struct Expect {
        int score;
        int difficulty;
    };
    const Expect expected[] = {{0, 0},  {1, 0},  {2, 1},  {6, 1},  {7, 2},  {13, 2}, {14, 3},
                               {22, 3}, {23, 4}, {33, 4}, {34, 4}, {35, 4}, {60, 4}};
    for (const Expect& e : expected) {
        while (stats.iScore < e.score)
            stats.Score();
        EXPECT_EQ(stats.iDifficulty, e.difficulty) << "score " << e.score;
    }
}

TEST(StatsManagerScore, TheRuleForOtherThresholdsAndALoweredDifficulty) {
    struct Case {
        const char* name;
        int score;  // already counting the new point
        int difficulty;
        int threshold;
        int nDifficulties;
        int expected;
    };
    const Case cases[] = {
        {"threshold 0: the first point rises", 1, 0, 0, 5, 1},
        {"lowered to 0 at score 9: back to 1 at once", 9, 0, 3, 5, 1},
        {"lowered to 0 at score 30: one step per point", 30, 0, 3, 5, 1},
        {"never reaches nDifficulties", 40, 1, 3, 2, 1},
        {"just below the threshold of difficulty 2", 13, 2, 3, 5, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::DifficultyAfterPoint(c.score, c.difficulty, c.threshold, c.nDifficulties), c.expected)
            << c.name;
}

class StatsManagerTest : public HudFixture {
  protected:
    void SetUp() override {
        LoadHud();
        Frame();
    }
    StatsManager& stats() { return *hub().stats; }
    // Which of the three hearts are shown, first to third, as "110".
    std::string Hearts() {
        std::string shown;
        for (const char* h : {"Hearts/H1", "Hearts/H2", "Hearts/H3"})
            shown += Widget(h).activeSelf() ? '1' : '0';
        return shown;
    }
};

TEST_F(StatsManagerTest, ThreeHitsKillAndTheThirdCountsADeathThatEndsTheRun) {
    ASSERT_EQ(hub().assets->health.get(), world.Find("Hud/Hearts")->GetComponent<game::HealthbarScript>());
    const int deaths = gm().reff->nDeaths;
    host.ads().SetMode("rewardedVideo", eng::TestAdService::Mode::NotReady);
    const char* const shown[] = {"110", "100", "000"};
    for (int hit = 0; hit < 3; ++hit) {
        SCOPED_TRACE(hit);
        EXPECT_FALSE(hub().gamePaused);
        stats().GetDamaged();
        EXPECT_EQ(stats().iHealth, 2 - hit);
        RunFor(0.6f);  // the heart's loss plays, then it hides
        EXPECT_EQ(Hearts(), shown[hit]);
    }
    EXPECT_FALSE(stats().Healthy());
    EXPECT_EQ(gm().reff->nDeaths, deaths + 1);
    // No rewarded advert is ready, so no revival is offered: the run is over.
    EXPECT_TRUE(hub().gamePaused);
    EXPECT_FALSE(Widget("Revival").activeSelf());
    EXPECT_TRUE(Widget("GameOver").activeSelf());

    // Hearts may go below zero; each further hit counts another death.
    stats().GetDamaged();
    EXPECT_EQ(stats().iHealth, -1);
    EXPECT_EQ(gm().reff->nDeaths, deaths + 2);
}

TEST_F(StatsManagerTest, ARevivalRestoresExactlyThreeHearts) {
    stats().iHealth = 5;
    stats().GetDamaged();
    EXPECT_EQ(stats().iHealth, 4);
    stats().iHealth = 1;
    stats().GetRevived();
    EXPECT_EQ(stats().iHealth, 3);
    RunFor(0.6f);
    EXPECT_EQ(Hearts(), "111");
}

TEST_F(StatsManagerTest, CoinsGoToTheRunsCountAndTheHud) {
    stats().CollectCoin(1);
    stats().CollectCoin(2);
    EXPECT_EQ(stats().Coins, 3);
    EXPECT_EQ(Widget("Coins").GetComponent<eng::UiText>()->text(), "3");
    EXPECT_EQ(gm().Coins, 0);  // the saved total changes only when the run is handed over
}

TEST_F(StatsManagerTest, TheRunIsHandedOverOnce) {
    gm().HiScore = 5;
    gm().Coins = 20;
    stats().Coins = 3;
    stats().iScore = 5;  // equal: not a new high score
    stats().GameOver();
    EXPECT_EQ(gm().HiScore, 5);
    EXPECT_EQ(gm().Coins, 23);
    EXPECT_TRUE(stats().handedOver());
    stats().iScore = 6;
    stats().GameOver();
    EXPECT_EQ(gm().HiScore, 5);
    EXPECT_EQ(gm().Coins, 23);

    stats().ResetStats();  // a new run starts over, and is handed over in its turn
    EXPECT_EQ(stats().iHealth, 3);
    EXPECT_EQ(stats().Coins, 0);
    stats().iScore = 8;
    stats().GameOver();
    EXPECT_EQ(gm().HiScore, 8);
}

class StatsManagerAlarmTest : public GameTestWorld {};

TEST_F(StatsManagerAlarmTest, AHitShowsTheDamageAlarmAtThePlayer) {
    LoadHub(
        R"("norbertTemplate": "Norbert", "parentTemplate": "Pools", "damageAlarmTemplate": "DamageAlarm")");
    eng::SceneObject& player = *hub().assets->player;
    player.Teleport(eng::Vec3(1.0f, 2.0f));
    hub().stats->GetDamaged();
    const eng::SceneObject& alarm = *hub().pools->PoolOf(game::AssetManager::EffectIDs::damageAlarm)->copy(0);
    EXPECT_TRUE(alarm.activeSelf());
    EXPECT_EQ(alarm.position(), player.position());
    EXPECT_NEAR(alarm.up().y, 1.0f, 1e-6f);
    // It drifts up over the player's head and goes by itself.
    RunFor(0.3f);
    EXPECT_GT(alarm.position().y, 2.0f);
    RunFor(0.5f);
    EXPECT_FALSE(alarm.activeSelf());
}

}  // namespace
