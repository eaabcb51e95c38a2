#include "game/items/CrossBowEffectScript.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/actors/CharacterMotor.h"
#include "game/core/GameManager.h"
#include "game/items/PoolManager.h"
#include "tests/game/GameTestWorld.h"
#include "tests/support/JsonText.h"

namespace {

using game::AimingManager;
using game::AssetManager;
using game::CrossBowEffectScript;
using Effect = AssetManager::EffectIDs;

// A hub whose fire turret pool holds a plain turret and whose fire arrows are markers; monsters are bare
// "Enemy" colliders placed around the player.
class CrossBowTest : public GameTestWorld {
  protected:
    CrossBowTest() {
        world.templates().Add("Turret", eng::test::Parse(R"({"name": "Turret", "components": [
            {"type": "EffectScript", "bStatic": true, "bFriendly": true, "fLifePeriod": 100},
            {"type": "AimingManager"}, {"type": "CrossBowEffectScript", "fCoolDown": 1}],
            "children": [{"name": "Aim", "components": [{"type": "Marking"}]}]})"));
        world.templates().Add("Arrow", eng::test::Parse(R"({"name": "Arrow"})"));
    }

    // Loads the hub with monsters at `monsters` (world points), the player at the origin facing up.
    void Load(const std::vector<eng::Vec2>& monsters, bool persistent = false) {
        std::string objects;
        for (size_t i = 0; i < monsters.size(); ++i) {
            objects += (i ? ", " : "") + std::string(R"({"name": "M)") + std::to_string(i) +
                       R"(", "tag": "Enemy", "layer": 2, "position": [)" + std::to_string(monsters[i].x) + ", " +
                       std::to_string(monsters[i].y) + R"(], "components": [{"type": "CircleCollider", "radius": 0.3, "isTrigger": true}]})";
        }
        LoadHub(R"("norbertTemplate": "Norbert", "parentTemplate": "Pools",
                   "fireCrossbowEffectTemplate": "Turret", "fireArrowEffectTemplate": "Arrow")",
                objects, "", persistent ? R"({"name": "GameManager", "template": "PersistentManager"})" : "");
        hub().assets->player->Teleport(eng::Vec3());
        Frame();
    }

    CrossBowEffectScript& PutOn() {
        hub().pools->ActivateEffect(Effect::FireCrossBow, eng::Vec3(), eng::Vec3());
        for (eng::SceneObject* c : hub().assets->player->children())
            if (c->name() == "Turret" && c->activeSelf()) return *c->GetComponent<CrossBowEffectScript>();
        ADD_FAILURE() << "no turret on the player";
        return *static_cast<CrossBowEffectScript*>(nullptr);
    }

    int Arrows() {
        int n = 0;
        for (eng::SceneObject* c : hub().assets->pools->children()) n += c->name() == "Arrow" && c->activeSelf();
        return n;
    }
    eng::SceneObject* Monster(int i) { return world.Find("M" + std::to_string(i)); }
    static eng::Vec3 Towards(eng::Vec2 p) { return eng::Vec3(p.x, p.y, 0.0f).Normalized(); }
    static void ExpectNear(eng::Vec3 a, eng::Vec3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
    }
};

TEST_F(CrossBowTest, TargetsGoInDetectionOrderPassingOverTheOneThatMovesUp) {
    const std::vector<eng::Vec2> at = {{3.0f, 0.0f}, {0.0f, -3.0f}, {-3.0f, 0.0f}, {9.0f, 9.0f}};
    Load(at);
    CrossBowEffectScript& turret = PutOn();
    AimingManager& aim = *turret.object().GetComponent<AimingManager>();
    ASSERT_EQ(aim.targets.size(), 3u);  // the fourth is outside the circle
    Frame();
    ExpectNear(turret.Forward(), Towards(at[0]));  // one frame turns all the way at the default rate
    Monster(0)->SetActive(false);
    Frames(2);
    ExpectNear(turret.Forward(), Towards(at[2]));  // B moved into A's place and is passed over
    Monster(2)->SetActive(false);
    Frames(2);
    ExpectNear(turret.Forward(), Towards(at[1]));
    // A monster that walks out of the circle stays the target.
    Monster(1)->Teleport(eng::Vec3(0.0f, -12.0f, 0.0f));
    Frames(2);
    ExpectNear(turret.Forward(), eng::Vec3(0.0f, -1.0f, 0.0f));
}

TEST_F(CrossBowTest, WithoutTargetsItAimsWherePlayerFacesAndShootsAtOnceThenEveryCoolDown) {
    Load({});
    hub().assets->playerMotor->Turn(eng::Vec3(-5.0f, 0.0f, 0.0f));
    const eng::Vec3 facing = hub().assets->playerMotor->GetForward();
    CrossBowEffectScript& turret = PutOn();
    Frame();
    ExpectNear(turret.Forward(), facing);
    EXPECT_EQ(Arrows(), 1);
    RunFor(0.9f);
    EXPECT_EQ(Arrows(), 1);
    RunFor(0.2f);
    EXPECT_EQ(Arrows(), 2);
}

TEST_F(CrossBowTest, AReusedTurretAimsAtItsNewTargetsNotAStaleIndex) {
    const std::vector<eng::Vec2> at = {{3.0f, 0.0f}, {0.0f, 3.0f}, {-3.0f, 0.0f}};
    Load(at);
    CrossBowEffectScript& first = PutOn();
    AimingManager& aim = *first.object().GetComponent<AimingManager>();
    Frame();
    Monster(0)->SetActive(false);
    Frames(2);
    EXPECT_EQ(aim.current, 1);
    first.object().SetActive(false);  // its life ends: the list empties
    EXPECT_TRUE(aim.Empty());
    EXPECT_EQ(aim.current, 0);

    // Only one monster is left near the player when the same copy comes back.
    Monster(2)->SetActive(false);
    // The ring hands out the other four copies first, then this one again.
    for (int i = 0; i < 5; ++i) hub().pools->ActivateEffect(Effect::FireCrossBow, eng::Vec3(), eng::Vec3());
    ASSERT_TRUE(first.object().activeSelf());
    ASSERT_EQ(aim.targets.size(), 1u);
    Frame();
    ExpectNear(first.Forward(), Towards(at[1]));
}

TEST_F(CrossBowTest, WithAutoAimOffAMobilePlayerEndsTheTurretAfterItsFirstShot) {
    Load({}, true);
    ASSERT_TRUE(game::GameManager::gm);
    game::GameManager::gm->autoaim = false;
    CrossBowEffectScript& turret = PutOn();
    Frame();
    EXPECT_EQ(Arrows(), 1);
    EXPECT_FALSE(turret.object().activeSelf());
    EXPECT_EQ(turret.object().parent(), hub().assets->pools.get());
}

TEST(SlerpDirectionTest, TurnsByTheFractionOfTheAngle) {
    const eng::Vec3 up(0.0f, 1.0f, 0.0f), right(1.0f, 0.0f, 0.0f);
    const eng::Vec3 half = game::SlerpDirection(up, right, 0.5f);
    EXPECT_NEAR(half.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(half.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_EQ(game::SlerpDirection(up, right, 3.0f).x, 1.0f);  // the fraction is clamped to 1
    const eng::Vec3 back = game::SlerpDirection(up, eng::Vec3(0.0f, -1.0f, 0.0f), 0.5f);
    EXPECT_NEAR(std::fabs(back.x), 1.0f, 1e-5f);  // opposite directions turn in the plane
    EXPECT_NEAR(back.y, 0.0f, 1e-5f);
}

}  // namespace
