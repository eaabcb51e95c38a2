/*
 * Switches an object on only when its flag allows, but off unconditionally.
 */
#include "game/dungeon/DungeonObjects.h"

#include "engine/core/SceneObject.h"

namespace game {

void DungeonObjects::Activate() {
    if (ActivateOnEnable) object().SetActive(true);
}

void DungeonObjects::Deactivate() {
    object().SetActive(false);
}

}  // namespace game
