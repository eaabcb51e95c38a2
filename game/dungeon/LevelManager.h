#pragma once

#include "engine/core/Component.h"
#include "game/core/Manager.h"

namespace game {

// The room sequence of a run: rooms by difficulty bucket, entering and leaving them.
class LevelManager : public Manager {
  public:
    void Init() override;
    void RecycleBin();
};

}  // namespace game
