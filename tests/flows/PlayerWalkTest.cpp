#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/platform/TouchScript.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectWidget.h"
#include "game/Game.h"
#include "game/actors/CharacterMotor.h"
#include "game/core/GameMaster.h"
#include "game/input/JoystickScript.h"
#include "game/input/TouchManager.h"
#include "game/items/AssetManager.h"
#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"
#include "tests/game/GameTestWorld.h"

namespace {

// The test room in the game's room preview (the game hub, camera and HUD) with real physics, played
// headlessly by a scripted finger at 60 frames a second. The same walk is written twice: from the
// bottom-left corner (y up, the default) and from the top-left corner (y down, `coords top-left`).
class PlayerWalkTest : public GameTestWorld, public ::testing::WithParamInterface<const char*> {
  protected:
    PlayerWalkTest() {
        world.LoadSceneFromJson(game::RoomPreviewScene("TestRoom"), "the preview scene of TestRoom",
                                "RoomPreview");
        script = eng::TouchScript::Load(std::string(RUNEDASH_TEST_DIR) + "/flows/fixtures/" + GetParam());
    }
    // Plays frames until game time `until`, calling `each` after every frame.
    template <class F>
    void PlayUntil(double until, F each) {
        while (now + kScreenFrame / 2 < until) {
            now += kScreenFrame;
            script.Feed(world.input(), now);
            world.RunFrame(static_cast<float>(kScreenFrame));
            each();
        }
    }
    void PlayUntil(double until) {
        PlayUntil(until, [] {});
    }

    static constexpr double kScreenFrame = 1.0 / 60.0;
    eng::TouchScript script;
    double now = 0.0;
};

TEST_P(PlayerWalkTest, ADragWalksThePlayerUpThenIntoTheEastWallAndTheCameraSettlesOnIt) {
    game::AssetManager& assets = *game::GameMaster::master->assets;
    ASSERT_TRUE(assets.player);
    ASSERT_TRUE(assets.mainCam);
    eng::SceneObject& player = *assets.player;
    const game::CharacterMotor& motor = *assets.playerMotor;
    eng::SceneObject& camera = assets.mainCam->object();
    const eng::Vec3 start = player.position();
    const float cameraDepth = camera.position().z;

    PlayUntil(0.45);
    EXPECT_EQ(player.position(), start);  // holding still: no joystick direction yet

    PlayUntil(0.99);  // stick up: the player walks north (the finger turns right at 1.00)
    EXPECT_GT(player.position().y - start.y, 1.5f);
    EXPECT_LT(std::abs(player.position().x - start.x), 0.1f);
    EXPECT_NEAR(motor.angle, 0.0f, 1.0f);

    // Stick right: the player curves east and walks until the wall stops it. The east wall's inner face is at
    // x = 4.5 and the player's circle has a radius of 0.4.
    float maxX = player.position().x;
    float maxLag = 0.0f;
    PlayUntil(3.0, [&] {
        maxX = std::max(maxX, player.position().x);
        maxLag = std::max(maxLag, eng::Distance(camera.position().xy(), player.position().xy()));
    });
    // The camera glides after a walking player, close behind it (the game's camera is quick, so that a room
    // change is over in a moment).
    EXPECT_GT(maxLag, 0.1f);
    EXPECT_LT(maxLag, 0.5f);
    EXPECT_NEAR(player.position().x, 4.1f, 0.02f);
    const eng::Vec3 atWall = player.position();
    PlayUntil(4.0, [&] { maxX = std::max(maxX, player.position().x); });
    EXPECT_LE(maxX, 4.1f + 0.01f);                      // never into the wall
    EXPECT_NEAR(player.position().x, atWall.x, 1e-3f);  // pressing on, but held there
    EXPECT_NEAR(player.position().y, atWall.y, 0.02f);
    EXPECT_NEAR(motor.angle, 90.0f, 0.5f);

    // The finger lifts: the player stays, the camera glides on and settles within its comfort zone.
    PlayUntil(8.0);
    EXPECT_EQ(game::GameMaster::master->touchInput->stick, eng::Vec2());
    EXPECT_NEAR(player.position().x, atWall.x, 1e-3f);
    EXPECT_LE(eng::Distance(camera.position().xy(), player.position().xy()), 0.1f + 1e-4f);
    EXPECT_EQ(camera.position().z, cameraDepth);
}

INSTANTIATE_TEST_SUITE_P(Coordinates, PlayerWalkTest,
                         ::testing::Values("PlayerWalk.touch", "PlayerWalkTopLeft.touch"));

// Both playable scenes on a phone-sized screen: the joystick goes on the scene's HUD canvas (not on the
// transitions' overlay, which is a canvas too) and so grows with the canvas scale like the rest of the HUD.
class PlayableSceneTest : public GameTestWorld, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlayableSceneTest, TheJoystickLivesOnTheHudCanvasAndScalesWithIt) {
    world.input().SetScreenSize({1170.0f, 2532.0f});
    world.LoadSceneNow(GetParam());
    Frame();
    const game::AssetManager& assets = *hub().assets;
    ASSERT_TRUE(assets.canvas);
    EXPECT_EQ(assets.canvas->object().name(), "Canvas");
    const game::JoystickScript* joystick = hub().touchInput->joystick.get();
    ASSERT_NE(joystick, nullptr);
    EXPECT_EQ(joystick->object().parent(), &assets.canvas->object());
    EXPECT_NEAR(joystick->pivot->size().x, 168.0f * 1170.0f / 540.0f, 0.5f);  // 168 units on a 540-wide HUD
}

INSTANTIATE_TEST_SUITE_P(Scenes, PlayableSceneTest, ::testing::Values("GameScene", "Tutorial"));

// The same walk through the game's executable, headless, as a player's phone would run it, with a screenshot
// of the last frame.
TEST(PlayerWalkAppTest, TheHeadlessGameWalksTheSameWayAndWritesAScreenshot) {
    TempFolder folder;
    const RunResult r = Runedash(
        {"--headless", "--room", std::string(RUNEDASH_ASSET_DIR) + "/rooms/TestRoom.tmj", "--frames", "480",
         "--touch-script", std::string(RUNEDASH_TEST_DIR) + "/flows/fixtures/PlayerWalk.touch",
         "--screenshot", folder / "walk.png"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("scene RoomPreview, 480 frames"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("player at (4.10, "), std::string::npos) << r.out;  // held by the east wall
    EXPECT_EQ(PngSize(ReadFile(folder / "walk.png")), std::make_pair(540, 960));
}

}  // namespace
