/*
 * Keeps the listeners and the callback queue of an advert service. The Post* methods only append
 * to posted_. DeliverPosted swaps that queue into batch_ and calls the listeners from there, so
 * whatever a callback posts waits for a later delivery. Each listener also points back at its
 * service, and registration, removal and both destructors keep the two sides in step.
 */
#include "engine/ads/AdService.h"

#include <algorithm>

namespace eng {

AdListener::~AdListener() {
    if (service_) service_->RemoveListener(*this);
}

AdService::~AdService() {
    // A listener may outlive the service; with its pointer cleared, its own destructor no longer
    // calls into the destroyed service.
    for (AdListener* l : listeners_) {
        if (l) l->service_ = nullptr;
    }
}

void AdService::AddListener(AdListener& listener) {
    if (listener.service_ == this) return;
    // A listener has one back pointer, so it must leave its old service before joining this one.
    if (listener.service_) listener.service_->RemoveListener(listener);
    listener.service_ = this;
    listeners_.push_back(&listener);
}

void AdService::RemoveListener(AdListener& listener) {
    if (listener.service_ != this) return;
    listener.service_ = nullptr;
    const auto it = std::find(listeners_.begin(), listeners_.end(), &listener);
    if (it == listeners_.end()) return;
    // During a delivery the list is being walked: leave a hole, closed once the delivery is over.
    if (delivering_) {
        *it = nullptr;
    } else {
        listeners_.erase(it);
    }
}

size_t AdService::listenerCount() const {
    return static_cast<size_t>(
        std::count_if(listeners_.begin(), listeners_.end(), [](AdListener* l) { return l; }));
}

void AdService::PostReady(const std::string& placementId) {
    // The result is a filler here: only Finish callbacks read it.
    posted_.push_back({Kind::Ready, placementId, AdResult::Failed});
}

void AdService::PostError(const std::string& message) {
    posted_.push_back({Kind::Error, message, AdResult::Failed});
}

void AdService::PostStart(const std::string& placementId) {
    posted_.push_back({Kind::Start, placementId, AdResult::Failed});
}

void AdService::PostFinish(const std::string& placementId, AdResult result) {
    posted_.push_back({Kind::Finish, placementId, result});
}

void AdService::DeliverPosted() {
    if (posted_.empty() || delivering_) return;
    batch_.swap(posted_);
    delivering_ = true;
    for (const Posted& p : batch_) {
        // Those registered during a callback hear from the next one on.
        const size_t count = listeners_.size();
        // Goes by index because a callback may add a listener and so reallocate the vector.
        // Removals only leave nulls meanwhile, so count stays within range.
        for (size_t i = 0; i < count; ++i) {
            AdListener* l = listeners_[i];
            if (!l) continue;
            switch (p.kind) {
                case Kind::Ready:
                    l->OnAdReady(p.text);
                    break;
                case Kind::Error:
                    l->OnAdError(p.text);
                    break;
                case Kind::Start:
                    l->OnAdStart(p.text);
                    break;
                case Kind::Finish:
                    l->OnAdFinish(p.text, p.result);
                    break;
            }
        }
    }
    delivering_ = false;
    batch_.clear();
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end());
}

}  // namespace eng
