#pragma once

#include "engine/core/Component.h"

namespace game {

// Decides what a death leads to: a revival through a rewarded advert, or the interstitial advert after
// enough deaths.
class Referee : public eng::Component {
  public:
    int Threshold = 5;
    int nDeaths = 0;

    void Init() { SetRevived(false); }
    void SetRevived(bool input);
    void AddDeath() { ++nDeaths; }
    void ResetDeaths() { nDeaths = 0; }
    // The interstitial rule, on a death by time.
    void CheckForCount();
    void DeathThroughTime();
};

}  // namespace game
