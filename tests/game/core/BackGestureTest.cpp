#include "engine/core/Input.h"
#include "game/core/GameMaster.h"
#include "tests/game/GameTestWorld.h"

namespace {

using game::GameMaster;

// Stands for a screen over the game (a tutorial note) that takes the back gesture while it is shown.
class BackTaker : public eng::Component {
  public:
    int taken = 0;

  protected:
    void OnCreate() override {
        GameMaster::master->AddBackHandler(*this, [this] {
            ++taken;
            return true;
        });
    }
};

// The back gesture (Escape on a desktop, a phone's back) as the hub routes it, frame by frame.
class BackGestureTest : public GameTestWorld {
  protected:
    void SetUp() override {
        world.registry().Register<BackTaker>("BackTaker");
        LoadHub();
        Frame();
    }
    void Back() {
        world.input().KeyDown(eng::Key::Back);
        Frame();
    }
};

TEST_F(BackGestureTest, PausesARunningGameAndClosesThePauseScreen) {
    Back();
    EXPECT_TRUE(hub().gamePaused);
    EXPECT_TRUE(hub().pauseScreenShown());
    Frames(3);  // one press, one pause
    EXPECT_TRUE(hub().gamePaused);
    Back();
    EXPECT_FALSE(hub().gamePaused);
    EXPECT_FALSE(hub().pauseScreenShown());
}

TEST_F(BackGestureTest, DoesNothingOnGameOverNorDuringAPauseThatIsNotThePauseScreen) {
    hub().gamePaused = true;  // as the revival offer pauses
    Back();
    EXPECT_TRUE(hub().gamePaused);
    EXPECT_FALSE(hub().pauseScreenShown());

    hub().gamePaused = false;
    hub().GameOver();
    Back();
    EXPECT_TRUE(hub().gamePaused);
    EXPECT_FALSE(hub().pauseScreenShown());
    EXPECT_TRUE(hub().over());
}

TEST_F(BackGestureTest, AScreenOverTheGameTakesItFirstWhileItIsShown) {
    eng::SceneObject& note = world.CreateObject("Note");
    BackTaker& taker = note.AddComponent<BackTaker>();
    Back();
    EXPECT_EQ(taker.taken, 1);
    EXPECT_FALSE(hub().gamePaused);

    note.SetActive(false);
    Back();
    EXPECT_EQ(taker.taken, 1);
    EXPECT_TRUE(hub().pauseScreenShown());
}

TEST_F(BackGestureTest, OnTheHomeScreenItChangesNothing) {
    world.LoadSceneNow("Homescreen");
    ASSERT_FALSE(GameMaster::master);
    Back();
    Frames(100);  // no transition started, no scene load
    EXPECT_EQ(world.sceneName(), "Homescreen");
    EXPECT_EQ(world.scenesLoaded(), 2);
}

}  // namespace
