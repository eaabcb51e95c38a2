#include "game/Game.h"

#include "game/core/CoreComponents.h"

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
    return "Homescreen";
}

}  // namespace game
