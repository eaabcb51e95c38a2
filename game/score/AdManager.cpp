/*
 * Passes advert requests to the world's advert service and turns the result of the rewarded
 * placement into a call on the Referee. A request goes from an AdIDs value through pids to the
 * service; a result comes back through the listener callbacks and is converted to the game's own
 * AdResult. Init must come first, since it fills pids and registers the listener. Without a
 * service, requests do nothing and readiness is false.
 */
#include "game/score/AdManager.h"

#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/score/Referee.h"

namespace game {

eng::AdService* AdManager::Service() const {
    return world().services().ads;
}

void AdManager::Init() {
    // Fewer than two placements would leave no room for the two ids: the two are always there.
    pids.assign(static_cast<size_t>(nPlacements > 2 ? nPlacements : 2), std::string());
    pids[rewarded] = "rewardedVideo";
    pids[video] = "video";
    if (eng::AdService* service = Service()) {
        service->Initialize(id, testMode);
        service->AddListener(*this);
    }
}

void AdManager::OnDestroy() {
    // The service was given a reference to this component, so it has to let go before the
    // component is gone.
    if (eng::AdService* service = Service()) service->RemoveListener(*this);
}

void AdManager::ShowPlacement(AdIDs adid) {
    // The size test covers a call before Init, when pids is still empty.
    if ((adid == rewarded || adid == video) && static_cast<size_t>(adid) < pids.size())
        ShowPlacement(pids[static_cast<size_t>(adid)]);
}

void AdManager::ShowPlacement(const std::string& pid) {
    eng::AdService* service = Service();
    if (service && service->IsReady(pid)) service->Show(pid);
}

bool AdManager::PlacementReady(AdIDs adid) const {
    if ((adid != rewarded && adid != video) || static_cast<size_t>(adid) >= pids.size()) return false;
    return PlacementReady(pids[static_cast<size_t>(adid)]);
}

bool AdManager::PlacementReady(const std::string& pid) const {
    const eng::AdService* service = Service();
    return service && service->IsReady(pid);
}

bool AdManager::PlacementShowing() const {
    const eng::AdService* service = Service();
    return service && service->IsShowing();
}

std::string AdManager::GetPlacementId(AdIDs adid) const {
    const size_t i = adid == video ? video : rewarded;
    return i < pids.size() ? pids[i] : std::string();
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

// Maps by name, so the two enumerations need not share numbers; the type of the second argument
// selects the other overload.
void AdManager::OnAdFinish(const std::string& placementId, eng::AdResult result) {
    switch (result) {
        case eng::AdResult::Failed:
            OnAdFinish(placementId, Failed);
            break;
        case eng::AdResult::Skipped:
            OnAdFinish(placementId, Skipped);
            break;
        case eng::AdResult::Finished:
            OnAdFinish(placementId, Finished);
            break;
    }
}

void AdManager::OnAdFinish(const std::string& placementId, AdResult result) {
    // Testing for an empty list first keeps the index valid before Init has run. The end of the
    // video placement stops here, as it has no follow-up.
    if (pids.empty() || placementId != pids[rewarded]) return;
    Referee* referee = GameManager::gm ? GameManager::gm->reff.get() : nullptr;
    if (!referee) return;
    switch (result) {
        case Failed:
            referee->DontRevive();
            break;
        case Finished:
            referee->ReviveAction();
            break;
        case Skipped:
            // The offer stays open and the game paused: the player may start the advert again or decline.
            break;
    }
}

}  // namespace game
