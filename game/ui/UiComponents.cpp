#include "engine/core/Registry.h"
#include "game/core/CoreComponents.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TutManager.h"
#include "game/ui/UIManager.h"

namespace game {

void RegisterUiComponents(eng::Registry& registry) {
    registry.Register<UIManager>("UIManager");
    registry.Register<SoundManager>("SoundManager");
    registry.Register<TutManager>("TutManager");
}

}  // namespace game
