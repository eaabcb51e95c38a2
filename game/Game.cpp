#include "game/Game.h"

#include "game/core/CoreComponents.h"
#include "game/core/GameManager.h"

namespace game {

void RegisterAll(eng::Registry& registry) {
    RegisterCoreComponents(registry);
    RegisterDungeonComponents(registry);
    RegisterActorComponents(registry);
    RegisterItemComponents(registry);
    RegisterScoreComponents(registry);
    RegisterInputComponents(registry);
    RegisterUiComponents(registry);
}

const char* FirstScene() {
    return GameManager::SceneName(GameManager::Home);
}

}  // namespace game
