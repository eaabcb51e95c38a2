#pragma once

#include "engine/core/Component.h"
#include "game/core/Manager.h"

namespace game {

// The object pools, filled once at scene start.
class PoolManager : public Manager {
  public:
    void Init() override;
};

}  // namespace game
