/*
 * Copies the run's figures from the hub into whichever of the four texts are set, and leaves them
 * all unchanged when there is no StatsManager.
 */
#include "game/ui/GameOverSummary.h"

#include <algorithm>
#include <string>

#include "engine/ui/UiText.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/TimerManager.h"
#include "game/score/StatsManager.h"

namespace game {

void GameOverSummary::Fill() {
    const GameMaster* hub = GameMaster::master.get();
    const StatsManager* stats = hub ? hub->stats : nullptr;
    if (!stats) return;
    const int saved = GameManager::gm ? GameManager::gm->HiScore : 0;
    // The larger value wins, so the line is right even before the run's score has been saved.
    if (best) best->SetText("Best: " + std::to_string(std::max(saved, stats->iScore)));
    if (coins) coins->SetText("Coins this run: " + std::to_string(stats->Coins));
    if (rooms) rooms->SetText("Rooms cleared: " + std::to_string(stats->iScore));
    if (cause) {
        // Without a timer the cause reads as hearts.
        const bool outOfTime = hub->timer && hub->timer->GetTimer() <= 0.0f;
        cause->SetText(outOfTime ? "Out of time" : "Out of hearts");
    }
}

}  // namespace game
