#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {
class Animator;
class SceneObject;
}  // namespace eng

namespace game {

class CharacterMotor;

// The player character: turns the touch joystick into movement and reacts to what the player touches. Each
// frame the motor turns proportionally toward the stick's direction (so the player curves into a new
// direction and keeps its heading when the stick is released); each physics step it walks along its heading
// at the stick's length times the motor's speed. Nothing is read, turned, animated or moved while the game is
// paused; contacts are handled even then.
//
// Animator parameters: "angle" (heading, every frame), "vert" and "pickup" (unless the motor is frozen), and
// the state "GetDamaged" on each hit.
class PlayerController : public eng::Component {
  public:
    eng::Ref<CharacterMotor> mot;
    eng::Ref<eng::Animator> anim;
    eng::Vec3 input;
    float vert = 0.0f;
    bool bInteract = false;

    void GetInput();
    void UpdateMovement();
    void UpdateAnimator();
    void UpdateFixedMovement();
    // A hit from an explosion, fire or acid: a heart less (the run's statistics), then the damage state.
    void GetDamaged();
    // The contact table, by the other object's tag; the first match decides: Door, Key, Coin, Interactable,
    // then Explosion / Fire / Acid.
    void OnContact(eng::SceneObject& other);

  protected:
    // First activation: finds the motor and the animator on the same object.
    void OnActivate() override;
    // Each frame unless paused: GetInput, UpdateMovement, UpdateAnimator.
    void OnFrame() override;
    // Each physics step unless paused: UpdateFixedMovement (its position write is a move, so walls stop it).
    void OnPhysicsStep() override;
    // Every trigger contact that begins, paused or not: the contact table.
    void OnTriggerBegin(eng::Collider& other) override;

  private:
    bool lookedUp_ = false;
};

}  // namespace game
