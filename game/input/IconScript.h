#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {
class RectWidget;
}

namespace game {

// The gesture of a held item's HUD icon. A press uses the item at the player; a press held for holdTime
// lets the icon follow the finger, and a release at least dragDistance pixels from where the finger went
// down drops the item in front of the player instead. Only the state at the release counts: a drag that
// went out and came back uses the item. From press to release the touch input sleeps, so the finger on the
// icon neither steers nor taps. The step runs every frame, paused or not.
//
// Settings (defaults in InputComponents.cpp): "holdTime" (seconds), "dragDistance" (screen pixels).
class IconScript : public eng::Component {
  public:
    float holdTime{};
    float dragDistance{};
    eng::Vec3 root;  // the icon's resting place, screen pixels

    // Bound to the icon's press.
    void ButtonDown();
    // Bound to the icon's release: drops or uses the held item, then Reset.
    void ButtonReleased();
    void Setup();
    void Reset();

    [[nodiscard]] bool Held() const { return held; }
    [[nodiscard]] bool Dragging() const { return dragging; }
    [[nodiscard]] bool OutOfDistance() const { return outofDistance; }

  protected:
    void OnCreate() override;
    void OnFrame() override;
    // An icon hidden while held (the slot emptied at game over) lets go without using or dropping, so the
    // touch input wakes again.
    void OnDeactivate() override;

  private:
    // The first touch's screen position; where the finger last was when no finger is down.
    [[nodiscard]] eng::Vec2 FirstTouch() const;
    void PlaceAt(eng::Vec3 p);

    eng::Ref<eng::RectWidget> rect_;
    eng::Vec2 pivot;
    eng::Vec2 direction;
    bool held = false;
    bool dragging = false;
    bool outofDistance = false;
    float timer = 0.0f;
};

}  // namespace game
