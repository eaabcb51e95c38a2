#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class RectWidget;
}

namespace game {

// The on-screen joystick: its own widget sits at the touch pivot and the knob on the rim of a circle whose
// radius is half the widget's height, in the steering direction. Positions are canvas pixels, one to one with
// touch positions.
//
// Settings: "stick" (the knob's RectWidget, usually a child; may be absent).
class JoystickScript : public eng::Component {
  public:
    eng::Ref<eng::RectWidget> pivot;  // this object's own widget, taken at creation
    eng::Ref<eng::RectWidget> stick;

    void UpdateStick();

  protected:
    // Takes the object's own widget as the pivot widget.
    void OnCreate() override;
    // Each frame while shown: UpdateStick.
    void OnFrame() override;
};

}  // namespace game
