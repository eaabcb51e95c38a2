#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/ui/RectWidget.h"
#include "engine/ui/UiText.h"
#include "game/core/GameMaster.h"
#include "game/core/PlayerSettings.h"
#include "game/items/AssetManager.h"
#include "game/items/Interactable.h"
#include "game/items/InventoryManager.h"
#include "game/items/PoolManager.h"
#include "game/items/Tags.h"
#include "game/score/StatsManager.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/HitShake.h"
#include "tests/flows/HomeRun.h"

namespace {

using Item = game::AssetManager::ItemIDs;

struct Motion {
    const char* name;
    bool reduced;  // the home screen's Motion switch tapped to "Reduced" before the run
};

// Pickups lying out in a run, reached from the home screen as a player reaches them: they sparkle while they
// lie there and stop when taken, and a coin picked up flies to the HUD's counter, which counts it when it
// lands and pops; with the home screen's Motion switch at "Reduced" the counter counts at once and nothing
// flies.
class PickupFeelTest : public ::testing::TestWithParam<Motion> {
  protected:
    void SetUp() override {
        run.OpenHome();
        if (HasFatalFailure()) return;
        if (GetParam().reduced) run.Tap("Canvas/Motion");
        ASSERT_EQ(game::HitShake::reduceMotion, GetParam().reduced);
        run.PlayFromHome();
        StepFor(0.5);
    }
    // The settings are the process's: the next test starts from the defaults.
    void TearDown() override { game::PlayerSettings::Apply(game::PlayerSettings{}); }

    game::GameMaster& hub() { return run.hub(); }
    void StepFor(double seconds) { run.StepFor(seconds); }
    // The coins lying in the room, nearest to the player first.
    std::vector<eng::SceneObject*> Coins() {
        std::vector<game::Interactable*> pickups;
        world.FindAll(pickups, false);
        std::vector<eng::SceneObject*> coins;
        for (game::Interactable* p : pickups)
            if (p->object().tag() == game::Tags::Coin) coins.push_back(&p->object());
        const eng::Vec3 at = hub().assets->player->position();
        std::sort(coins.begin(), coins.end(), [&](const eng::SceneObject* a, const eng::SceneObject* b) {
            return eng::Distance(a->position(), at) < eng::Distance(b->position(), at);
        });
        return coins;
    }
    static eng::ParticleRenderer* SparkleOf(const eng::SceneObject& pickup) {
        eng::ParticleRenderer* p = pickup.GetComponentInChildren<eng::ParticleRenderer>(true);
        EXPECT_NE(p, nullptr) << pickup.name() << " has no sparkle";
        return p;
    }
    const std::string& Counter() {
        return world.Find("Canvas/Coins/Count")->GetComponent<eng::UiText>()->text();
    }
    game::CoinFlight& Flight() { return *world.Find("Canvas/Coins")->GetComponent<game::CoinFlight>(); }
    const eng::SceneObject* Flyer() {
        for (int i = 0; i < game::CoinFlight::kFlyers; ++i)
            if (Flight().flyer(i)->activeInHierarchy()) return Flight().flyer(i);
        return nullptr;
    }
    eng::Vec2 IconCentre() {
        return world.Find("Canvas/Coins/Icon")->GetComponent<eng::RectWidget>()->screenRect().center();
    }

