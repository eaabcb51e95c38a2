#pragma once

#include "engine/core/Component.h"

namespace game {

// Decides what a death leads to: a revival through a rewarded advert after a death by damage, or the
// interstitial advert ("video") after enough deaths. Lives on the persistent manager's object; nDeaths
// spans runs for the whole process and is never saved. The used-revival flag is revived of GameManager.
//
// Settings (default in the settings table, ScoreComponents.cpp): "Threshold" (counted deaths after which a
// death by time requests the interstitial).
class Referee : public eng::Component {
  public:
    int Threshold{};
    int nDeaths = 0;  // deaths of both kinds since the last interstitial request

    void Init() { SetRevived(false); }
    void SetRevived(bool input);
    void AddDeath() { ++nDeaths; }
    void ResetDeaths() { nDeaths = 0; }
    // A death by damage (already counted): offers the revival window, pausing the game, when no revival has
    // been used and the rewarded advert is ready; otherwise the run ends at once (DontRevive). After the
    // run has ended it does nothing: a run ends once and a finished run is never offered a revival.
    void AskForRevival();
    // The revival window's control that starts the advert: shows the rewarded placement when it is ready.
    void Revive();
    // Grants the revival when the rewarded advert was watched to the end: the revival is used, three hearts,
    // the player goes into another room of the same bucket with a new countdown, the window closes and play
    // resumes. Does nothing once the run has ended.
    void ReviveAction();
    // Declines the revival: the window closes, the pause ends and the hub's game over runs (which pauses
    // again). The revival window's decline control; also the path when no revival can be offered and when
    // the rewarded advert fails. Does nothing once the run has ended, so the run is over and credited once.
    void DontRevive();
    // The interstitial rule, on a death by time (already counted, the run already over): at Threshold or
    // more counted deaths the count restarts and the interstitial is requested (shown if ready).
    void CheckForCount();
    void DeathThroughDamage();
    void DeathThroughTime();
};

}  // namespace game
