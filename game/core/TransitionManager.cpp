#include "game/core/TransitionManager.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace game {

eng::Ref<TransitionManager> TransitionManager::tm;

void Transition::SetActive(bool input) { object().SetActive(input); }

void TransitionManager::OnCreate() {
    if (!tm) {
        tm = this;
    } else if (tm != this) {
        world().Destroy(object());
    }
    tm->Init();
}

void TransitionManager::Init() {
    std::vector<Transition*> found;
    world().FindAll(found);
    transitions.assign(found.begin(), found.end());
    DeactivateAll();
}

void TransitionManager::DeactivateAll() {
    for (int i = 0; i < static_cast<int>(transitions.size()); ++i) SetTransitionActive(i, false);
}

void TransitionManager::SetTransitionActive(int i, bool input) {
    if (i < 0 || i >= static_cast<int>(transitions.size())) return;
    if (Transition* t = transitions[static_cast<size_t>(i)].get()) t->SetActive(input);
}

void TransitionManager::ActivateRandom() {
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
