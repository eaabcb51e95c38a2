#pragma once

#include "engine/core/Component.h"

namespace game {

// Lets the scene's camera glide after the player in the ground plane: each physics step it closes the
// fraction fSpeed * step of the planar offset (an exponential approach), unless the player is within the
// comfort zone. It follows while the game is paused too, and leaves the camera's depth alone.
//
// Settings (defaults and units in the settings table, ActorComponents.cpp): "fSpeed" (the fraction of the
// offset closed per second), "fComfortZone" (the distance within which the camera stays put).
class CameraScript : public eng::Component {
  public:
    float fSpeed{};
    float fComfortZone{};

    void FollowPlayer();

  protected:
    // Each physics step, paused or not.
    void OnPhysicsStep() override { FollowPlayer(); }
};

}  // namespace game
