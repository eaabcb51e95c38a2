#pragma once

#include "engine/core/Component.h"
#include "game/core/Manager.h"

namespace game {

// One-finger touch input: the floating joystick and the tap.
class TouchManager : public Manager {
public:
    void Init() override;
    void SetJoyStickActive(bool input);
};

}  // namespace game
