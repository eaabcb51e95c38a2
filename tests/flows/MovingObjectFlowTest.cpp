#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/platform/TouchScript.h"
#include "engine/rooms/TiledMap.h"
#include "game/actors/CharacterMotor.h"
#include "game/actors/MovingObjectController.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"
#include "game/score/StatsManager.h"
#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"
#include "tests/flows/RoomFlow.h"
#include "tests/game/GameTestWorld.h"

namespace {

using eng::Vec3;
using Mode = game::MovingObjectController::Mode;

const std::string kMap = std::string(RUNEDASH_TEST_DIR) + "/flows/fixtures/MovingObjects.tmj";
const std::string kTouches = std::string(RUNEDASH_TEST_DIR) + "/flows/fixtures/MovingObjects.touch";

// The moving-object room in the room preview, played by the scripted finger at 60 frames a second: a boulder
// rolls onto the charm sigil and from then on goes where the joystick points, a second boulder rolls between
// the side walls and a brazier circles, all from the real templates.
class MovingObjectFlowTest : public RoomFlow {
  protected:
    MovingObjectFlowTest() : RoomFlow(kMap, kTouches) {
        charmed = world.Find("Room/Objects/Charmed");
        wanderer = world.Find("Room/Objects/Wanderer");
        brazier = world.Find("Room/Objects/Brazier");
        if (brazier) centre = brazier->position() + Vec3(kRadius, 0.0f, 0.0f);
    }
    // Every frame: the wanderer stays between the side walls, the brazier on its circle.
    void AfterFrame() override {
        if (!wanderer || !brazier) return;
        const Vec3 w = wanderer->localPosition();
        minX = std::min(minX, w.x);
        maxX = std::max(maxX, w.x);
        const float r = (brazier->position() - centre).Length();
        worstRadius = std::max(worstRadius, std::abs(r - kRadius));
    }
    game::MovingObjectController* Controller(eng::SceneObject* o) {
        return o->GetComponent<game::MovingObjectController>();
    }

    static constexpr double kScreenFrame = 1.0 / 60.0;
    // The brazier's circle: speed 1.5, 45 degrees a second, starting on its west point heading up.
    static constexpr float kRadius = 1.5f * 180.0f / (3.14159265f * 45.0f);
    eng::TouchScript script;
    double now = 0.0;
    eng::SceneObject* charmed = nullptr;
    eng::SceneObject* wanderer = nullptr;
    eng::SceneObject* brazier = nullptr;
    Vec3 centre;
    float minX = 1e9f, maxX = -1e9f, worstRadius = 0.0f;
};

TEST_F(MovingObjectFlowTest, ACharmedBoulderFollowsTheJoystickWhileTheOthersKeepToTheirWays) {
    ASSERT_TRUE(charmed && wanderer && brazier);
    const Vec3 charmedStart = charmed->localPosition();
    const Vec3 wandererStart = wanderer->localPosition();

    // Rolled right onto the sigil, charmed, and standing still without a joystick.
    PlayUntil(0.9);
    EXPECT_EQ(Controller(charmed)->mode, Mode::Controllable);
    const Vec3 onSigil = charmed->localPosition();
    EXPECT_GT(onSigil.x - charmedStart.x, 0.5f);
    EXPECT_LT(onSigil.x - charmedStart.x, 1.5f);
    PlayUntil(1.35);
    EXPECT_NEAR((charmed->localPosition() - onSigil).Length(), 0.0f, 1e-3f);

    // The joystick held right: the boulder goes right beside the player, still charmed after leaving the
    // sigil behind.
    PlayUntil(3.0);
    const Vec3 steered = charmed->localPosition();
    EXPECT_GT(steered.x - onSigil.x, 2.5f);
    EXPECT_NEAR(steered.y, onSigil.y, 0.2f);
    EXPECT_EQ(Controller(charmed)->mode, Mode::Controllable);
    // Released: it stops.
    PlayUntil(3.5);
    EXPECT_NEAR((charmed->localPosition() - steered).Length(), 0.0f, 0.05f);

    // Meanwhile the wanderer turned back from the east wall and then from the west wall, the brazier held
    // its circle, and nothing touched the player.
    PlayUntil(6.0);
    EXPECT_EQ(Controller(wanderer)->mode, Mode::Random);
    EXPECT_GE(wanderer->GetComponent<game::CharacterMotor>()->angle, 449.0f);
    EXPECT_GT(maxX, wandererStart.x + 3.0f);
    EXPECT_LT(minX, wandererStart.x - 3.0f);
    EXPECT_LT(maxX - minX, 9.0f - 0.84f + 0.01f);
    EXPECT_NEAR(wanderer->localPosition().y, wandererStart.y, 0.05f);
    EXPECT_LT(worstRadius, 0.1f);
    EXPECT_EQ(hub().stats->iHealth, 3);
}

// The same flow through the executable, with its frames on disk.
TEST(MovingObjectFlowAppTest, TheHeadlessRunPlaysTheMovingObjectRoomAndWritesItsFrames) {
    TempFolder folder;
    const RunResult r =
        Runedash({"--headless", "--room", kMap, "--frames", "360", "--touch-script", kTouches,
                  "--screenshot-every", "120", folder / "movers-", "--screenshot", folder / "end.png"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("scene RoomPreview, 360 frames"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("hearts 3"), std::string::npos) << r.out;
    EXPECT_EQ(PngSize(ReadFile(folder / "movers-00240.png")), std::make_pair(540, 960));
    EXPECT_EQ(PngSize(ReadFile(folder / "end.png")), std::make_pair(540, 960));
}

}  // namespace
