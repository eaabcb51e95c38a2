#pragma once

#include "engine/core/Component.h"

namespace game {

// Decides what a death leads to: a revival through a rewarded advert, or the interstitial advert after
// enough deaths.
class Referee : public eng::Component {
  public:
    int Threshold{};  // deaths before the interstitial advert; default in ScoreComponents.cpp
    int nDeaths = 0;

    void Init() { SetRevived(false); }
    void SetRevived(bool input);
    void AddDeath() { ++nDeaths; }
    void ResetDeaths() { nDeaths = 0; }
    // A death by damage (already counted): offers the revival window, pausing the game, when no revival has
    // been used and the rewarded advert is ready; otherwise the run ends at once (DontRevive).
    void AskForRevival();
    // Declines the revival: the window closes, the pause ends and the hub's game over runs (which pauses
    // again). The revival window's decline control; also the path when no revival can be offered.
    void DontRevive();
    // The interstitial rule, on a death by time.
    void CheckForCount();
    void DeathThroughDamage();
    void DeathThroughTime();
};

}  // namespace game
