#include <string>

#include "engine/core/SceneObject.h"
#include "game/items/AssetManager.h"
#include "game/items/Pool.h"
#include "game/items/PoolManager.h"
#include "tests/game/GameTestWorld.h"

namespace {

using eng::Vec3;
using Effect = game::AssetManager::EffectIDs;

// Three pots of the real template in a row, far enough apart that one explosion touches one pot, with the
// real bricks, wave and explosion templates in the pools.
class BreakableObjectTest : public GameTestWorld {
  protected:
    void SetUp() override {
        LoadHub(R"("parentTemplate": "Pools", "bricksTemplate": "Bricks", "psyWaveTemplate": "PsyWave",
                   "fireWaveTemplate": "FireWave", "explosionTemplate": "Explosion")",
                R"({"name": "Plain", "position": [-3, 0], "template": "Pot"},
                   {"name": "Psy", "position": [0, 0], "template": "Pot",
                    "settings": {"BreakableObject": {"elemental": true, "element": "Psy"}}},
                   {"name": "Sturdy", "position": [3, 0], "template": "Crate",
                    "settings": {"BreakableObject": {"breakable": false}}})");
        Frame();
    }
    eng::SceneObject& Root(const std::string& name) {
        for (eng::SceneObject* r : world.roots())
            if (r->name() == name) return *r;
        ADD_FAILURE() << name;
        return *world.roots().front();
    }
    game::Pool& PoolOf(Effect id) { return *hub().pools->PoolOf(id); }
    void Explode(Vec3 at) {
        hub().pools->ActivateEffect(Effect::Explosion, at, Vec3());
        Frames(2);
    }
};

TEST_F(BreakableObjectTest, AnExplosionBreaksAPotIntoBricksOrItsElementsWave) {
    Explode(Vec3(-3.0f, 0.5f));
    EXPECT_FALSE(Root("Plain").activeSelf());
    const eng::SceneObject& bricks = *PoolOf(Effect::Bricks).copy(0);
    EXPECT_TRUE(bricks.activeSelf());
    EXPECT_EQ(bricks.position().xy(), eng::Vec2(-3.0f, 0.0f));
    EXPECT_TRUE(Root("Psy").activeSelf());

    // From below, so that the wave flies away from the blast: a moving effect ends on an explosion it meets.
    Explode(Vec3(0.0f, -0.9f));
    EXPECT_FALSE(Root("Psy").activeSelf());
    const eng::SceneObject& wave = *PoolOf(Effect::PsyWave).copy(0);
    EXPECT_TRUE(wave.activeSelf());
    EXPECT_NEAR(wave.up().y, 1.0f, 1e-6f);
    EXPECT_FALSE(PoolOf(Effect::FireWave).copy(0)->activeSelf());
    EXPECT_FALSE(PoolOf(Effect::Bricks).copy(1)->activeSelf());
}

TEST_F(BreakableObjectTest, OnlyExplosionsBreakAndOnlyWhatIsBreakable) {
    Explode(Vec3(3.0f, 0.5f));
    EXPECT_TRUE(Root("Sturdy").activeSelf());
    EXPECT_FALSE(PoolOf(Effect::Bricks).copy(0)->activeSelf());

    // A wave is no explosion: it ends on the pot and leaves it whole.
    hub().pools->ActivateEffect(Effect::FireWave, Vec3(-3.0f, -1.5f), Vec3(0.0f, 1.0f));
    RunFor(0.6f);
    EXPECT_FALSE(PoolOf(Effect::FireWave).copy(0)->activeSelf());
    EXPECT_TRUE(Root("Plain").activeSelf());
}

}  // namespace
