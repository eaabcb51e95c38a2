#include "game/ui/UIManager.h"

namespace game {

void UIManager::Init() {}

void UIManager::UpdateGameOverScreen(bool show) {
    (void)show;
}

void UIManager::PauseScreen(bool show) {
    (void)show;
}

}  // namespace game
