/*
 * Keeps a monster's life, sleep state and timers, and carries out its attacks and its end through
 * the pools. Activation resets all of that state, so a reused monster starts afresh. OnFrame runs
 * one of two countdowns, chosen by bAttackOnDeath: one permits the next attack, the other ends the
 * monster. A lethal hit, a finished dying countdown and the Die operation all lead to Deactivate,
 * where the kill is counted.
 */
#include "game/actors/MonsterScript.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "game/actors/AcidTrail.h"
#include "game/core/GameMaster.h"
#include "game/items/PoolManager.h"
#include "game/score/StatsManager.h"
#include "game/ui/LifeBarScript.h"
#include "game/ui/SoundManager.h"

namespace game {

namespace {

const eng::Vec3 kUp{0.0f, 1.0f, 0.0f};

}  // namespace

void MonsterScript::OnActivate() {
    eng::SceneObject& o = object();
    // On the first activation startPos is not recorded yet, and teleporting would put the monster
    // on its parent's origin.
    if (activated) {
        const eng::Vec3 parentPos = o.parent() ? o.parent()->position() : eng::Vec3();
        o.Teleport(parentPos + startPos);
    }
    if (LifeBarScript* bar = lifebar.get()) bar->UpdateBar(1.0f);
    life = fMaxLife;
    ResetState();
    SetAsleepOrAwake();
}

void MonsterScript::OnSetUp() {
    eng::SceneObject& o = object();
    activated = true;
    startPos = o.localPosition();
    for (eng::SceneObject* child : o.children()) {
        // The first match in child order is kept; later children are not searched for it again.
        if (!lifebar) lifebar = child->GetComponentInChildren<LifeBarScript>(true);
        if (!AttackingPoint) {
            if (AttackPoint* point = child->GetComponentInChildren<AttackPoint>(true))
                AttackingPoint = &point->object();
        }
        if (!AcidTrail) {
            // The game:: prefix is needed because the member AcidTrail hides the type of the same
            // name inside this class.
            if (game::AcidTrail* trail = child->GetComponentInChildren<game::AcidTrail>(true))
                AcidTrail = &trail->object();
        }
    }
    anim_ = o.GetComponent<eng::Animator>();
    ResetState();
    // Repeated although OnActivate has run before: the trail was not known then, and a boss's
    // trail would stay on.
    SetAsleepOrAwake();
}

void MonsterScript::ResetState() {
    bAttack = false;
    dying = false;
    coolDown = true;
    coolTimer = fCoolDownTime;
    deathTimer = fDyingTime;
    perplex = false;
}

void MonsterScript::SetAsleepOrAwake() {
    if (bBoss) {
        awake = false;
        if (eng::SceneObject* trail = AcidTrail.get()) trail->SetActive(false);
    } else {
        awake = true;
    }
}

void MonsterScript::OnFrame() {
    if (GameMaster::Paused() || !awake) return;
    if (bAttackOnDeath)
        UpdateDeathTimer();
    else
        UpdateCoolTimer();
}

void MonsterScript::Attack(eng::Vec3 forward) {
    if (!awake) return;
    bAttack = !coolDown;
    // Such a monster never counts its cooldown, so coolDown stays true and StartDying has to set
    // bAttack itself.
    if (bAttackOnDeath) {
        StartDying();
        return;
    }
    if (coolDown) return;
    // The cooldown starts even if StartAttack then finds no attacking point or no pools.
    StartCoolDown();
    StartAttack(forward);
}

void MonsterScript::StartAttack(eng::Vec3 forward) {
    const eng::SceneObject* point = AttackingPoint.get();
    if (!point) return;
    if (PoolManager* pools = PoolManager::Current())
        pools->ActivateEffect(attackEffect, point->position(), forward);
}

void MonsterScript::StartAttack() {
    StartAttack(kUp);
}

// Leaves deathTimer alone, so repeated calls while the target is in reach do not prolong the
// countdown, and it runs on if the target gets away.
void MonsterScript::StartDying() {
    bAttack = true;
    dying = true;
}

void MonsterScript::StartCoolDown() {
    coolDown = true;
    coolTimer = fCoolDownTime;
}

void MonsterScript::UpdateCoolTimer() {
    if (!coolDown) return;
    coolTimer -= world().DeltaTime();
    if (coolTimer <= 0.0f) {
        if (perplex) ClearOut();
        coolDown = false;
    }
}

void MonsterScript::UpdateDeathTimer() {
    if (!dying) return;
    deathTimer -= world().DeltaTime();
    if (deathTimer <= 0.0f) Deactivate();
}

void MonsterScript::GetHurt(float n) {
    life -= n;
    if (LifeBarScript* bar = lifebar.get()) bar->UpdateBar(life / fMaxLife);
    if (life <= 0.0f) {
        Deactivate();
        // Leaving here keeps "Hurt" from being played on a monster that has just ended.
        return;
    }
    eng::Animator* a = anim_.get();
    if (a && a->HasState("Hurt")) a->Play("Hurt");
}

void MonsterScript::Deactivate() {
    if (!object().activeInHierarchy()) return;
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->stats) hub->stats->AddKill(1);
    if (hub && hub->sound) hub->sound->PlaySound(SoundManager::MonsterDeath);
    DropItem();
    DeathEffect();
    object().SetActive(false);
}

void MonsterScript::DropItem() {
    if (!bDropItem) return;
    if (PoolManager* pools = PoolManager::Current()) pools->ActivateItem(drop, object().position(), kUp);
}

void MonsterScript::DeathEffect() {
    if (bEffectOnDeath) {
        if (PoolManager* pools = PoolManager::Current())
            pools->ActivateEffect(deathEffect, object().position(), eng::Vec3());
    }
    // Reached from every kind of ending, so a monster killed by a hit fires its attack too,
    // without waiting for the dying countdown.
    if (bAttackOnDeath) StartAttack();
}

void MonsterScript::WakeUp() {
    if (awake) return;
    awake = true;
    // The cooldown needs no restart: OnFrame skips sleeping monsters, so coolTimer still holds the
    // full fCoolDownTime from the last reset, and the perplexed period lasts exactly that long.
    perplex = true;
}

void MonsterScript::ClearOut() {
    perplex = false;
    // Only a woken boss gets here, since perplex is set only on a sleeper; the trails of ordinary
    // monsters are never switched by this class.
    if (eng::SceneObject* trail = AcidTrail.get()) trail->SetActive(true);
}

}  // namespace game
