/*
 * Adds up unpaused frame time and places a pooled effect whenever the interval has passed.
 */
#include "game/actors/AcidTrail.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/core/GameMaster.h"
#include "game/items/PoolManager.h"

namespace game {

void AcidTrail::OnFrame() {
    if (GameMaster::Paused() || !spawningEffects) return;
    UpdateTimer();
}

void AcidTrail::UpdateTimer() {
    fTimer += world().DeltaTime();
    if (fDistanceBetweenSpawns <= fTimer) {
        // Restarting first means that a missing pool manager skips this effect instead of retrying
        // next frame.
        fTimer = 0.0f;
        SpawnAcid();
    }
}

void AcidTrail::SpawnAcid() {
    if (PoolManager* pools = PoolManager::Current())
        pools->ActivateEffect(effect, object().position(), eng::Vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace game
