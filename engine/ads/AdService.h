#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

class AdService;

// How a shown advert ended.
enum class AdResult { Failed, Skipped, Finished };

// Receives an advert service's callbacks. They always arrive at the start of a frame (after the frame's
// touches are read, before its physics steps), on the game thread, never inside the call that caused them.
// A listener leaves the service when it is destroyed.
class AdListener {
  public:
    AdListener(const AdListener&) = delete;
    AdListener& operator=(const AdListener&) = delete;

    // The placement can be shown now.
    virtual void OnAdReady(const std::string& placementId) = 0;
    // Something went wrong (showing while another advert shows, not initialised, a failed advert).
    virtual void OnAdError(const std::string& message) = 0;
    // The advert of the placement has started to show.
    virtual void OnAdStart(const std::string& placementId) = 0;
    // The advert of the placement is over: Finished (watched to the end, the reward is earned), Skipped or
    // Failed (it could not be shown).
    virtual void OnAdFinish(const std::string& placementId, AdResult result) = 0;

  protected:
    AdListener() = default;
    virtual ~AdListener();

  private:
    friend class AdService;
    AdService* service_ = nullptr;
};

// A rewarded-video advertising service, as the game uses it: initialise, register listeners, ask whether a
// placement is ready, show it, ask whether an advert shows. Placements are named by their id
// ("rewardedVideo"). Every outcome comes back through the listeners at the start of a later frame.
//
// This base class keeps the listeners and the queue of callbacks; an implementation posts callbacks with
// Post* and calls DeliverPosted at the start of each frame.
class AdService {
  public:
    AdService() = default;
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;
    // Listeners still registered count as unregistered afterwards.
    virtual ~AdService();

    // Starts the service for the game `gameId`; in test mode only test adverts are shown. Calling it again
    // changes nothing but the id and the mode.
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    [[nodiscard]] virtual bool IsInitialized() const = 0;
    // Whether an advert of the placement can be shown now (never while an advert shows).
    [[nodiscard]] virtual bool IsReady(const std::string& placementId) const = 0;
    // Shows an advert of the placement. Its outcome comes as OnAdStart and OnAdFinish, or OnAdError and
    // OnAdFinish(Failed) when it cannot be shown; while another advert shows, only OnAdError.
    virtual void Show(const std::string& placementId) = 0;
    [[nodiscard]] virtual bool IsShowing() const = 0;

    // Registers a listener; registering one that is registered already changes nothing (its callbacks are
    // never doubled). A listener registered with another service leaves that one.
    void AddListener(AdListener& listener);
    void RemoveListener(AdListener& listener);
    [[nodiscard]] size_t listenerCount() const;

  protected:
    void PostReady(const std::string& placementId);
    void PostError(const std::string& message);
    void PostStart(const std::string& placementId);
    void PostFinish(const std::string& placementId, AdResult result);
    // Delivers, in the order posted, the callbacks posted before this call to every listener registered
    // when each is delivered. Callbacks that listeners cause wait for the next delivery.
    void DeliverPosted();

  private:
    enum class Kind { Ready, Error, Start, Finish };
    struct Posted {
        Kind kind;
        std::string text;  // the placement id, or the error message
        AdResult result;
    };

    std::vector<AdListener*> listeners_;  // null where one left during a delivery
    std::vector<Posted> posted_;
    std::vector<Posted> batch_;  // being delivered
    bool delivering_ = false;
};

}  // namespace eng
