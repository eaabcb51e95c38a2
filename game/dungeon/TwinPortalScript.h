#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class SceneObject;
}

namespace game {

// One end of a twin portal: a character (anything with a CharacterMotor) entering its trigger comes out half
// a forward vector beyond the other end, a teleportable effect one unit above it; velocity, facing and state
// are kept. The trigger must be small enough that a character put half a unit from its centre is outside it
// (the twin end template's trigger has radius 0.05, for characters up to 0.45 in radius), or the character
// would be sent straight back.
class TwinScript : public eng::Component {
  public:
    // The other end; set by the owning TwinPortalScript.
    eng::Ref<TwinScript> sibling;

    // Moves `obj` to the other end (see the class comment); no sibling or nothing that can travel: no change.
    void OpenWormhole(eng::SceneObject& obj);

  protected:
    void OnTriggerBegin(eng::Collider& other) override;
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
