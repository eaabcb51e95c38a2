#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ads/TestAdService.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Renderer.h"
#include "game/actors/MonsterScript.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/TimerManager.h"
#include "game/items/AssetManager.h"
#include "game/items/Interactable.h"
#include "game/items/Pool.h"
#include "game/items/PoolManager.h"
#include "game/items/Tags.h"
#include "game/score/StatsManager.h"
#include "game/ui/GoalArrow.h"
#include "game/ui/HealthbarScript.h"
#include "tests/flows/HomeRun.h"

namespace {

using Effect = game::AssetManager::EffectIDs;
using Monster = game::AssetManager::MonsterIDs;

struct Screen {
    const char* name;
    int width, height;
};

// The moments of a run that must read on a phone, written to <build>/shots/feel-<screen>-<moment>.png on a
// portrait phone, a tall phone and a window on its side, for a look: the countdown at three moments of a
// second in the red, a wave on its way to a monster and the kill it makes, crossbow bolts and a blast, a
// hit on the player, a coin flying to the counter, the edge arrow towards an exit out of view, the game-over
// screen. Each is reached from the home screen as a player reaches it, and each shot checks that what it
// shows is there.
class FeelShotsTest : public ::testing::TestWithParam<Screen> {
  protected:
    void SetUp() override {
        run.OpenHome();
        if (HasFatalFailure()) return;
        run.PlayFromHome();
        StepFor(1.0);
    }

    game::GameMaster& hub() { return run.hub(); }
    eng::SceneObject& player() { return *hub().assets->player; }
    void StepFor(double seconds) { run.StepFor(seconds); }
    // The screen pixel (y up, as the input counts) of a world point.
    eng::Vec2 OnScreen(eng::Vec3 p) { return hub().assets->mainCam->WorldToScreenPoint(p); }
    bool InView(eng::Vec3 p) {
        const eng::Vec2 s = OnScreen(p);
        const eng::Vec2 size = world.input().screenSize();
        return s.x >= 0 && s.y >= 0 && s.x < size.x && s.y < size.y;
    }
    // The copies of an effect in play and on the screen.
    int InViewOf(Effect kind) {
        const game::Pool& pool = *hub().pools->PoolOf(kind);
        int n = 0;
        for (int i = 0; i < pool.size(); ++i)
            n += pool.copy(i)->activeSelf() && InView(pool.copy(i)->position()) ? 1 : 0;
        return n;
    }
    void Shot(const std::string& moment) {
        host.renderer()->Render(world);
        const std::string folder = std::string(RUNEDASH_BUILD_DIR) + "/shots";
        std::filesystem::create_directories(folder);
        std::string error;
        const std::string path = folder + "/feel-" + GetParam().name + "-" + moment + ".png";
        EXPECT_TRUE(eng::WritePng(host.renderer()->ReadPixels(), path, &error)) << error;
    }
    // The monster of `kind` that the pool put nearest to `at`.
    game::MonsterScript* Summon(Monster kind, eng::Vec3 at) {
        game::PoolManager::Current()->ActivateNPC(kind, at, {0.0f, -1.0f, 0.0f});
        std::vector<game::MonsterScript*> monsters;
        world.FindAll(monsters, false);
        game::MonsterScript* nearest = nullptr;
        for (game::MonsterScript* m : monsters)
            if (!nearest ||
                eng::Distance(m->object().position(), at) < eng::Distance(nearest->object().position(), at))
                nearest = m;
        return nearest;
    }
    int BurstParticles() {
        std::vector<eng::ParticleRenderer*> emitters;
        world.FindAll(emitters, false);
        int n = 0;
        for (const eng::ParticleRenderer* e : emitters)
            if (e->object().name() == "Burst") n += e->particleCount();
        return n;
    }

