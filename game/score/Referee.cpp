#include "game/score/Referee.h"

#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/score/AdManager.h"
#include "game/ui/UIManager.h"

namespace game {

void Referee::SetRevived(bool input) {
    if (GameManager::gm) GameManager::gm->revived = input;
}

void Referee::AskForRevival() {
    GameManager* gm = GameManager::gm.get();
    GameMaster* hub = GameMaster::master.get();
    if (gm && hub && !gm->revived && gm->ads && gm->ads->PlacementReady(AdManager::rewarded)) {
        hub->gamePaused = true;
        if (hub->ui) hub->ui->SetRevivalWindow(true);
        return;
    }
    DontRevive();
}

void Referee::DontRevive() {
    GameMaster* hub = GameMaster::master.get();
    if (!hub) return;
    if (hub->ui) hub->ui->SetRevivalWindow(false);
    hub->gamePaused = false;
    hub->GameOver();
}

void Referee::CheckForCount() {
    if (nDeaths < Threshold) return;
    nDeaths = 0;
    if (GameManager::gm && GameManager::gm->ads) GameManager::gm->ads->ShowPlacement(AdManager::video);
}

void Referee::DeathThroughDamage() {
    AddDeath();
    AskForRevival();
}

void Referee::DeathThroughTime() {
    AddDeath();
    CheckForCount();
}

}  // namespace game
