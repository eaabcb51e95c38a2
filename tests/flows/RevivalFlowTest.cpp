/*
 * Plays the loss of the last heart in the real game scene, once with a rewarded advert on offer
 * and once without. Each test gets a fresh host and world, loads the scene and lets it settle for
 * ten frames before touching anything. The helpers then act through the world as a player would,
 * by contacts and finger taps, and nothing moves on until frames are run. Results are read back
 * through the game master singleton and the host's advert service.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Host.h"
#include "engine/ads/TestAdService.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CircleCollider.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectWidget.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/items/AssetManager.h"
#include "game/score/StatsManager.h"
#include "game/ui/HealthbarScript.h"
#include "game/ui/UIManager.h"
#include "tests/game/GameTestWorld.h"

namespace {

// The real game scene drawn as the headless app draws it, at 60 frames a second: a blast lands on the player
// at the last heart, the revival window opens, the player taps its controls and watches the local test
// advert. The window and the advert are written to <build>/shots/ for a look.
class RevivalFlowTest : public ::testing::Test {
  protected:
    static eng::HostConfig Config() {
        eng::HostConfig config = RealGameConfig();
        config.platform.emplace();
        config.platform->headless = true;
        return config;
    }
    void SetUp() override {
        world.LoadSceneNow("GameScene");
        Frames(10);
    }
    game::GameMaster& hub() { return *game::GameMaster::master; }
    void Frames(int n) {
        // Game time passes only here, so frame counts are durations: 40 frames are about 0.67 s.
        for (int i = 0; i < n; ++i)
            world.RunFrame(1.0f / 60.0f);
    }
    // A burning object on the player's spot: its contact is the player's next hit.
    eng::SceneObject& Blast() {
        eng::SceneObject& blast = world.CreateObject("Blast");
        blast.SetTag("Fire");
        blast.SetPosition(hub().assets->player->position());
        blast.AddComponent<eng::CircleCollider>().SetTrigger(true);
        return blast;
    }
    void Tap(eng::Vec2 at) {
        // The finger stays down for two frames and the release gets two more, so a frame sees each
        // state. Both calls need the same finger id.
        world.input().FingerDown(5, at);
        Frames(2);
        world.input().FingerUp(5, at);
        Frames(2);
    }
    void TapControl(const std::string& name) {
        eng::SceneObject* control = world.Find("Screens/RevivalWindow/Panel/" + name);
        // A failed ASSERT leaves only this helper, without tapping; the calling test carries on.
        ASSERT_NE(control, nullptr) << name;
        Tap(control->GetComponent<eng::RectWidget>()->screenRect().center());
    }
    void Shot(const std::string& name) {
        host.renderer()->Render(world);
        const std::string folder = std::string(RUNEDASH_BUILD_DIR) + "/shots";
        std::filesystem::create_directories(folder);
        std::string error;
        EXPECT_TRUE(eng::WritePng(host.renderer()->ReadPixels(), folder + "/" + name, &error)) << error;
    }

    // Must stay declared before the world reference, which is initialised from it.
    eng::Host host{Config()};
    eng::World& world = host.world();
};

TEST_F(RevivalFlowTest, TheWindowOffersTheAdvertASkipKeepsItAndWatchingToTheEndRevives) {
    game::StatsManager& stats = *hub().stats;
    stats.iHealth = 1;
    hub().assets->health->UpdateHearts(1);
    // Kept only as an address, to check later that the revival moved the player to another room.
    const eng::SceneObject* died = &hub().levels->CurrentRoom()->object();
    eng::SceneObject& blast = Blast();
    Frames(40);  // the contact, and the heart's loss plays out
    ASSERT_TRUE(hub().ui->revivalwindow->activeInHierarchy());
    EXPECT_TRUE(hub().gamePaused);
    EXPECT_EQ(stats.iHealth, 0);
    Shot("revival-window.png");

    TapControl("Watch");
    Frames(60);
    ASSERT_TRUE(host.ads().IsShowing());
    Shot("test-advert.png");
    const auto l = eng::TestAdService::LayoutFor(world.input().screenSize(), world.input().safeAreaInsets());
    // The midpoint of the two corners is the centre of the skip control.
    Tap((l.skipMin + l.skipMax) * 0.5f);
    EXPECT_FALSE(host.ads().IsShowing());
    EXPECT_TRUE(hub().ui->revivalwindow->activeInHierarchy()) << "a skipped advert keeps the offer";
    EXPECT_TRUE(hub().gamePaused);

    TapControl("Watch");
    // Seconds times 60 gives frames, plus ten to spare: a duration of 5 would run 310.
    Frames(static_cast<int>(eng::TestAdService::kDefaultDuration * 60) + 10);
    EXPECT_FALSE(host.ads().IsShowing());
    EXPECT_FALSE(hub().ui->revivalwindow->activeInHierarchy());
    EXPECT_FALSE(hub().gamePaused);
    EXPECT_FALSE(hub().over());
    EXPECT_EQ(stats.iHealth, 3);
    EXPECT_NE(&hub().levels->CurrentRoom()->object(), died);
    EXPECT_TRUE(game::GameManager::gm->revived);
    world.Destroy(blast);
    Frames(120);  // the camera catches up with the player in the new room
    Shot("revived.png");
    EXPECT_EQ(stats.iHealth, 3) << "the blast stayed behind in the old room";
}

TEST_F(RevivalFlowTest, TwoBlastsInOneStepWithoutAnAdvertEndTheRunOnce) {
    // Set before the blasts, so that no advert is ready when the last heart goes.
    host.ads().SetMode("rewardedVideo", eng::TestAdService::Mode::NotReady);
    game::StatsManager& stats = *hub().stats;
    stats.iHealth = 1;
    stats.Coins = 4;
    const int coins = game::GameManager::gm->Coins;
    // Both blasts exist before any frame runs, so their contacts fall in the same step.
    Blast();
    Blast();
    Frames(3);
    // Both hits count: 1 - 2 = -1.
    EXPECT_EQ(stats.iHealth, -1);
    EXPECT_TRUE(hub().over());
    EXPECT_TRUE(hub().gamePaused);
    EXPECT_FALSE(hub().ui->revivalwindow->activeInHierarchy());
    // Measured from the total before the run ended. Banking the run's 4 coins twice would give 8
    // more and fail here.
    EXPECT_EQ(game::GameManager::gm->Coins, coins + 4);
    Shot("game-over-after-two-blasts.png");
}

}  // namespace
