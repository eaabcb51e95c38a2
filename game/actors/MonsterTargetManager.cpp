/*
 * Switches the shared target between a given object and the catalogue's player.
 */
#include "game/actors/MonsterTargetManager.h"

#include "engine/core/SceneObject.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"

namespace game {

void MonsterTargetManager::SetTarget(eng::SceneObject* input) {
    if (input) target = input;
}

void MonsterTargetManager::TargetPlayer() {
    const GameMaster* hub = GameMaster::master.get();
    // Unlike SetTarget, this clears the target when the hub or catalogue is missing.
    target = hub && hub->assets ? hub->assets->player : nullptr;
}

}  // namespace game
