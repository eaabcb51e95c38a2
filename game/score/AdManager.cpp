#include "game/score/AdManager.h"

#include "game/core/GameManager.h"
#include "game/score/Referee.h"

namespace game {

void AdManager::Init() {
    pids.assign(static_cast<size_t>(nPlacements > 2 ? nPlacements : 2), std::string());
    pids[rewarded] = "rewardedVideo";
    pids[video] = "video";
    // The advertising service joins here once the platform provides one; without it no placement is ever
    // ready, so every revival offer declines and no interstitial shows.
}

void AdManager::ShowPlacement(AdIDs adid) {
    if (adid == rewarded || adid == video) ShowPlacement(pids[static_cast<size_t>(adid)]);
}

void AdManager::ShowPlacement(const std::string& pid) {
    (void)pid;
}

bool AdManager::PlacementReady(AdIDs adid) const {
    if (adid != rewarded && adid != video) return false;
    return PlacementReady(pids[static_cast<size_t>(adid)]);
}

bool AdManager::PlacementReady(const std::string& pid) const {
    (void)pid;
    return false;
}

bool AdManager::PlacementShowing() const {
    return false;
}

std::string AdManager::GetPlacementId(AdIDs adid) const {
    return adid == video ? pids[video] : pids[rewarded];
}

void AdManager::VideoforCoins() {
    ShowPlacement(rewarded);
}
void AdManager::VideoforLife() {
    ShowPlacement(rewarded);
}
void AdManager::VideoforDeath() {
    ShowPlacement(video);
}

void AdManager::OnAdReady(const std::string& placementId) {
    (void)placementId;
}
void AdManager::OnAdError(const std::string& message) {
    (void)message;
}
void AdManager::OnAdStart(const std::string& placementId) {
    (void)placementId;
}

void AdManager::OnAdFinish(const std::string& placementId, AdResult result) {
    if (pids.empty() || placementId != pids[rewarded] || !GameManager::gm || !GameManager::gm->reff) return;
    (void)result;
}

}  // namespace game
