/*
 * Checks what a hit does to the view and to the phone's vibration in the game scene. The fixture
 * lets the camera settle first, so the tests start from a still view. Each then calls GetDamaged
 * on the run's stats and samples the camera's view offset frame by frame, or compares the number
 * of vibrations asked for before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/platform/Haptics.h"
#include "engine/render/Camera.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"
#include "game/score/StatsManager.h"
#include "game/ui/HitShake.h"
#include "tests/game/GameTestWorld.h"

namespace {

// A hit on the player in the real game scene shakes the view for a moment and leaves the camera's own
// position to its follow rule; reduced motion keeps the view still.
class HitShakeTest : public GameTestWorld {
  protected:
    HitShakeTest() {
        LoadGameSceneWithoutSpawners();
        RunFor(1.0f);  // the camera comes to rest on the player
    }
    // Both switches are static and outlive a test, so they go back to their defaults here;
    // otherwise reduced motion would carry over into the next test.
    ~HitShakeTest() override {
        game::HitShake::reduceMotion = false;
        game::HitShake::vibration = true;
    }
    eng::Camera& camera() { return *hub().assets->mainCam; }
};

TEST_F(HitShakeTest, AHitShakesTheViewBrieflyWithoutMovingTheCamera) {
    const eng::Vec3 at = camera().object().position();
    EXPECT_EQ(camera().viewOffset(), eng::Vec2());
    hub().stats->GetDamaged();
    float largest = 0.0f;
    // The offset differs from frame to frame, so the largest of five is kept; the upper bound of
    // 0.2 has a small margin for rounding in the length.
    for (int i = 0; i < 5; ++i) {
        Frame();
        largest = std::max(largest, camera().viewOffset().Length());
    }
    EXPECT_GT(largest, 0.05f);
    EXPECT_LE(largest, 0.2f + 1e-4f);
    EXPECT_EQ(camera().object().position(), at) << "the follow rule alone moves the camera";
    RunFor(0.4f);
    EXPECT_EQ(camera().viewOffset(), eng::Vec2()) << "over after its duration";
}

TEST_F(HitShakeTest, WithReducedMotionAHitLeavesTheViewStill) {
    game::HitShake::reduceMotion = true;
    hub().stats->GetDamaged();
    for (int i = 0; i < 10; ++i) {
        Frame();
        EXPECT_EQ(camera().viewOffset(), eng::Vec2());
    }
}

TEST_F(HitShakeTest, AHitVibratesOnceUnlessVibrationIsOff) {
    // The middle case shows that the switches are independent: reduced motion stills the view, yet
    // the hit still vibrates once.
    const struct {
        bool vibration;
        bool reduceMotion;
        long vibrations;
    } cases[] = {{true, false, 1}, {true, true, 1}, {false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vibration ? "vibration on" : "vibration off");
        game::HitShake::vibration = c.vibration;
        game::HitShake::reduceMotion = c.reduceMotion;
        RunFor(0.5f);
        // The count runs on from case to case, so only the difference across the hit is compared.
        const long before = eng::haptics::Asked();
        hub().stats->GetDamaged();
        RunFor(0.5f);
        EXPECT_EQ(eng::haptics::Asked() - before, c.vibrations);
        if (c.vibrations) {
            EXPECT_EQ(eng::haptics::LastMilliseconds(), 40);
        }
    }
    const long before = eng::haptics::Asked();
    RunFor(1.0f);
    EXPECT_EQ(eng::haptics::Asked(), before) << "nothing without a hit";
}

}  // namespace
