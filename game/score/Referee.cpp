/*
 * Decides whether a death pauses the run for a revival offer or ends it, and counts deaths towards
 * the interstitial. AskForRevival opens the offer, Revive starts the advert, and its result
 * arrives through AdManager in ReviveAction or DontRevive.
 */
#include "game/score/Referee.h"

#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/LevelManager.h"
#include "game/score/AdManager.h"
#include "game/score/StatsManager.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

AdManager* Ads() {
    return GameManager::gm ? GameManager::gm->ads.get() : nullptr;
}

}  // namespace

void Referee::SetRevived(bool input) {
    if (GameManager::gm) GameManager::gm->revived = input;
}

void Referee::AskForRevival() {
    GameManager* gm = GameManager::gm.get();
    GameMaster* hub = GameMaster::master.get();
    // Hits keep arriving after the run has ended (contacts run while paused, and two can land in one physics
    // step): neither the offer nor game over may run for a finished run.
    if (hub && hub->over()) return;
    AdManager* ads = Ads();
    if (gm && hub && !gm->revived && ads && ads->PlacementReady(AdManager::rewarded)) {
        hub->gamePaused = true;
        if (hub->ui) hub->ui->SetRevivalWindow(true);
        return;
    }
    DontRevive();
}

void Referee::Revive() {
    if (AdManager* ads = Ads()) ads->ShowPlacement(AdManager::rewarded);
}

void Referee::ReviveAction() {
    GameMaster* hub = GameMaster::master.get();
    if (hub && hub->over()) return;
    SetRevived(true);
    if (!hub) return;
    if (hub->stats) hub->stats->GetRevived();
    if (hub->levels) hub->levels->ResetLevel();
    if (hub->ui) hub->ui->SetRevivalWindow(false);
    hub->gamePaused = false;
}

void Referee::DontRevive() {
    GameMaster* hub = GameMaster::master.get();
    if (!hub || hub->over()) return;
    if (hub->ui) hub->ui->SetRevivalWindow(false);
    // Must come before GameOver, which pauses the game again; the other way round the finished run
    // would be left unpaused.
    hub->gamePaused = false;
    hub->GameOver();
}

// With a Threshold of 3, two deaths by damage and then one by time reach it. The count restarts
// even when no advert can be shown.
void Referee::CheckForCount() {
    if (nDeaths < Threshold) return;
    nDeaths = 0;
    if (AdManager* ads = Ads()) ads->ShowPlacement(AdManager::video);
}

// Counts towards Threshold but does not test it.
void Referee::DeathThroughDamage() {
    AddDeath();
    AskForRevival();
}

void Referee::DeathThroughTime() {
    AddDeath();
    CheckForCount();
}

}  // namespace game
