/*
 * Checks the hop that pickups are drawn with, once in the running game scene and once as a plain
 * function of time. The scene test releases pickups from their pools, finds the bob component on
 * each and samples the sprite's draw offset frame by frame, while the object's own position must
 * not change. The second test calls the lift calculation directly with chosen heights and periods.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/PickupBob.h"
#include "game/items/PoolManager.h"
#include "tests/game/GameTestWorld.h"

namespace {

using Item = game::AssetManager::ItemIDs;

// Pickups in the real game scene are drawn bigger, outlined and bouncing, while the objects and their
// colliders stay where and as big as they were.
class PickupBobTest : public GameTestWorld {
  protected:
    PickupBobTest() {
        LoadGameSceneWithoutSpawners();
        Frame();
    }
};

TEST_F(PickupBobTest, APickupBouncesAndIsDrawnBiggerAndOutlinedWhileItsObjectStaysPut) {
    const Item kinds[] = {Item::Key, Item::FireRune, Item::HourglassN, Item::Diamond};
    for (const Item kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        const eng::Vec3 at{1.5f, 2.5f, 0.0f};
        game::PoolManager::Current()->ActivateItem(kind, at, {0.0f, 1.0f, 0.0f});
        std::vector<game::PickupBob*> bobs;
        world.FindAll(bobs, false);
        game::PickupBob* bob = nullptr;
        // The release call's result is not used here, so the new pickup is recognised by lying
        // where it was placed.
        for (game::PickupBob* b : bobs)
            if ((b->object().position() - at).Length() < 1e-3f) bob = b;
        ASSERT_NE(bob, nullptr);
        eng::SpriteRenderer* sprite = bob->object().GetComponent<eng::SpriteRenderer>();
        // Some pickups may carry their sprite on a child instead of on the object with the bob.
        if (!sprite) sprite = bob->object().GetComponentInChildren<eng::SpriteRenderer>(true);
        ASSERT_NE(sprite, nullptr);
        EXPECT_FLOAT_EQ(sprite->drawScale(), 1.3f);
        EXPECT_GT(sprite->outline().a, 0.5f);
        // Both start outside the hop's range of 0 to 0.12, so the first sample replaces them.
        float low = 1.0f, high = -1.0f;
        for (int i = 0; i < 60; ++i) {
            Frame();
            low = std::min(low, sprite->drawOffset().y);
            high = std::max(high, sprite->drawOffset().y);
            EXPECT_EQ(sprite->drawOffset().x, 0.0f);
            EXPECT_LT((bob->object().position() - at).Length(), 1e-4f) << "the object stays put";
        }
        EXPECT_GE(low, 0.0f);
        EXPECT_LT(low, 0.03f) << "it touches down";
        EXPECT_GT(high, 0.09f) << "and hops";
        EXPECT_LE(high, 0.12f + 1e-4f);
        // The next kind is released at the same point and searched by position, so this one is put
        // away first.
        bob->object().SetActive(false);
    }
}

TEST(PickupBobLift, HopsFromTheFloorToItsHeightAndBackEachPeriod) {
    game::PickupBob bob;
    bob.fHeight = 0.1f;
    bob.fPeriod = 1.0f;
    // The row at a quarter period fixes the curve's shape: 0.1 × sin(45°) = 0.0707, where a
    // straight rise would give 0.05 and a parabola 0.075. The row at 1.5 shows the hop repeating,
    // again at full height.
    const struct {
        float t, lift;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.1f}, {0.25f, 0.0707f}, {1.0f, 0.0f}, {1.5f, 0.1f}};
    for (const auto& c : cases)
        EXPECT_NEAR(bob.Lift(c.t), c.lift, 1e-3f) << c.t;
    bob.fPeriod = 0.0f;
    EXPECT_EQ(bob.Lift(0.3f), 0.0f) << "no period, no hop";
}

}  // namespace
