/*
 * Turns a contact with an explosion into a pooled effect and a switched-off object, choosing the
 * effect from the settings and the asset table.
 */
#include "game/items/BreakableObject.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/items/PoolManager.h"
#include "game/items/Tags.h"

namespace game {

void BreakableObject::OnTriggerBegin(eng::Collider& other) {
    if (breakable && other.object().tag() == Tags::Explosion) Die();
}

// Does not test the breakable flag, so a direct call breaks even an object that explosions leave
// alone.
void BreakableObject::Die() {
    const AssetManager::EffectIDs burst = elemental ? ElementalEffect() : AssetManager::EffectIDs::Bricks;
    if (PoolManager* pools = PoolManager::Current())
        pools->ActivateEffect(burst, object().position(), eng::Vec3(0.0f, 1.0f, 0.0f));
    object().SetActive(false);
}

AssetManager::EffectIDs BreakableObject::ElementalEffect() const {
    const AssetManager::Element* e = AssetManager::GetElement(element);
    return e ? e->wave : AssetManager::EffectIDs::FireWave;
}

}  // namespace game
