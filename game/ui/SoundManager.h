#pragma once

#include "engine/core/Component.h"
#include "game/core/Manager.h"

namespace game {

// The background music switch.
class SoundManager : public Manager {
  public:
    void Init() override;
};

}  // namespace game
