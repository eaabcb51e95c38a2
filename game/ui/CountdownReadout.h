#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class Registry;
class UiImage;
class UiText;
}  // namespace eng

namespace game {

class LevelScript;

// The steady half of the countdown beside its pulsing digit: a bar that drains continuously with the time
// left (full at the room's time, or at more when time was added), in the digit's colour (white, red under
// the threshold, green while time was added), so the time left reads at any moment of a second. It also
// ticks once a second while the digit is red, chimes when time is added during a room, and floats the time
// added ("+5 s") up from the badge. Like the rest of the HUD it decides nothing and stands still while the
// game is paused.
//
// Settings (defaults and units in UiComponents.cpp): "fill" (the bar's image; its widget is scaled across
// from its pivot), "popup" (the text that floats up; hidden while idle), "fPopupTime" (how long it floats),
// "fPopupRise" (how far it rises, in authored pixels).
class CountdownReadout : public eng::Component {
  public:
    eng::Ref<eng::UiImage> fill;
    eng::Ref<eng::UiText> popup;
    float fPopupTime{};
    float fPopupRise{};

    // The bar's share of its full width for `t` seconds left out of `full`: t / full within [0, 1].
    [[nodiscard]] static float Share(float t, float full);
    // The time the full bar stands for now.
    [[nodiscard]] float full() const { return full_; }
    void UpdateReadout();

  protected:
    void OnFrame() override { UpdateReadout(); }

  private:
    friend void RegisterUiComponents(eng::Registry& registry);

    const LevelScript* room_ = nullptr;
    float full_ = 0.0f;
    float last_ = 0.0f;
    float popupLeft_ = 0.0f;
    float popupY_ = 0.0f;  // the popup's authored height at rest
    bool started_ = false;
};

}  // namespace game
