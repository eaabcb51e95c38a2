#include "engine/core/Registry.h"
#include "game/core/CoreComponents.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/TimerManager.h"

namespace game {

void RegisterDungeonComponents(eng::Registry& registry) {
    registry.Register<LevelManager>("LevelManager");
    registry.Register<TimerManager>("TimerManager")
        .Field("fAddedTime", &TimerManager::fAddedTime, 11.0f)
        .Field("fCriticalThreshold", &TimerManager::fCriticalThreshold, 3.0f)
        .Field("fHighlightTime", &TimerManager::fHighlightTime, 1.0f);
}

}  // namespace game
