#include "game/score/Referee.h"

#include "game/core/GameManager.h"
#include "game/score/AdManager.h"

namespace game {

void Referee::SetRevived(bool input) {
    if (GameManager::gm) GameManager::gm->revived = input;
}

void Referee::CheckForCount() {
    if (nDeaths < Threshold) return;
    nDeaths = 0;
    if (GameManager::gm && GameManager::gm->ads) GameManager::gm->ads->ShowPlacement(AdManager::video);
}

void Referee::DeathThroughTime() {
    AddDeath();
    CheckForCount();
}

}  // namespace game
