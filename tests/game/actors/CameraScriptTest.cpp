/*
 * Checks how a follower object closes in on the hub's player, using a plain object as that player.
 * Each test places the target, runs frames of 0.02 s and compares the follower's position. The
 * follower holds still within 0.1 units of the target and otherwise closes 4% of the offset per
 * frame.
 */
#include "tests/game/GameTestWorld.h"
#include "game/actors/CameraScript.h"
#include "game/items/AssetManager.h"

namespace {

class CameraScriptTest : public GameTestWorld {
  protected:
    void SetUp() override {
        LoadHub("",
                R"({"name": "Follower", "position": [0, 0, -10], "components": [{"type": "CameraScript"}]},
                       {"name": "Target", "position": [0, 0, 0]})");
        camera = world.Find("Follower");
        target = world.Find("Target");
        hub().assets->player = target;
    }
    eng::SceneObject* camera = nullptr;
    eng::SceneObject* target = nullptr;
};

TEST_F(CameraScriptTest, StaysInsideTheComfortZoneAndMovesJustOutsideIt) {
    target->SetPosition({0.1f, 0.0f, 0.0f});
    Frame();
    EXPECT_EQ(camera->position(), eng::Vec3(0.0f, 0.0f, -10.0f));

    // An offset of 0.11 is just past the zone's 0.1, and the step is a fraction of the whole
    // offset, not of the 0.01 beyond the edge.
    target->SetPosition({0.0f, 0.11f, 0.0f});
    Frame();
    EXPECT_NEAR(camera->position().y, 0.11f * 0.04f, 1e-6f);
}

TEST_F(CameraScriptTest, ClosesTheStepsFractionOfTheOffsetAndKeepsItsDepth) {
    target->SetPosition({6.0f, 8.0f, 3.0f});  // 10 units away in the plane
    Frame();
    const eng::Vec3 p = camera->position();
    EXPECT_NEAR(p.x, 0.24f, 1e-5f);
    EXPECT_NEAR(p.y, 0.32f, 1e-5f);  // 0.4 units closer: 2 per second over a 0.02 s step
    EXPECT_EQ(p.z, -10.0f);
}

TEST_F(CameraScriptTest, SettlesOnTheStillPlayerWhilePaused) {
    hub().gamePaused = true;
    target->SetPosition({3.0f, -2.0f, 0.0f});
    // The first distance is about 3.61 and shrinks by a factor of 0.96 per frame, so the zone is
    // reached after some 88 of these 250 frames. The last step starts above 0.1 and so ends above
    // 0.096.
    RunFor(5.0f);
    const eng::Vec3 p = camera->position();
    EXPECT_LE(eng::Distance(eng::Vec2(p.x, p.y), eng::Vec2(3.0f, -2.0f)), 0.1f);
    EXPECT_GT(eng::Distance(eng::Vec2(p.x, p.y), eng::Vec2(3.0f, -2.0f)),
              0.09f);  // stopped at the zone's edge
    EXPECT_EQ(p.z, -10.0f);
}

}  // namespace
