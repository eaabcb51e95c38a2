/*
 * Registers the three score components by name, with the defaults, the one checked setting and the
 * operations that other code can reach by string.
 */
#include <string>

#include "engine/core/Registry.h"
#include "game/core/CoreComponents.h"
#include "game/score/AdManager.h"
#include "game/score/Referee.h"
#include "game/score/StatsManager.h"

namespace game {

void RegisterScoreComponents(eng::Registry& registry) {
    // The header leaves these three fields at zero, so a run's numbers start from here. An
    // nDifficulties of 0 would make DifficultyAfterPoint return -1. GetRevived and ResetStats
    // write their own literal 3, which does not follow the iHealth default.
    registry.Register<StatsManager>("StatsManager")
        .Field("DifficultyThreshold", &StatsManager::DifficultyThreshold, 3)
        .Field("nDifficulties", &StatsManager::nDifficulties, 5)
        .Field("iHealth", &StatsManager::iHealth, 3);
    registry.Register<AdManager>("AdManager")
        .Field("id", &AdManager::id, "000000")
        .Field("testMode", &AdManager::testMode, true)
        .Checked("nPlacements", &AdManager::nPlacements, 2,
                 [](const int& n) {
                     // An empty string accepts the value: 2 passes, 1 yields the message.
                     return n >= 2 ? std::string()
                                   : std::string("expected 2 or more placements (rewardedVideo and video)");
                 })
        .Op("VideoforCoins", &AdManager::VideoforCoins)
        .Op("VideoforLife", &AdManager::VideoforLife)
        .Op("VideoforDeath", &AdManager::VideoforDeath);
    registry.Register<Referee>("Referee")
        .Field("Threshold", &Referee::Threshold, 5)
        .Op("Revive", &Referee::Revive)
        .Op("DontRevive", &Referee::DontRevive);
}

}  // namespace game
