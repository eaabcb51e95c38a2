#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {
class Animator;
}

namespace game {

class CharacterMotor;
class MonsterScript;

// The companion: a monster-kind character that follows the player at a distance, faces where the player
// faces, attacks along that heading whenever its cooldown allows and ends after a fixed lifetime (which
// counts as a kill, like any end of a monster). It sits beside a MonsterScript, a CharacterMotor and an
// animator, in place of a monster's controller.
//
// Following: each frame measures the offset to the player in the ground plane; each physics step moves by
// that raw offset (not a unit vector) times the motor's speed and the step, so the companion closes in fast
// when far, slows down as it nears, and stands still within fMinDistanceToPlayer. Several steps in one
// frame use the same offset.
//
// The frame in which the lifetime runs out still finishes its steps on the just deactivated object: the
// animator is fed and an attack whose cooldown ran out in that frame still fires.
//
// Settings (defaults and units in the settings table, ActorComponents.cpp): "fMinDistanceToPlayer",
// "fLifeTime".
class PatreonController : public eng::Component {
  public:
    eng::Ref<CharacterMotor> mot;
    eng::Ref<eng::Animator> anim;
    eng::Ref<MonsterScript> ms;
    float fMinDistanceToPlayer{};
    float fLifeTime{};
    float fDistanceToPlayer = 0.0f;
    float fTimer = 0.0f;  // remaining lifetime, seconds
    eng::Vec2 movement;   // offset from the companion to the player, measured each frame

    // movement = x and y of (player position - own position).
    void CalcMovement();
    void CalcDistanceToPlayer() { fDistanceToPlayer = movement.Length(); }
    // Takes the player's heading.
    void UpdateMovement();
    // Runs the lifetime down; at zero the companion ends through its MonsterScript.
    void UpdateTimer();
    void UpdateAnimator();
    // Moves by the raw offset while farther than fMinDistanceToPlayer.
    void UpdateFixedMovement();
    [[nodiscard]] bool RightDistanceToPlayer() const { return fDistanceToPlayer > fMinDistanceToPlayer; }

  protected:
    // Each activation: the full lifetime; the first one also looks up the motor, MonsterScript and animator.
    void OnActivate() override;
    // Each frame unless paused: measure, take the heading, run the lifetime, animate, then attack.
    void OnFrame() override;
    // Each physics step unless paused: UpdateFixedMovement.
    void OnPhysicsStep() override;

  private:
    bool lookedUp_ = false;
};

}  // namespace game
