#pragma once

#include "engine/core/Component.h"
#include "game/core/Manager.h"

namespace game {

// The in-game HUD and its screens.
class UIManager : public Manager {
  public:
    void Init() override;
    void UpdateGameOverScreen(bool show);
    void PauseScreen(bool show);
};

}  // namespace game
