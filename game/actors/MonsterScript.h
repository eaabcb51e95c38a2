#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/items/AssetManager.h"

namespace eng {
class Animator;
class SceneObject;
}  // namespace eng

namespace game {

class LifeBarScript;

// Marks the child of a monster where its attack effects start. No settings and no behaviour.
class AttackPoint final : public eng::Component {};

// Everything about a monster that is not steering: its life and life bar, whether it is awake, the cooldown
// between attacks, the attack (an effect from the pools), the dying countdown of monsters whose attack is
// their own death, and its end (a kill counted, an item dropped, a death effect, the object deactivated,
// which hands a pooled monster back to its pool). A controller beside it (MonsterController, or the
// companion's) decides when to attack and how much a contact hurts; this component keeps the state and
// carries the results out.
//
// States: a boss sleeps (not awake) from each activation until a contact wakes it; it is then perplexed for
// one cooldown, neither walking nor attacking, and only then hunts and switches its acid trail on. Every
// other monster starts each activation awake with its cooldown running, so it never attacks sooner than
// fCoolDownTime after it appears. Timers count frame time and stand still while the game is paused.
//
// Settings (defaults and units in the settings table, ActorComponents.cpp): "bBoss", "fMaxLife",
// "fCoolDownTime", "bAttackOnDeath", "fDyingTime", "attackEffect", "bEffectOnDeath", "deathEffect",
// "bDropItem", "drop".
class MonsterScript : public eng::Component {
  public:
    bool bBoss{};
    float fMaxLife{};
    float fCoolDownTime{};
    bool bAttackOnDeath{};
    float fDyingTime{};
    AssetManager::EffectIDs attackEffect{};
    bool bEffectOnDeath{};
    AssetManager::EffectIDs deathEffect{};
    bool bDropItem{};
    AssetManager::ItemIDs drop{};

    // Found at the first-activation set-up among the children: where attacks start, the acid trail that a
    // boss switches on once it hunts, the life bar. Each may be absent.
    eng::Ref<eng::SceneObject> AttackingPoint;
    eng::Ref<eng::SceneObject> AcidTrail;
    eng::Vec3 startPos;  // position relative to the parent at the first set-up; restored at each activation
    eng::Ref<LifeBarScript> lifebar;

    // Single precision on purpose: repeated small hits leave the remainders the tuning was made with.
    float life = 0.0f;
    float coolTimer = 0.0f;
    float deathTimer = 0.0f;
    bool dying = false;
    bool coolDown = false;
    bool bAttack = false;  // the animator's "attack"; changed only when an attack is tried
    bool awake = false;
    bool perplex = false;
    bool activated = false;

    // Tries an attack along `forward` (the controller calls it each frame while the target is in reach):
    // nothing while asleep; an attack-on-death monster starts dying; any other attacks only when its cooldown
    // is over, which starts the next one. bAttack ends true exactly when an attack started (or dying runs).
    void Attack(eng::Vec3 forward);
    // The attack effect from the attacking point along `forward`; nothing without an attacking point.
    void StartAttack(eng::Vec3 forward);
    // The same, upward (the attack an attack-on-death monster fires as it ends).
    void StartAttack();
    void StartDying();
    void StartCoolDown();
    // Counts the cooldown down by the frame time; its end also ends a boss's perplexed period.
    void UpdateCoolTimer();
    // Counts the dying time down by the frame time; its end is the monster's end.
    void UpdateDeathTimer();
    // `n` life less, shown on the life bar as life / fMaxLife; at zero or below the monster ends. A monster
    // that lives on flashes through its animator's "Hurt" state, when it has one.
    void GetHurt(float n);
    // The end of the monster, in this order: a kill counted (with its sound), the drop, the death effect
    // (and, for an attack-on-death monster, its attack), the object deactivated. A monster that is not in
    // play (already ended, or in a switched-off room) is left alone, so that one monster never counts two
    // kills.
    void Deactivate();
    void Die() { Deactivate(); }
    // The drop at the monster's position, facing up, when bDropItem.
    void DropItem();
    // The death effect at the monster's position when bEffectOnDeath; then the attack of an attack-on-death
    // monster.
    void DeathEffect();
    // A sleeping boss wakes, perplexed until its cooldown ends. Awake monsters are left as they are.
    void WakeUp();
    // The end of the perplexed period: the acid trail, if any, switches on.
    void ClearOut();
    [[nodiscard]] bool GetAttack() const { return bAttack; }
    [[nodiscard]] bool Boss() const { return bBoss; }
    [[nodiscard]] bool IsAwake() const { return awake; }

  protected:
    // Each activation, the first included: back to the recorded place (after the first set-up), a full life
    // bar, fresh timers and flags; a boss falls asleep with its acid trail off.
    void OnActivate() override;
    // Once, before the first frame: records the place and finds the children it works with.
    void OnSetUp() override;
    // Each frame unless paused or asleep: the dying countdown (attack-on-death monsters) or the cooldown.
    void OnFrame() override;

  private:
    void ResetState();
    void SetAsleepOrAwake();

    eng::Ref<eng::Animator> anim_;
};

}  // namespace game
