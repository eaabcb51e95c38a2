/*
 * Watches an acid trail mounted half a unit below a monster and counts the acid effects it puts in
 * play. The tests step the world through FramesToNextAcid, so a spawn interval is stated as a
 * number of frames. Because the trail's own timer carries over between calls, each expectation
 * depends on the frames run before it in the same test.
 */
#include "game/actors/AcidTrail.h"
#include "tests/game/actors/PooledScene.h"

namespace {

using Effect = game::AssetManager::EffectIDs;

class AcidTrailTest : public PooledScene {
  protected:
    void SetUp() override {
        LoadPooled(R"("acidEffectTemplate": "Stand-in", "fireBallTemplate": "Stand-in")",
                   R"({"name": "Monster", "position": [1, -4], "children": [
                         {"name": "Trail", "position": [0, -0.5], "components": [{"type": "AcidTrail"}]}]})");
        trailObject = world.Find("Monster/Trail");
        trail = trailObject->GetComponent<game::AcidTrail>();
    }
    // Frames until one more acid effect is in play (at most `limit`); the number of frames.
    int FramesToNextAcid(int limit = 100) {
        // A new effect shows only as a rise in the active count, so the effects counted here must
        // stay in play until the next one appears.
        const int before = Active(Effect::Acid);
        for (int n = 1; n <= limit; ++n) {
            Frame();
            if (Active(Effect::Acid) > before) return n;
        }
        return -1;
    }
    eng::SceneObject* trailObject = nullptr;
    game::AcidTrail* trail = nullptr;
};

TEST_F(AcidTrailTest, LeavesAnEffectEveryTwentyFiveFramesWhereTheTrailIs) {
    EXPECT_EQ(FramesToNextAcid(), 25);
    EXPECT_EQ(trail->fTimer, 0.0f);
    const eng::SceneObject* acid = pools().PoolOf(Effect::Acid)->copy(0);
    // The parent's (1, -4) plus the child's (0, -0.5).
    EXPECT_EQ(acid->position(), eng::Vec3(1.0f, -4.5f, 0.0f));
    EXPECT_EQ(acid->up(), eng::Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(FramesToNextAcid(), 25);
}

TEST_F(AcidTrailTest, KeepsItsCountWhenSwitchedOffAndOn) {
    Frames(10);
    trailObject->SetActive(false);
    Frames(40);
    trailObject->SetActive(true);
    // Ten frames were counted before the switch-off and the forty inactive ones were not, which
    // leaves 15 of the 25.
    EXPECT_EQ(FramesToNextAcid(), 15);
}

TEST_F(AcidTrailTest, NeitherPausedNorSwitchedOffByItsSettingDoesItCount) {
    hub().gamePaused = true;
    Frames(60);
    hub().gamePaused = false;
    trail->spawningEffects = false;
    Frames(60);
    EXPECT_EQ(Active(Effect::Acid), 0);
    EXPECT_EQ(trail->fTimer, 0.0f);

    trail->spawningEffects = true;
    trail->effect = Effect::FireBall;
    EXPECT_EQ(FramesToNextAcid(), -1);  // another effect, from its own pool
    // The search above used up its full limit of 100 frames, and 100 / 25 is 4.
    EXPECT_EQ(Active(Effect::FireBall), 4);
}

}  // namespace
