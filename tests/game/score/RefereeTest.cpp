#include <gtest/gtest.h>

#include <string>

#include "engine/ads/TestAdService.h"
#include "engine/core/DataError.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectWidget.h"
#include "engine/ui/UiText.h"
#include "game/actors/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/dungeon/TimerManager.h"
#include "game/items/AssetManager.h"
#include "game/score/AdManager.h"
#include "game/score/Referee.h"
#include "game/score/StatsManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/GameTestWorld.h"
#include "tests/support/JsonText.h"

namespace {

using Mode = eng::TestAdService::Mode;

// The real game scene with the local test advert service; the rewarded placement's mode is set before the
// scene loads, and the window's controls are tapped where they are drawn.
class RefereeTest : public GameTestWorld {
  protected:
    void Start(Mode rewarded, Mode video = Mode::Normal) {
        host.ads().SetMode("rewardedVideo", rewarded);
        host.ads().SetMode("video", video);
        world.LoadSceneNow("GameScene");
        Frame();
    }
    game::GameManager& gm() { return *game::GameManager::gm; }
    game::Referee& referee() { return *gm().reff; }
    game::StatsManager& stats() { return *hub().stats; }
    game::LevelManager& levels() { return *hub().levels; }
    bool WindowShown() { return hub().ui->revivalwindow->activeInHierarchy(); }
    bool GameOverShown() { return hub().ui->GameOverScreen->activeInHierarchy(); }
    // The hit that takes the last heart, as a blast touching the player delivers it.
    void LastHit(int hits = 1) {
        stats().iHealth = 1;
        eng::SceneObject& blast = world.CreateObject("Blast");
        blast.SetTag("Explosion");
        auto* player = hub().assets->player->GetComponent<game::PlayerController>();
        for (int i = 0; i < hits; ++i)
            player->OnContact(blast);
    }
    // A finger down and up on the centre of the window's control `name`, one frame apart.
    void Tap(const std::string& name) {
        eng::SceneObject* control = world.Find("Screens/RevivalWindow/Panel/" + name);
        ASSERT_NE(control, nullptr) << name;
        Tap(control->GetComponent<eng::RectWidget>()->screenRect().center());
    }
    void Tap(eng::Vec2 at) {
        world.input().FingerDown(3, at);
        Frame();
        world.input().FingerUp(3, at);
        Frame();
    }
    void TapSkip() {
        const auto l = eng::TestAdService::LayoutFor(world.input().screenSize(), world.input().safeAreaInsets());
        Tap((l.skipMin + l.skipMax) * 0.5f);
    }
    // The countdown runs out: a death by time.
    void TimeRunsOut() {
        hub().timer->SetTime(0.01f);
        Frames(3);
    }
};

TEST_F(RefereeTest, AWatchedAdvertRevivesWithThreeHeartsInAnotherRoomOfTheSameBucket) {
    Start(Mode::FinishAtOnce);
    stats().iScore = 4;
    game::LevelScript* died = levels().CurrentRoom();
    ASSERT_NE(died, nullptr);
    const int bucket = died->iDifficulty;
    LastHit();
    EXPECT_TRUE(hub().gamePaused);
    EXPECT_TRUE(WindowShown());
    EXPECT_FALSE(hub().over());
    Frames(5);
    EXPECT_TRUE(WindowShown()) << "the offer waits for the player";

    Tap("Watch");
    Frames(2);  // the advert's result comes at the start of a later frame
    EXPECT_EQ(stats().iHealth, 3);
    game::LevelScript* room = levels().CurrentRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_NE(room, died);
    EXPECT_EQ(room->iDifficulty, bucket);
    EXPECT_TRUE(room->object().activeSelf());
    EXPECT_FALSE(died->object().activeSelf());
    EXPECT_GT(hub().timer->GetTimer(), room->fTime - 0.1f);
    EXPECT_EQ(stats().iScore, 4) << "a revival scores no point";
    EXPECT_FALSE(WindowShown());
    EXPECT_FALSE(hub().gamePaused);
    EXPECT_FALSE(hub().over());
    EXPECT_TRUE(gm().revived);

    // The revival is used: the next death by damage in this process ends the run at once.
    LastHit();
    EXPECT_FALSE(WindowShown());
    EXPECT_TRUE(hub().over());
    EXPECT_TRUE(GameOverShown());

    // A new game scene holds a copy of the persistent manager, which clears the used revival.
    world.LoadSceneNow("GameScene");
    Frame();
    EXPECT_FALSE(gm().revived);
    LastHit();
    EXPECT_TRUE(WindowShown());
}

TEST_F(RefereeTest, ASkippedAdvertKeepsTheOfferAndAFailedOneEndsTheRun) {
    Start(Mode::Normal);
    LastHit();
    ASSERT_TRUE(WindowShown());
    Tap("Watch");
    Frame();
    ASSERT_TRUE(host.ads().IsShowing());
    EXPECT_EQ(host.ads().showingPlacement(), "rewardedVideo");
    TapSkip();
    Frames(2);
    EXPECT_FALSE(host.ads().IsShowing());
    EXPECT_TRUE(WindowShown());
    EXPECT_TRUE(hub().gamePaused);
    EXPECT_FALSE(hub().over());
    EXPECT_EQ(stats().iHealth, 0);
    EXPECT_FALSE(gm().revived);

    // The player tries again, and this time the advert cannot be shown.
    host.ads().SetMode("rewardedVideo", Mode::Fail);
    Tap("Watch");
    Frames(2);
    EXPECT_FALSE(WindowShown());
    EXPECT_TRUE(hub().over());
    EXPECT_TRUE(hub().gamePaused);
    EXPECT_TRUE(GameOverShown());
    EXPECT_FALSE(gm().revived);
}

TEST_F(RefereeTest, DecliningOrAnAdvertThatIsNotReadyEndsTheRun) {
    Start(Mode::Normal);
    LastHit();
    ASSERT_TRUE(WindowShown());
    Tap("Decline");
    EXPECT_FALSE(WindowShown());
    EXPECT_TRUE(hub().over());
    EXPECT_TRUE(hub().gamePaused);
    EXPECT_FALSE(host.ads().IsShowing());

    host.ads().SetMode("rewardedVideo", Mode::NotReady);
    world.LoadSceneNow("GameScene");
    Frame();
    LastHit();
    EXPECT_FALSE(WindowShown());
    EXPECT_TRUE(hub().over());
    EXPECT_TRUE(GameOverShown());
}

TEST_F(RefereeTest, TwoHitsInOneStepWithoutAnAdvertEndTheRunOnce) {
    Start(Mode::NotReady);
    gm().Coins = 10;
    gm().HiScore = 2;
    stats().Coins = 3;
    stats().iScore = 5;
    const int deaths = referee().nDeaths;
    LastHit(2);
    EXPECT_EQ(referee().nDeaths, deaths + 2) << "each hit at no hearts is a death";
    EXPECT_TRUE(hub().over());
    EXPECT_TRUE(hub().gamePaused);
    EXPECT_EQ(gm().Coins, 13) << "the run's coins are credited once";
    EXPECT_EQ(gm().HiScore, 5);
    // The game-over screen still tells of the new high score: it was not redrawn after the credit.
    EXPECT_TRUE(hub().ui->newHiScore->object().activeInHierarchy());
    EXPECT_FALSE(hub().ui->yourScore->object().activeInHierarchy());
}

TEST_F(RefereeTest, AHitAfterGameOverOffersNoRevival) {
    Start(Mode::FinishAtOnce);
    TimeRunsOut();
    ASSERT_TRUE(hub().over());
    LastHit();
    EXPECT_FALSE(WindowShown());
    EXPECT_TRUE(hub().gamePaused);
    // Nor does a rewarded advert finishing now revive the finished run.
    gm().ads->VideoforLife();
    Frames(2);
    EXPECT_TRUE(hub().over());
    EXPECT_TRUE(hub().gamePaused);
    EXPECT_LE(stats().iHealth, 0);
    EXPECT_FALSE(gm().revived);
}

TEST_F(RefereeTest, TheInterstitialShowsAtTheFirstDeathByTimeAfterFiveDeaths) {
    Start(Mode::NotReady);
    referee().ResetDeaths();
    ASSERT_EQ(referee().Threshold, 5);
    for (int run = 0; run < 4; ++run) {
        LastHit();
        ASSERT_TRUE(hub().over());
        world.LoadSceneNow("GameScene");
        Frame();
    }
    EXPECT_EQ(referee().nDeaths, 4) << "the count outlives the scenes";
    TimeRunsOut();
    EXPECT_EQ(referee().nDeaths, 0);
    EXPECT_TRUE(host.ads().IsShowing());
    EXPECT_EQ(host.ads().showingPlacement(), "video");

    // The interstitial's end has no follow-up: the run stays over.
    RunFor(6.0f);
    EXPECT_FALSE(host.ads().IsShowing());
    EXPECT_TRUE(hub().over());
    EXPECT_FALSE(WindowShown());

    // Below the threshold a death by time shows nothing; at it the count restarts even with nothing ready.
    world.LoadSceneNow("GameScene");
    Frame();
    TimeRunsOut();
    EXPECT_EQ(referee().nDeaths, 1);
    EXPECT_FALSE(host.ads().IsShowing());
    host.ads().SetMode("video", Mode::NotReady);
    referee().nDeaths = 4;
    world.LoadSceneNow("GameScene");
    Frame();
    TimeRunsOut();
    EXPECT_EQ(referee().nDeaths, 0);
    EXPECT_FALSE(host.ads().IsShowing());
}

TEST_F(RefereeTest, TheOtherRewardedEntryPointsReviveLikeTheWindowsControl) {
    for (const bool coins : {true, false}) {
        SCOPED_TRACE(coins ? "VideoforCoins" : "VideoforLife");
        Start(Mode::FinishAtOnce);
        LastHit();
        ASSERT_TRUE(WindowShown());
        if (coins) {
            gm().ads->VideoforCoins();
        } else {
            gm().ads->VideoforLife();
        }
        Frames(2);
        EXPECT_EQ(stats().iHealth, 3);
        EXPECT_FALSE(WindowShown());
        EXPECT_FALSE(hub().gamePaused);
        EXPECT_TRUE(gm().revived);
    }
}

TEST_F(RefereeTest, TheOfferCoversTheHudSoThePauseControlCannotEndItsPause) {
    Start(Mode::Normal);
    LastHit();
    ASSERT_TRUE(WindowShown());
    eng::SceneObject* pause = world.Find("Canvas/PauseButton");
    ASSERT_NE(pause, nullptr);
    Tap(pause->GetComponent<eng::RectWidget>()->screenRect().center());
    hub().Back();
    EXPECT_FALSE(hub().pauseScreenShown());
    EXPECT_TRUE(WindowShown());
    EXPECT_TRUE(hub().gamePaused);
}

TEST_F(RefereeTest, FewerThanTwoPlacementsStopTheLoadNamingTheFileAndSetting) {
    const std::string scene = R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"},
        {"type": "AdManager", "nPlacements": 1}, {"type": "Referee"}]}]})";
    try {
        world.LoadSceneFromJson(eng::test::Parse(scene), "Ads.json", "Ads");
        ADD_FAILURE() << "loaded";
    } catch (const eng::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("Ads.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("nPlacements"), std::string::npos) << e.what();
    }
}

}  // namespace
