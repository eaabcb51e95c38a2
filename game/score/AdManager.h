#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

// The game's two advert placements on the rewarded-video service: initialises the service, shows placements
// that are ready and receives their results.
class AdManager : public eng::Component {
  public:
    enum AdIDs : int { rewarded, video, nIDs };
    enum AdResult : int { Failed, Skipped, Finished };

    // Settings (defaults in the settings table, ScoreComponents.cpp).
    std::string id;
    bool testMode{};
    int nPlacements{};
    std::vector<std::string> pids;

    void Init();
    void ShowPlacement(AdIDs adid);
    void ShowPlacement(const std::string& pid);
    [[nodiscard]] bool PlacementReady(AdIDs adid) const;
    [[nodiscard]] bool PlacementReady(const std::string& pid) const;
    [[nodiscard]] bool PlacementShowing() const;
    [[nodiscard]] std::string GetPlacementId(AdIDs adid) const;
    void VideoforCoins();
    void VideoforLife();
    void VideoforDeath();

    // Service callbacks.
    void OnAdReady(const std::string& placementId);
    void OnAdError(const std::string& message);
    void OnAdStart(const std::string& placementId);
    void OnAdFinish(const std::string& placementId, AdResult result);
};

}  // namespace game