    HomeRun run;
    eng::World& world = run.world();
};

TEST_P(PickupFeelTest, PickupsSparkleUntilTaken) {
    if (HasFatalFailure()) return;
    const std::vector<eng::SceneObject*> coins = Coins();
    ASSERT_GE(coins.size(), 2u) << "the first room has coins lying out";
    // A rune dropped on the floor ahead of the player, as a monster drops its item.
    const eng::Vec3 at = hub().assets->player->position() + eng::Vec3{1.5f, 1.5f, 0.0f};
    game::PoolManager::Current()->ActivateItem(Item::FireRune, at, {0.0f, 1.0f, 0.0f});
    std::vector<game::Interactable*> pickups;
    world.FindAll(pickups, false);
    game::Interactable* rune = nullptr;
    for (game::Interactable* p : pickups)
        if (p->object().tag() != game::Tags::Coin && eng::Distance(p->object().position(), at) < 0.3f)
            rune = p;
    ASSERT_NE(rune, nullptr);

    // Over two seconds every one of them glints, a few glints at a time.
    std::vector<eng::SceneObject*> lying = coins;
    lying.push_back(&rune->object());
    std::vector<int> most(lying.size(), 0);
    for (int frame = 0; frame < 120; ++frame) {
        StepFor(1.0 / 60.0);
        for (size_t i = 0; i < lying.size(); ++i)
            most[i] = std::max(most[i], SparkleOf(*lying[i])->particleCount());
    }
    for (size_t i = 0; i < lying.size(); ++i) {
        EXPECT_GE(most[i], 1) << lying[i]->name();
        EXPECT_LE(most[i], 4) << lying[i]->name();
    }

    // Taken, they sparkle no more: the coin leaves play, the rune's item is hidden in its empty pickup.
    hub().assets->player->Teleport(coins[0]->position());
    StepFor(0.1);
    EXPECT_FALSE(coins[0]->activeInHierarchy());
    hub().assets->player->Teleport(at);
    StepFor(0.1);
    EXPECT_TRUE(hub().inventory->Full()) << "the rune is held";
    EXPECT_FALSE(SparkleOf(rune->object())->object().activeInHierarchy());
    EXPECT_TRUE(SparkleOf(*coins[1])->object().activeInHierarchy()) << "the other coin still lies there";
}

TEST_P(PickupFeelTest, ACoinFliesToTheCounterWhichCountsItWhenItLands) {
    if (HasFatalFailure()) return;
    const std::vector<eng::SceneObject*> coins = Coins();
    ASSERT_GE(coins.size(), 1u);
    ASSERT_EQ(Counter(), "0");
    hub().assets->player->Teleport(coins[0]->position());
    StepFor(1.0 / 60.0);
    for (int i = 0; i < 5 && hub().stats->Coins == 0; ++i)
        StepFor(1.0 / 60.0);
    ASSERT_EQ(hub().stats->Coins, 1) << "counted for the run the moment it is touched";
    if (GetParam().reduced) {
        EXPECT_EQ(Counter(), "1") << "counted on the HUD at once";
        EXPECT_EQ(Flyer(), nullptr);
        StepFor(0.2);
        EXPECT_EQ(world.Find("Canvas/Coins")->localScale().x, 1.0f) << "no pop";
        return;
    }
    // In the air it leaves from where the coin lay and closes on the counter frame by frame, which still
    // shows the count before it.
    const eng::SceneObject* flyer = Flyer();
    ASSERT_NE(flyer, nullptr);
    const auto place = [&] { return flyer->GetComponent<eng::RectWidget>()->screenRect().center(); };
    const eng::Vec2 from = hub().assets->mainCam->WorldToScreenPoint(coins[0]->position());
    EXPECT_LT(eng::Distance(place(), from), 40.0f);
    EXPECT_EQ(Counter(), "0");
    float left = eng::Distance(place(), IconCentre());
    int frames = 1;
    while (flyer->activeInHierarchy() && frames < 60) {
        StepFor(1.0 / 60.0);
        ++frames;
        if (!flyer->activeInHierarchy()) break;
        const float now = eng::Distance(place(), IconCentre());
        EXPECT_LT(now, left) << "frame " << frames;
        left = now;
        EXPECT_EQ(Counter(), "0") << "frame " << frames;
    }
    EXPECT_NEAR(frames / 60.0, Flight().fFlightTime, 2.0 / 60.0) << "a short flight";
    EXPECT_LT(left, 30.0f) << "it ends on the counter's icon";
    // Landed: the counter counts it and pops, then settles.
    EXPECT_EQ(Counter(), "1");
    StepFor(Flight().fPopTime / 2);
    EXPECT_GT(world.Find("Canvas/Coins")->localScale().x, 1.15f);
    StepFor(Flight().fPopTime);
    EXPECT_EQ(world.Find("Canvas/Coins")->localScale().x, 1.0f);
    EXPECT_EQ(Flight().pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(, PickupFeelTest,
                         ::testing::Values(Motion{"FullMotion", false}, Motion{"ReducedMotion", true}),
                         [](const ::testing::TestParamInfo<Motion>& p) { return std::string(p.param.name); });

}  // namespace
