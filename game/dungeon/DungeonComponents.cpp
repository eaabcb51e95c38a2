#include "engine/core/Registry.h"
#include "game/core/CoreComponents.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/TimerManager.h"

namespace game {

void RegisterDungeonComponents(eng::Registry& registry) {
    registry.Register<LevelManager>("LevelManager");
    registry.Register<TimerManager>("TimerManager");
}

}  // namespace game
