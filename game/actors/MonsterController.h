#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/items/AssetManager.h"

namespace eng {
class Animator;
class SceneObject;
class SpriteRenderer;
}  // namespace eng

namespace game {

class CharacterMotor;
class MonsterScript;

// The brain of every ordinary monster and boss. Each frame it measures the distance to the monsters' shared
// target, turns toward it (proportionally, through the motor), decides whether to walk, feeds the animator
// and, within reach and not frozen, tries an attack along its heading; each physics step it walks. Nothing of
// that runs while the game is paused; contacts are handled even then.
//
// Elemental contacts hurt by fixed amounts, freeze or paralyse (conditions kept by the motor, shown by the
// sprite's colour and by a marker above the monster, so that they read without telling colours apart), and
// turn an ordinary monster into a ghost or an egg; bosses are hurt instead of transformed. A sleeping boss
// wakes at its first contact of any kind.
//
// Animator parameters, every frame: "angle" (the motor's heading), "vert" (1 while walking), "attack"
// (MonsterScript::GetAttack) and, for bosses only, "awake".
//
// Settings (defaults and units in the settings table, ActorComponents.cpp): "ren" (the sprite that shows the
// conditions; empty: the first sprite renderer on the monster or its children), "fMinDistanceToPlayer"
// (reach), "frozenMark" and "paralyzedMark" (children shown while the condition holds; optional).
class MonsterController : public eng::Component {
  public:
    // The colours that show the conditions. Paralysis shows over freezing.
    static constexpr eng::Color kParalyzedColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    static constexpr eng::Color kFrozenColor{0.0f, 0.0f, 1.0f, 1.0f};
    // What each hurting contact costs; "Magic" and "Life" cost a boss kBossHit instead of transforming it.
    static constexpr float kExplosionHit = 3.0f;
    static constexpr float kPlayerAttackHit = 1.0f;
    static constexpr float kHeatHit = 0.75f;
    static constexpr float kColdHit = 0.05f;
    static constexpr float kEnergyHit = 0.2f;
    static constexpr float kBossHit = 1.0f;

    eng::Ref<CharacterMotor> mot;
    eng::Ref<eng::Animator> anim;
    eng::Ref<MonsterScript> ms;
    eng::Color col{0.0f, 0.0f, 0.0f, 0.0f};  // the sprite's own colour, restored when no condition holds
    eng::Ref<eng::SpriteRenderer> ren;
    float fMinDistanceToPlayer{};
    float fDistanceToPlayer = 0.0f;
    float fVert = 0.0f;
    eng::Ref<eng::SceneObject> frozenMark;
    eng::Ref<eng::SceneObject> paralyzedMark;

    // Distance in all three axes to the target of the hub's MonsterTargetManager; 0 without a target.
    void CalcDistanceToPlayer();
    // 1 to walk: farther than reach, able to move (not frozen, paralysed or immobile) and not perplexed.
    void UpdateVert();
    // Turns the motor toward the target.
    void UpdateMovement();
    void UpdateAnimator();
    // Walks along the heading at fVert, unless dying.
    void UpdateFixedMovement();
    // The sprite's colour and the condition markers, from the motor's conditions.
    void UpdateColor();
    // Replaces this monster by one of kind `id` from the pools at its position, facing up; the monster ends
    // (a kill, its drop and death effect) whether or not the pool had one free.
    void SwapMonster(AssetManager::MonsterIDs id);
    // The same with an item of kind `id`.
    void SwapItem(AssetManager::ItemIDs id);
    [[nodiscard]] bool RightDistanceToPlayer() const { return fDistanceToPlayer > fMinDistanceToPlayer; }
    // The contact table for the other side's tag: a sleeping boss wakes first, then the first matching row
    // decides the damage and the condition (Explosion, PlayerAttack, Heat, Cold, Magic, Life, Energy).
    void OnContact(std::string_view tag);

  protected:
    // Once, before the first frame: the motor, animator, life cycle and sprite (with its own colour).
    void OnSetUp() override;
    // Each activation after the set-up: conditions cleared, heading down, own colour back. The very first
    // activation comes before the set-up and leaves the motor's own heading (up).
    void OnActivate() override;
    // Each frame unless paused: distance, walk flag, turn (awake only), animator, attack within reach.
    void OnFrame() override;
    // Each physics step unless paused: walks while awake and not perplexed.
    void OnPhysicsStep() override;
    // Every trigger contact that begins, paused or not: the contact table.
    void OnTriggerBegin(eng::Collider& other) override;
    // Any collision that begins wakes a sleeping boss.
    void OnCollisionBegin(eng::Collider& other) override;

  private:
    [[nodiscard]] eng::SceneObject* Target() const;
    bool setUp_ = false;
};

}  // namespace game
