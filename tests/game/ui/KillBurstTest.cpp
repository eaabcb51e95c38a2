/*
 * Kills three kinds of monster in turn at the same spot and follows each burst by counting
 * particles around the place of death. Counts are taken before the kill, one frame after it, while
 * the particles spread, and once they should be gone. Because the spot is shared, each burst has
 * to end before the next kind is tried.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/ParticleRenderer.h"
#include "game/actors/MonsterScript.h"
#include "game/items/PoolManager.h"
#include "tests/game/GameTestWorld.h"

namespace {

using Monster = game::AssetManager::MonsterIDs;

// A kill in the real game scene bursts into particles around the monster's place, whatever its size of
// puff, and the burst is gone with the puff.
class KillBurstTest : public GameTestWorld {
  protected:
    KillBurstTest() {
        LoadGameSceneWithoutSpawners();
        Frame();
    }
    // The particles of active bursts within `radius` of `at`.
    int BurstParticlesNear(eng::Vec3 at, float radius) {
        std::vector<eng::ParticleRenderer*> emitters;
        world.FindAll(emitters, false);
        int n = 0;
        for (const eng::ParticleRenderer* e : emitters) {
            if (e->object().name() != "Burst") continue;
            for (int i = 0; i < e->particleCount(); ++i) {
                // Only x and y are compared, so depth doesn't affect the distance; a particle
                // exactly on the radius counts.
                const eng::Vec2 p = e->particle(i).position;
                if ((p - eng::Vec2{at.x, at.y}).Length() <= radius) ++n;
            }
        }
        return n;
    }
};

TEST_F(KillBurstTest, AKilledMonsterBurstsIntoParticlesThatSpreadAndFade) {
    const Monster kinds[] = {Monster::Dummy, Monster::Bomber, Monster::Candle};
    for (const Monster kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        const eng::Vec3 at{2.0f, 3.0f, 0.0f};
        game::PoolManager::Current()->ActivateNPC(kind, at, {0.0f, 1.0f, 0.0f});
        std::vector<game::MonsterScript*> monsters;
        world.FindAll(monsters, false);
        ASSERT_FALSE(monsters.empty());
        // ActivateNPC's result isn't used here, so the new monster is found as the active one
        // nearest to the spot; the first in the list might be another.
        game::MonsterScript* monster = monsters.front();
        for (game::MonsterScript* m : monsters)
            if ((m->object().position() - at).Length() < (monster->object().position() - at).Length()) monster = m;
        // Read before Die, so that all later counts stay around the point of the kill, whatever
        // becomes of the monster's object.
        const eng::Vec3 place = monster->object().position();
        EXPECT_EQ(BurstParticlesNear(place, 3.0f), 0) << "no burst before the kill";
        monster->Die();
        Frame();
        const int near = BurstParticlesNear(place, 0.5f);
        EXPECT_GE(near, 8) << "a burst at the kill";
        RunFor(0.15f);
        EXPECT_LT(BurstParticlesNear(place, 0.2f), near) << "the particles fly apart";
        RunFor(1.0f);
        // The radius is much wider than before, so particles that flew far but still live would be
        // counted too.
        EXPECT_EQ(BurstParticlesNear(place, 5.0f), 0) << "gone with the puff";
    }
}

}  // namespace
