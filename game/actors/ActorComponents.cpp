/*
 * Binds the actor components to the names used in scene data and gives their settings defaults
 * and, where it matters, units. Each chain names a type, then ties setting names to members and
 * operation names to methods. Members that only track running state, such as MonsterScript::life
 * or AcidTrail::fTimer, are not listed and start from their initialisers in the class.
 */
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/AcidTrail.h"
#include "game/actors/CameraScript.h"
#include "game/actors/CharacterMotor.h"
#include "game/actors/MonsterController.h"
#include "game/actors/MonsterScript.h"
#include "game/actors/MonsterSpawn.h"
#include "game/actors/MonsterTargetManager.h"
#include "game/actors/MovingObjectController.h"
#include "game/actors/PatreonController.h"
#include "game/actors/PlayerController.h"
#include "game/core/CoreComponents.h"

namespace game {

void RegisterActorComponents(eng::Registry& registry) {
    registry.Register<MonsterTargetManager>("MonsterTargetManager")
        .Op("TargetPlayer", &MonsterTargetManager::TargetPlayer);
    // The default forward is the same "up" that a CharacterMotor has at angle 0.
    registry.Register<MonsterSpawn>("MonsterSpawn")
        .Field("type", &MonsterSpawn::type, AssetManager::MonsterIDs::Dummy)
        .Field("forward", &MonsterSpawn::forward, eng::Vec3(0.0f, 1.0f, 0.0f), eng::Unit::Units)
        .Field("fCoolDownTime", &MonsterSpawn::fCoolDownTime, 1.0f, eng::Unit::Seconds)
        .Field("elemental", &MonsterSpawn::elemental, false);
    registry.Register<PatreonController>("PatreonController")
        .Field("fMinDistanceToPlayer", &PatreonController::fMinDistanceToPlayer, 1.0f, eng::Unit::Units)
        .Field("fLifeTime", &PatreonController::fLifeTime, 20.0f, eng::Unit::Seconds);
    // With the default interval, a monster walking at the default 10 units per second leaves
    // effects about 5 units apart.
    registry.Register<AcidTrail>("AcidTrail")
        .Field("spawningEffects", &AcidTrail::spawningEffects, true)
        .Field("effect", &AcidTrail::effect, AssetManager::EffectIDs::Acid)
        .Field("fDistanceBetweenSpawns", &AcidTrail::fDistanceBetweenSpawns, 0.5f, eng::Unit::Seconds);
    // The unit of fAngularSpeed fits Turn(float): at 90, an input of 1 turns a quarter circle per
    // second. Turn(target) divides the same number by 180, so there 90 means closing the remaining
    // angle at a rate of one half per second.
    registry.Register<CharacterMotor>("CharacterMotor")
        .Field("fSpeed", &CharacterMotor::fSpeed, 10.0f, eng::Unit::UnitsPerSecond)
        .Field("fAngularSpeed", &CharacterMotor::fAngularSpeed, 90.0f, eng::Unit::DegreesPerSecond)
        .Field("mobile", &CharacterMotor::mobile, true);
    registry.Register<PlayerController>("PlayerController");
    using Effect = AssetManager::EffectIDs;
    using Item = AssetManager::ItemIDs;
    registry.Register<AttackPoint>("AttackPoint");
    // fMaxLife is checked because MonsterScript::GetHurt divides by it for the life bar, and
    // because a monster starting at zero life would end at its first hit, however small. For a
    // boss, fCoolDownTime also sets how long it stays perplexed after waking.
    registry.Register<MonsterScript>("MonsterScript")
        .Field("bBoss", &MonsterScript::bBoss, false)
        .Checked("fMaxLife", &MonsterScript::fMaxLife, 1.0f, eng::GreaterThanZero)
        .Field("fCoolDownTime", &MonsterScript::fCoolDownTime, 1.0f, eng::Unit::Seconds)
        .Field("bAttackOnDeath", &MonsterScript::bAttackOnDeath, false)
        .Field("fDyingTime", &MonsterScript::fDyingTime, 3.0f, eng::Unit::Seconds)
        .Field("attackEffect", &MonsterScript::attackEffect, Effect::FireBall)
        .Field("bEffectOnDeath", &MonsterScript::bEffectOnDeath, false)
        .Field("deathEffect", &MonsterScript::deathEffect, Effect::DustS)
        .Field("bDropItem", &MonsterScript::bDropItem, false)
        .Field("drop", &MonsterScript::drop, Item::Egg)
        .Op("Die", &MonsterScript::Die);
    registry.Register<MonsterController>("MonsterController")
        .Field("ren", &MonsterController::ren, eng::Ref<eng::SpriteRenderer>())
        .Field("fMinDistanceToPlayer", &MonsterController::fMinDistanceToPlayer, 1.0f, eng::Unit::Units)
        .Field("frozenMark", &MonsterController::frozenMark, eng::Ref<eng::SceneObject>())
        .Field("paralyzedMark", &MonsterController::paralyzedMark, eng::Ref<eng::SceneObject>());
    registry.Register<MovingObject>("MovingObject");
    registry.Register<MovingObjectController>("MovingObjectController")
        .Field("fChangingTime", &MovingObjectController::fChangingTime, 3.0f, eng::Unit::Seconds)
        .Field("fStartAngle", &MovingObjectController::fStartAngle, 0.0f, eng::Unit::Degrees)
        .Field("target", &MovingObjectController::target, eng::Ref<eng::SceneObject>())
        .Field("mode", &MovingObjectController::mode, MovingObjectController::Mode::Random)
        .Op("Die", &MovingObjectController::Die);
    // fSpeed multiplies the offset, hence a rate per second and not units per second: at 2 and a
    // 0.02 s step, the camera closes 4% of the gap in each step.
    registry.Register<CameraScript>("CameraScript")
        .Field("fSpeed", &CameraScript::fSpeed, 2.0f, eng::Unit::PerSecond)
        .Field("fComfortZone", &CameraScript::fComfortZone, 0.1f, eng::Unit::Units);
}

}  // namespace game
