/*
 * Counts unpaused frame time up to the cooldown, then has the current PoolManager activate an NPC
 * near the spawner, of `type` or of a randomly drawn element.
 */
#include "game/actors/MonsterSpawn.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/core/GameMaster.h"
#include "game/items/PoolManager.h"

namespace game {

namespace {

constexpr eng::Vec3 kUp{0.0f, 1.0f, 0.0f};

}  // namespace

void MonsterSpawn::OnActivate() {
    timer = 0.0f;
}

void MonsterSpawn::OnFrame() {
    if (GameMaster::Paused()) return;
    UpdateTimer();
}

void MonsterSpawn::UpdateTimer() {
    if (timer >= fCoolDownTime) {
        Spawn();
    } else {
        timer += world().DeltaTime();
    }
}

void MonsterSpawn::Spawn() {
    // Reset ahead of the branch, so the elemental path and a missing PoolManager restart the
    // interval too.
    timer = 0.0f;
    if (elemental) {
        SpawnElementalDummy(eng::Random::Range(0, static_cast<int>(AssetManager::RuneIDs::nIDs)));
        return;
    }
    if (PoolManager* pools = PoolManager::Current()) pools->ActivateNPC(type, SpawnPoint(), kUp);
}

void MonsterSpawn::SpawnElementalDummy(int i) {
    const AssetManager::Element* element = AssetManager::GetElement(static_cast<AssetManager::RuneIDs>(i));
    // `element->dummy` is read next, so a number without an element must be replaced first.
    if (!element) element = AssetManager::GetElement(AssetManager::RuneIDs::Fire);
    if (PoolManager* pools = PoolManager::Current()) pools->ActivateNPC(element->dummy, SpawnPoint(), kUp);
}

eng::Vec3 MonsterSpawn::SpawnPoint() const {
    // `forward` is not normalised: (0, 2, 0) shifts the spawn by 0.5.
    return object().position() + forward / 4.0f;
}

}  // namespace game
