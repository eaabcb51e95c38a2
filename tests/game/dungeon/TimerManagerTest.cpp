#include <gtest/gtest.h>

#include "game/core/GameMaster.h"
#include "game/dungeon/TimerManager.h"
#include "game/score/Referee.h"
#include "tests/game/ui/HudFixture.h"

namespace {

using game::TimerManager;

class TimerManagerTest : public HudFixture {
  protected:
    void SetUp() override {
        LoadHud();
        timer().Init();
    }
    TimerManager& timer() { return *hub().timer; }
    // A frame of `seconds` (at most the engine's longest frame, 0.1 s).
    void FrameOf(float seconds) { world.RunFrame(seconds); }
};

TEST_F(TimerManagerTest, CrossingZeroEndsTheRunOneFrameLater) {
    timer().SetTime(0.5f);
    const int deaths = gm().reff->nDeaths;
    timer().UpdateTimer(0.6f);  // a long frame (the engine cuts real frames to 0.1 s)
    EXPECT_NEAR(timer().GetTimer(), -0.1f, 1e-5f);
    EXPECT_FALSE(hub().gamePaused);  // not yet: the step that crossed zero only counted down
    FrameOf(0.02f);                  // the next counted frame
    EXPECT_TRUE(hub().gamePaused);
    EXPECT_TRUE(Widget("GameOver").activeSelf());
    EXPECT_EQ(gm().reff->nDeaths, deaths + 1);
    EXPECT_FALSE(timer().running());
    EXPECT_NEAR(timer().GetTimer(), -0.1f, 1e-5f);

    // Expired for the rest of the scene, even if something unpauses it.
    hub().gamePaused = false;
    FrameOf(0.02f);
    EXPECT_EQ(gm().reff->nDeaths, deaths + 1);
    timer().ResetManager();
    EXPECT_TRUE(timer().running());
    EXPECT_EQ(timer().GetTimer(), timer().fAddedTime);
}

TEST_F(TimerManagerTest, TheHighlightLastsOneSecondOfCountdownAfterTheLastRaise) {
    timer().SetTime(10.0f);  // highlight until the countdown starts a frame at 9 or less
    EXPECT_TRUE(timer().gotTime);
    timer().UpdateTimer(0.5f);
    timer().UpdateTimer(0.5f);
    EXPECT_FLOAT_EQ(timer().GetTimer(), 9.0f);
    EXPECT_TRUE(timer().gotTime);  // tested before this step's decrement, at 9.5
    FrameOf(0.02f);
    EXPECT_FALSE(timer().gotTime);

    timer().SetTime(2.5f);
    FrameOf(0.02f);
    timer().AddTime(5.0f);  // an hourglass: 7.48 left, highlighted down to 6.48
    EXPECT_NEAR(timer().GetTimer(), 7.48f, 1e-5f);
    timer().UpdateTimer(0.98f);
    EXPECT_TRUE(timer().gotTime);
    FrameOf(0.02f);
    FrameOf(0.02f);
    EXPECT_FALSE(timer().gotTime);

    timer().AddTime();  // the authored bonus, 11 s by default
    EXPECT_NEAR(timer().GetTimer(), 6.46f + 11.0f, 1e-4f);
}

TEST_F(TimerManagerTest, HeldWhilePausedAndInTheTutorial) {
    timer().SetTime(10.0f);
    hub().gamePaused = true;
    RunFor(2.0f);
    EXPECT_EQ(timer().GetTimer(), 10.0f);
    EXPECT_TRUE(timer().gotTime);
    hub().gamePaused = false;
    hub().bTutorial = true;
    RunFor(2.0f);
    EXPECT_EQ(timer().GetTimer(), 10.0f);
    EXPECT_TRUE(timer().gotTime);  // nothing counts the highlight down either
    timer().SetTime(0.0f);
    RunFor(0.5f);
    EXPECT_FALSE(hub().gamePaused);  // time never runs out in the tutorial
}

}  // namespace
