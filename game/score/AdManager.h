#pragma once

#include <string>
#include <vector>

#include "engine/ads/AdService.h"
#include "engine/core/Component.h"

namespace game {

// The game's two advert placements on the rewarded-video service (the world's advert service): initialises
// the service, shows placements that are ready and receives their results. It lives on the persistent
// manager's object, so a result arriving after a scene load still finds it.
//
// Settings (defaults in the settings table, ScoreComponents.cpp): "id" (the game's identifier at the
// service), "testMode" (test adverts only), "nPlacements" (length of pids, at least 2).
class AdManager : public eng::Component, public eng::AdListener {
  public:
    enum AdIDs : int { rewarded, video, nIDs };
    enum AdResult : int { Failed, Skipped, Finished };

    std::string id;
    bool testMode{};
    int nPlacements{};
    std::vector<std::string> pids;  // placement ids by AdIDs value, filled by Init

    // Fills pids, initialises the service with id and testMode and registers as its listener. Called by the
    // persistent manager at each of its initialisations; calling it again registers nothing twice.
    void Init();
    // Shows the placement when the service reports it ready; otherwise nothing (no retry, no message).
    // Values other than rewarded and video do nothing.
    void ShowPlacement(AdIDs adid);
    void ShowPlacement(const std::string& pid);
    // False for values other than rewarded and video, and without a service.
    [[nodiscard]] bool PlacementReady(AdIDs adid) const;
    [[nodiscard]] bool PlacementReady(const std::string& pid) const;
    [[nodiscard]] bool PlacementShowing() const;
    // pids[video] for video, pids[rewarded] for every other value.
    [[nodiscard]] std::string GetPlacementId(AdIDs adid) const;
    // Control handlers: the two rewarded entry points and the interstitial.
    void VideoforCoins();
    void VideoforLife();
    void VideoforDeath();

    // Service callbacks. Only the end of a rewarded advert has a follow-up: Finished grants the revival,
    // Failed refuses it (the run ends), Skipped leaves the offer open.
    void OnAdReady(const std::string& placementId) override;
    void OnAdError(const std::string& message) override;
    void OnAdStart(const std::string& placementId) override;
    void OnAdFinish(const std::string& placementId, AdResult result);

  protected:
    void OnDestroy() override;

  private:
    void OnAdFinish(const std::string& placementId, eng::AdResult result) override;
    [[nodiscard]] eng::AdService* Service() const;
};

}  // namespace game
