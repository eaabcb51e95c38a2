#pragma once

#include "engine/core/Component.h"

namespace game {

// The movement component shared by all actors: heading, turning and moving.
class CharacterMotor : public eng::Component {
public:
    bool mobile = true;
};

}  // namespace game