    HomeRun run{GetParam().width, GetParam().height};
    eng::Host& host = run.host();
    eng::World& world = run.world();
};

TEST_P(FeelShotsTest, TheMomentsThatMustReadOnAPhone) {
    if (HasFatalFailure()) return;
    const eng::Vec3 start = player().position();

    // Two fire waves from the player, one after the other, at a monster two and a half units ahead: the first
    // hurts it, the second kills it.
    game::MonsterScript* dummy = Summon(Monster::Dummy, start + eng::Vec3{0.0f, 2.6f, 0.0f});
    ASSERT_NE(dummy, nullptr);
    StepFor(0.1);
    game::PoolManager::Current()->ActivateEffect(Effect::FireWave, player().position(), {0.0f, 1.0f, 0.0f});
    StepFor(0.2);
    game::PoolManager::Current()->ActivateEffect(Effect::FireWave, player().position(), {0.0f, 1.0f, 0.0f});
    StepFor(0.15);
    EXPECT_EQ(InViewOf(Effect::FireWave), 2) << "both waves in flight, on the screen";
    Shot("wave");
    for (int i = 0; i < 90 && BurstParticles() == 0; ++i)
        StepFor(1.0 / 60.0);
    StepFor(0.08);
    EXPECT_FALSE(dummy->object().activeSelf()) << "the second wave killed the dummy";
    EXPECT_GT(BurstParticles(), 0) << "the kill bursts";
    Shot("kill");

    // A crossbow's bolts of every element, and a bomb's blast well clear of the player.
    const eng::Vec3 at = player().position();
    const Effect kinds[] = {Effect::FireArrow, Effect::WaterArrow, Effect::LifeArrow, Effect::EnergyArrow,
                            Effect::PsyArrow};
    for (int i = 0; i < 5; ++i) {
        const float x = -1.6f + 0.8f * static_cast<float>(i);
        game::PoolManager::Current()->ActivateEffect(kinds[i], at + eng::Vec3{x, 1.0f, 0.0f},
                                                     {0.3f * x, 1.0f, 0.0f});
    }
    game::PoolManager::Current()->ActivateEffect(Effect::Explosion, at + eng::Vec3{2.2f, 3.6f, 0.0f}, {});
    StepFor(0.12);
    int bolts = 0;
    for (const Effect bolt : kinds)
        bolts += InViewOf(bolt);
    EXPECT_EQ(bolts, 5);
    EXPECT_EQ(InViewOf(Effect::Explosion), 1);
    Shot("bolts-and-blast");

    // A hit on the player by a monster's fireball: the flash, the shake and the heart that breaks. The room's
    // own monsters leave first, so that the rest is not a fight.
    std::vector<game::MonsterScript*> monsters;
    world.FindAll(monsters, false);
    for (game::MonsterScript* m : monsters)
        m->object().SetActive(false);
    StepFor(1.0);
    ASSERT_EQ(hub().stats->iHealth, 3);
    game::PoolManager::Current()->ActivateEffect(
        Effect::FireBall, player().position() + eng::Vec3{1.5f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f});
    for (int i = 0; i < 60 && hub().stats->iHealth == 3; ++i)
        StepFor(1.0 / 60.0);
    StepFor(0.1);
    EXPECT_EQ(hub().stats->iHealth, 2);
    Shot("hit");
    StepFor(1.0);

    // A coin picked up, on its way to the counter.
    std::vector<game::Interactable*> pickups;
    world.FindAll(pickups, false);
    const eng::SceneObject* coin = nullptr;
    for (const game::Interactable* p : pickups)
        if (p->object().tag() == game::Tags::Coin &&
            (!coin || eng::Distance(p->object().position(), start) < eng::Distance(coin->position(), start)))
            coin = &p->object();
    ASSERT_NE(coin, nullptr);
    player().Teleport(coin->position());
    StepFor(0.2);
    EXPECT_EQ(hub().stats->Coins, 1);
    Shot("coin-flight");
    StepFor(0.5);

    // The edge arrow, with the player taken far below the exit.
    std::vector<game::GoalArrow*> arrows;
    world.FindAll(arrows, true);
    ASSERT_EQ(arrows.size(), 1u);
    game::GoalArrow& arrow = *arrows.front();
    const eng::SceneObject* goal = arrow.Goal();
    ASSERT_NE(goal, nullptr);
    player().Teleport(goal->position() + eng::Vec3{0.0f, -14.0f, 0.0f});
    StepFor(0.6);
    EXPECT_FALSE(InView(goal->position()));
    EXPECT_TRUE(arrow.showing());
    Shot("exit-arrow");
    player().Teleport(start);

    // The countdown in the red, early, half-way and late in its second.
    const game::TimerManager& timer = *hub().timer;
    const auto until = [&](float left) {
        for (int i = 0; i < 60 * 30 && timer.GetTimer() > left; ++i)
            StepFor(1.0 / 60.0);
        EXPECT_LE(timer.GetTimer(), left);
    };
    until(3.95f);
    Shot("countdown-early");
    until(3.5f);
    Shot("countdown-middle");
    until(3.1f);
    Shot("countdown-late");

    // Out of time: the game-over screen with its lines.
    host.ads().SetMode("rewardedVideo", eng::TestAdService::Mode::NotReady);
    for (int i = 0; i < 60 * 5 && !hub().over(); ++i)
        StepFor(1.0 / 60.0);
    ASSERT_TRUE(hub().over());
    StepFor(0.5);
    EXPECT_TRUE(world.Find("Screens/GameOverScreen")->activeInHierarchy());
    Shot("game-over");
}

INSTANTIATE_TEST_SUITE_P(, FeelShotsTest,
                         ::testing::Values(Screen{"540x960", 540, 960}, Screen{"1170x2532", 1170, 2532},
                                           Screen{"landscape", 1600, 900}),
                         [](const ::testing::TestParamInfo<Screen>& p) {
                             std::string n = p.param.name;
                             return n == "540x960"     ? std::string("Phone")
                                    : n == "1170x2532" ? "TallPhone"
                                                       : "Landscape";
                         });

}  // namespace
