#pragma once

#include "engine/core/Component.h"

namespace game {

// Lets the scene's camera glide after the player in the ground plane: each physics step it closes the
// fraction fSpeed * step of the planar offset (an exponential approach), unless the player is within the
// comfort zone. It follows while the game is paused too, and leaves the camera's depth alone.
//
// Settings: "fSpeed" (fraction of the offset per second, default 2), "fComfortZone" (world units, default
// 0.1).
class CameraScript : public eng::Component {
  public:
    float fSpeed = 2.0f;
    float fComfortZone = 0.1f;

    void FollowPlayer();

  protected:
    // Each physics step, paused or not.
    void OnPhysicsStep() override { FollowPlayer(); }
};

}  // namespace game
