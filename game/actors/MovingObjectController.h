#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace eng {
class SceneObject;
}

namespace game {

class CharacterMotor;
class ItemScript;

// Marks a room object that moves by itself; it has no fields and no behaviour of its own.
class MovingObject final : public eng::Component {};

// Drives a room object that moves by itself: it circles, follows a target, wanders in random directions or,
// once charmed, obeys the joystick. The controller only chooses the heading each frame and asks the object's
// CharacterMotor to move each physics step; nothing of that runs while the game is paused. Elemental contacts
// freeze, paralyse or thaw the object (kept by the motor: it keeps turning but stops moving); there is no
// damage and no colour for the conditions.
//
// Each activation after the first puts the object back where it started (relative to its parent, i.e. its
// room) facing fStartAngle, with the conditions cleared; the mode and the random timer carry over, so a
// charmed object stays under the player's control when its room comes round again.
//
// Settings (defaults and units in the settings table, ActorComponents.cpp): "fChangingTime" (Random: seconds
// between new headings), "fStartAngle" (degrees, the heading at every activation), "target" (Follow: what to
// follow; empty: the monsters' target) and "mode".
class MovingObjectController final : public eng::Component {
  public:
    enum class Mode : int32_t {
        Circle,        // turns clockwise at the motor's angular speed
        Follow,        // turns toward target, or the monsters' target
        Random,        // a new random heading every fChangingTime; turns back on most contacts
        Controllable,  // turns toward the joystick direction and moves at its length
        nModes         // as a mode: keeps its heading and moves straight on
    };

    eng::Ref<CharacterMotor> mot;
    eng::Ref<ItemScript> item;  // what the object releases when it dies
    float fChangingTime{};
    float fStartAngle{};
    eng::Ref<eng::SceneObject> target;
    eng::Vec3 origin;  // the place relative to the parent recorded at the set-up
    bool activated = false;
    float timer = 0.0f;  // Random: seconds since the last new heading or reversal
    Mode mode{Mode::Random};

    // The heading for this frame, by mode; nothing for nModes.
    void UpdateMovement();
    void CircleMovement();
    void FollowMovement();
    void RandomMovement();
    void ControllableMovement();
    // Moves forward at full speed, or at the joystick's length when controllable.
    void UpdateFixedMovement();
    // Turns back when wandering; kept for callers that want the reversal without a contact.
    void UpdateTriggerEnter();
    // A random whole heading in [0, 360); restarts the timer.
    void ChangeAngle();
    // Heading + 180 (not reduced into [0, 360)); restarts the timer.
    void ReverseAngle();
    // The carried item, if any, from its pool at the object's position, facing up.
    void ReleaseItem();
    // Releases the item and deactivates the object.
    void Die();
    // The contact table for the other side's tag, first match decides: "Heat" thaws and frees, "Cold"
    // freezes, "Energy" paralyses, "ControllCharm" hands the object to the joystick for good, "Coin", "Acid"
    // and "Key" are ignored, and anything else (walls and untagged objects too) turns a wandering object
    // back.
    void OnContact(std::string_view tag);

  protected:
    // Each activation: back at the origin facing fStartAngle (from the second activation on), conditions
    // cleared once the motor is known.
    void OnActivate() override;
    // Once, before the first frame: origin, motor and item, timer, heading fStartAngle.
    void OnSetUp() override;
    // Each frame unless paused: UpdateMovement.
    void OnFrame() override;
    // Each physics step unless paused: UpdateFixedMovement.
    void OnPhysicsStep() override;
    // Every trigger contact that begins, paused or not: the contact table.
    void OnTriggerBegin(eng::Collider& other) override;

  private:
    [[nodiscard]] eng::Vec2 Stick() const;
};

}  // namespace game

template <>
struct eng::EnumNames<game::MovingObjectController::Mode> {
    static constexpr const char* names[] = {"Circle", "Follow", "Random", "Controllable", "nModes"};
};
