/*
 * Gathers the scene's transition animations into a list and shows one on request. Each manager
 * created runs Init on whichever manager holds the shared tm slot, which collects the active
 * transitions and hides them. ActivateRandom later hides the whole list again before showing a
 * drawn entry.
 */
#include "game/core/TransitionManager.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/core/Singleton.h"

namespace game {

eng::Ref<TransitionManager> TransitionManager::tm;

void Transition::OnCreate() {
    anim = object().GetComponent<eng::Animator>();
}

void Transition::SetActive(bool input) {
    object().SetActive(input);
}

void TransitionManager::OnCreate() {
    ClaimInstance(tm, *this);
    // Goes through tm, not this: for a duplicate, tm is the manager registered earlier, and its
    // list is the one refreshed.
    tm->Init();
}

void TransitionManager::Init() {
    // Transitions collected by an earlier Init are hidden by now, so a second Init (a duplicate manager
    // re-initialising this one) would otherwise find none and lose them all: keep the live ones.
    std::vector<eng::Ref<Transition>> kept;
    for (const auto& t : transitions) {
        if (t) kept.push_back(t);
    }
    std::vector<Transition*> found;
    world().FindAll(found);
    for (Transition* t : found) {
        // Survivors keep their order and newcomers go last: {A, B} kept and {B, C} found give {A,
        // B, C}, with B listed once.
        if (std::find(kept.begin(), kept.end(), t) == kept.end()) kept.emplace_back(t);
    }
    transitions = std::move(kept);
    DeactivateAll();
}

void TransitionManager::DeactivateAll() {
    for (int i = 0; i < static_cast<int>(transitions.size()); ++i)
        SetTransitionActive(i, false);
}

void TransitionManager::SetTransitionActive(int i, bool input) {
    // This also covers an empty list: whatever position ActivateRandom draws then, nothing is
    // shown.
    if (i < 0 || i >= static_cast<int>(transitions.size())) return;
    if (Transition* t = transitions[static_cast<size_t>(i)].get()) t->SetActive(input);
}

void TransitionManager::ActivateRandom() {
    // Hiding first means that a transition already showing is reactivated when drawn again, which
    // restarts its animation.
    DeactivateAll();
    const int n = static_cast<int>(transitions.size());
    SetTransitionActive(eng::Random::Range(0, n - 1), true);
}

void RegisterTransitions(eng::Registry& registry) {
    registry.Register<Transition>("Transition");
    registry.Register<TransitionManager>("TransitionManager")
        .Op("ActivateRandom", &TransitionManager::ActivateRandom)
        .Op("DeactivateAll", &TransitionManager::DeactivateAll);
}

}  // namespace game
