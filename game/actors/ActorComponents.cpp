#include "engine/core/Registry.h"
#include "game/actors/AcidTrail.h"
#include "game/actors/CameraScript.h"
#include "game/actors/CharacterMotor.h"
#include "game/actors/MonsterSpawn.h"
#include "game/actors/MonsterTargetManager.h"
#include "game/actors/PlayerController.h"
#include "game/core/CoreComponents.h"

namespace game {

void RegisterActorComponents(eng::Registry& registry) {
    registry.Register<MonsterTargetManager>("MonsterTargetManager")
        .Op("TargetPlayer", &MonsterTargetManager::TargetPlayer);
    registry.Register<MonsterSpawn>("MonsterSpawn")
        .Field("type", &MonsterSpawn::type, AssetManager::MonsterIDs::Dummy)
        .Field("forward", &MonsterSpawn::forward, eng::Vec3(0.0f, 1.0f, 0.0f), eng::Unit::Units)
        .Field("fCoolDownTime", &MonsterSpawn::fCoolDownTime, 1.0f, eng::Unit::Seconds)
        .Field("elemental", &MonsterSpawn::elemental, false);
    registry.Register<AcidTrail>("AcidTrail")
        .Field("spawningEffects", &AcidTrail::spawningEffects, true)
        .Field("effect", &AcidTrail::effect, AssetManager::EffectIDs::Acid)
        .Field("fDistanceBetweenSpawns", &AcidTrail::fDistanceBetweenSpawns, 0.5f, eng::Unit::Seconds);
    registry.Register<CharacterMotor>("CharacterMotor")
        .Field("fSpeed", &CharacterMotor::fSpeed, 10.0f, eng::Unit::UnitsPerSecond)
        .Field("fAngularSpeed", &CharacterMotor::fAngularSpeed, 90.0f, eng::Unit::DegreesPerSecond)
        .Field("mobile", &CharacterMotor::mobile, true);
    registry.Register<PlayerController>("PlayerController");
    registry.Register<CameraScript>("CameraScript")
        .Field("fSpeed", &CameraScript::fSpeed, 2.0f, eng::Unit::PerSecond)
        .Field("fComfortZone", &CameraScript::fComfortZone, 0.1f, eng::Unit::Units);
}

}  // namespace game
