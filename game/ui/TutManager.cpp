#include "game/ui/TutManager.h"

#include "engine/core/World.h"
#include "game/core/GameMaster.h"

namespace game {

eng::Ref<TutManager> TutManager::instance;

void TutManager::OnCreate() {
    if (!instance) {
        instance = this;
    } else if (instance != this) {
        world().Destroy(object());
    }
}

void TutManager::Init() {
    if (GameMaster::master) GameMaster::master->bTutorial = true;
}

}  // namespace game
