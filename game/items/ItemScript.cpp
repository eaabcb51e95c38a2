#include "game/items/ItemScript.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "game/actors/MonsterTargetManager.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/TimerManager.h"
#include "game/items/PoolManager.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
constexpr eng::Vec3 kUp{0.0f, 1.0f, 0.0f};
}  // namespace

void ItemScript::Effect(eng::Vec3 /*position*/, eng::Vec3 /*forward*/) {}

void ItemScript::Use() {
    Effect(object().position(), kUp);
    used = true;
}

void ItemScript::Use(eng::Vec3 position, eng::Vec3 forward) {
    Effect(position, forward);
    used = true;
}

void ItemScript::Effect() {
    Effect(object().position(), eng::Vec3());
}

void ItemScript::SetActive(bool input) {
    object().SetActive(input);
}

void ItemScript::SetIcon(bool input) const {
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->ui) hub->ui->SetIcon(id, input);
}

void BaitItem::Effect(eng::Vec3 position, eng::Vec3 /*forward*/) {
    PoolManager* pools = PoolManager::Current();
    if (!pools) return;
    // The target is the copy the pool hands out next; when that copy is still out from an earlier bait the
    // monsters turn to it and the activation below places nothing.
    if (MonsterTargetManager* targeter = GameMaster::master->targeter)
        targeter->SetTarget(pools->GetTransformFromPool(EffectIDs::Bait));
    pools->ActivateEffect(EffectIDs::Bait, position, kUp);
}

void BombItem::Effect(eng::Vec3 position, eng::Vec3 /*forward*/) {
    if (PoolManager* pools = PoolManager::Current()) pools->ActivateEffect(EffectIDs::Bomb, position, kUp);
}

AssetManager::EffectIDs CrossBowScript::GetEffect() const {
    const int i = static_cast<int>(id);
    if (i >= static_cast<int>(ItemIDs::FireCrossBow) && i <= static_cast<int>(ItemIDs::PsyCrossBow))
        return static_cast<EffectIDs>(i + 4);
    return EffectIDs::LifeArrow;
}

void CrossBowScript::Effect(eng::Vec3 /*position*/, eng::Vec3 /*forward*/) {
    // The pools seat a turret on the player and ignore where it is asked for.
    if (PoolManager* pools = PoolManager::Current())
        pools->ActivateEffect(GetEffect(), eng::Vec3(), eng::Vec3());
}

void EggItem::Effect(eng::Vec3 position, eng::Vec3 forward) {
    PoolManager* pools = PoolManager::Current();
    if (!pools) return;
    pools->ActivateEffect(EffectIDs::DustL, position, forward);
    if (eng::Random::Range(0, 100) < chance) {
        pools->ActivateRandomRune(position, forward);
    } else {
        // Every monster kind is equally likely; the two kinds without a pool hatch nothing.
        const int kinds = static_cast<int>(AssetManager::MonsterIDs::nIDs);
        pools->ActivateNPC(static_cast<AssetManager::MonsterIDs>(eng::Random::Range(0, kinds)), position,
                           forward);
    }
}

void HourglassScript::Effect(eng::Vec3 position, eng::Vec3 forward) {
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->timer) hub->timer->AddTime(fTimeBonus);
    if (PoolManager* pools = PoolManager::Current())
        pools->ActivateEffect(EffectIDs::Hourglass, position + forward, kUp);
}

AssetManager::EffectIDs RuneScript::GetEffect() const {
    const int i = static_cast<int>(id);
    if (i >= static_cast<int>(ItemIDs::FireRune) && i <= static_cast<int>(ItemIDs::PsyRune))
        return static_cast<EffectIDs>(i + 4);
    return EffectIDs::LifeWave;
}

void RuneScript::Effect(eng::Vec3 position, eng::Vec3 /*forward*/) {
    if (PoolManager* pools = PoolManager::Current()) pools->ActivateEffect(GetEffect(), position, kUp);
}

}  // namespace game
