#pragma once

#include "engine/core/Component.h"
#include "game/core/Manager.h"

namespace game {

// The room's countdown.
class TimerManager : public Manager {
  public:
    void Init() override;
};

}  // namespace game
