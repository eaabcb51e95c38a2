#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class SceneObject;
}

namespace game {

// One end of a twin portal: a character (anything with a CharacterMotor) entering its trigger comes out half
// a forward vector beyond the other end, a teleportable effect one unit above it; velocity, facing and state
// are kept. The twin end template's trigger is small (radius 0.05) so that a character of the usual size put
// half a unit from the centre is outside it. Something wider that comes out still touching the end (a boss,
// a boulder with its wide trigger) is not sent straight back: an end lets the object it has just received
// stay in its trigger until it has left it once.
class TwinScript : public eng::Component {
  public:
    // The other end; set by the owning TwinPortalScript.
    eng::Ref<TwinScript> sibling;

    // Moves `obj` to the other end (see the class comment); no sibling or nothing that can travel: no change.
    void OpenWormhole(eng::SceneObject& obj);

  protected:
    // Forgets an arrival that did not land in the trigger by the end of the step after it came.
    void OnPhysicsStep() override;
    void OnDeactivate() override;
    void OnTriggerBegin(eng::Collider& other) override;
    void OnTriggerEnd(eng::Collider& other) override;

  private:
    // Called on the end an object was sent to.
    void Receive(eng::SceneObject& obj);

    eng::Ref<eng::SceneObject> arrival;  // the object last sent here, while it may still touch the trigger
    int arrivalSteps = 0;                // physics steps left for its first touch to show up
    int arrivalContacts = 0;             // its colliders now in the trigger
};

// A pair of twin ends that lead into each other.
//
// Settings: "A", "B" (the two ends).
class TwinPortalScript : public eng::Component {
  public:
    eng::Ref<TwinScript> A;
    eng::Ref<TwinScript> B;

  protected:
    // First activation: pairs the ends.
    void OnSetUp() override;
};

}  // namespace game
