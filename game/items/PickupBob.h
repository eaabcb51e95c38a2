#pragma once

#include "engine/core/Component.h"

namespace eng {
class Registry;
class SpriteRenderer;
}  // namespace eng

namespace game {

// Makes a pickup read at phone size: its sprite (the first among the object and its children) is drawn
// fScale times its size and bounces gently, fHeight units at the top of each hop of fPeriod seconds. Only
// the drawing moves: the object, its collider and what it decides stay where they are. Pickups lying side
// by side hop out of step, by their places.
class PickupBob : public eng::Component {
  public:
    float fHeight{};
    float fPeriod{};
    float fScale{};

    // The drawing offset `t` seconds into the bob (0 at the start of each hop).
    [[nodiscard]] float Lift(float t) const;

  protected:
    void OnActivate() override;
    void OnFrame() override;

  private:
    friend void RegisterItemComponents(eng::Registry& registry);
    eng::SpriteRenderer* sprite_ = nullptr;
    float t_ = 0.0f;
};

}  // namespace game
