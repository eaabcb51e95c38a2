#include "game/score/StatsManager.h"

#include "game/core/GameManager.h"

namespace game {

void StatsManager::GameOver() {
    if (!GameManager::gm) return;
    GameManager::gm->AddCoins(Coins);
    GameManager::gm->RegisterScore(iScore);
}

}  // namespace game
