#include "game/ui/TutManager.h"

#include "game/core/GameMaster.h"
#include "game/core/Singleton.h"

namespace game {

eng::Ref<TutManager> TutManager::instance;

void TutManager::OnCreate() {
    ClaimInstance(instance, *this);
}

void TutManager::Init() {
    if (GameMaster::master) GameMaster::master->bTutorial = true;
}

}  // namespace game
