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
    // Costs a heart and plays the damage state.
    void GetDamaged();
    // The contact table, by the other object's tag; the first match decides: Door, Key, Coin, Interactable,
    // then Explosion / Fire / Acid.
    void OnContact(eng::SceneObject& other);

  protected:
    void OnActivate() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnTriggerBegin(eng::Collider& other) override;

  private:
    [[nodiscard]] static bool Paused();

    bool lookedUp_ = false;
};

}  // namespace game
