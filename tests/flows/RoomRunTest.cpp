#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/TouchScript.h"
#include "engine/ui/UiText.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/dungeon/TimerManager.h"
#include "game/items/AssetManager.h"
#include "game/score/StatsManager.h"
#include "game/ui/UIManager.h"
#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"
#include "tests/game/GameTestWorld.h"

namespace {

// A run through the real game scene, played headlessly at 60 frames a second by one finger that holds the
// stick up: through the exits of three rooms in a row, then standing still until the countdown runs out. The
// rooms' spawners are switched off, so that the run is the room sequence and the countdown alone (a player
// who stands still among spawned monsters loses its hearts first: the executable's run below).
class RoomRunTest : public GameTestWorld {
  protected:
    RoomRunTest() {
        LoadGameSceneWithoutSpawners();
        script = eng::TouchScript::Load(std::string(RUNEDASH_TEST_DIR) + "/flows/fixtures/RoomRun.touch");
    }
    void PlayFrame() {
        now += kScreenFrame;
        script.Feed(world.input(), now);
        world.RunFrame(static_cast<float>(kScreenFrame));
    }

    static constexpr double kScreenFrame = 1.0 / 60.0;
    eng::TouchScript script;
    double now = 0.0;
};

TEST_F(RoomRunTest, ThreeExitsScoreThreeWithTheCountdownResetEachTimeThenTimeRunsOut) {
    game::GameMaster& hub = *game::GameMaster::master;
    game::LevelManager& levels = *hub.levels;
    const game::TimerManager& timer = *hub.timer;
    const game::StatsManager& stats = *hub.stats;
    ASSERT_GE(levels.RoomCount(), 12);
    game::LevelScript* room = levels.CurrentRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(timer.GetTimer(), room->fTime);

    struct Entry {
        std::string room;
        int score;
        double at;
    };
    std::vector<Entry> entered;
    while (!hub.over() && now < 60.0) {
        PlayFrame();
        game::LevelScript* current = levels.CurrentRoom();
        if (current == room) continue;
        room = current;
        entered.push_back({room->object().name(), stats.iScore, now});
        // Entering a room sets the countdown to its time: the exit came in this frame's physics step, and the
        // frame's countdown step has run since.
        EXPECT_NEAR(timer.GetTimer(), room->fTime - static_cast<float>(kScreenFrame), 1e-4f)
            << room->object().name();
        EXPECT_LE(room->iDifficulty, 1) << room->object().name();
        EXPECT_NEAR(hub.assets->player->position().x, room->object().position().x, 0.5f);
    }
    ASSERT_EQ(entered.size(), 3u);
    for (size_t i = 0; i < entered.size(); ++i) {
        SCOPED_TRACE(entered[i].room);
        EXPECT_EQ(entered[i].score, static_cast<int>(i) + 1);
    }
    EXPECT_LT(entered[2].at, 12.8);  // before the finger lifted
    EXPECT_TRUE(hub.over());
    EXPECT_EQ(stats.iScore, 3);
    EXPECT_EQ(stats.iDifficulty, 1);
    EXPECT_LE(timer.GetTimer(), 0.0f);
    // The fourth room's countdown ran out in full while the player stood still.
    EXPECT_NEAR(now - entered[2].at, levels.CurrentRoom()->fTime, 0.1);
    ASSERT_TRUE(hub.ui->GameOverScreen && hub.ui->gameOverScore);
    EXPECT_TRUE(hub.ui->GameOverScreen->activeInHierarchy());
    EXPECT_EQ(hub.ui->gameOverScore->text(), "3");
}

// The same run through the game's executable, spawners and all: the player walks through three rooms before
// their first monsters reach it, and standing still in the fourth it loses its three hearts to them before the
// countdown runs out. With no revival advert ready the run ends there: the summary line tells the run, and
// the last frame shows the game-over screen.
TEST(RoomRunAppTest, TheHeadlessGameEndsTheRunWithScoreThreeAndShowsTheGameOverScreen) {
    TempFolder folder;
    const RunResult r = Runedash({"--headless", "--scene", "GameScene", "--frames", "2100", "--touch-script",
                                  std::string(RUNEDASH_TEST_DIR) + "/flows/fixtures/RoomRun.touch",
                                  "--ad-mode", "rewardedVideo=NotReady", "--screenshot", folder / "over.png"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("scene GameScene, 2100 frames"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(", score 3, difficulty 1, hearts 0, countdown "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" s, game over\n"), std::string::npos) << r.out;
    EXPECT_EQ(PngSize(ReadFile(folder / "over.png")), std::make_pair(540, 960));
}

}  // namespace
