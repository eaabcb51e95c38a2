#pragma once

#include "engine/core/Component.h"

namespace game {

// The HUD's key icon as a control: a tap on it uses the key (the unlock effect rises from the player into the
// door ahead). The icon shows only while the player holds a key, so the control is there exactly then: the
// unlock itself never asks for the key.
class KeyButton : public eng::Component {
  protected:
    // Subscribes to the click of the Button on the same object.
    void OnCreate() override;
};

}  // namespace game
