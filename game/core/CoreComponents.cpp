/*
 * Hands one registry in turn to the registration functions of the game manager, the game master
 * and the transitions.
 */
#include "game/core/CoreComponents.h"

#include "engine/core/Registry.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/core/TransitionManager.h"

namespace game {

void RegisterCoreComponents(eng::Registry& registry) {
    RegisterGameManager(registry);
    RegisterGameMaster(registry);
    RegisterTransitions(registry);
}

}  // namespace game
