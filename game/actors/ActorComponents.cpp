#include "engine/core/Registry.h"
#include "game/actors/CharacterMotor.h"
#include "game/actors/MonsterTargetManager.h"
#include "game/core/CoreComponents.h"

namespace game {

void RegisterActorComponents(eng::Registry& registry) {
    registry.Register<MonsterTargetManager>("MonsterTargetManager");
    registry.Register<CharacterMotor>("CharacterMotor");
}

}  // namespace game
