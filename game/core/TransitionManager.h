#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Registry.h"
#include "engine/render/Animator.h"

namespace game {

// One transition animation, held in its own scene object: showing it means activating that object, which
// starts its animation (the animator's start state plays the wipe from the beginning at each activation).
class Transition : public eng::Component {
  public:
    // The animator on the same object, taken at creation; empty when the object has none.
    eng::Ref<eng::Animator> anim;

    void SetActive(bool input);

  protected:
    void OnCreate() override;
};

// The transitions of the current scene; shows one at random before a delayed scene load.
class TransitionManager : public eng::Component {
  public:
    static eng::Ref<TransitionManager> tm;

    std::vector<eng::Ref<Transition>> transitions;

    // Collects every transition that is active now, then hides them all.
    void Init();
    void DeactivateAll();
    void SetTransitionActive(int i, bool input);
    // Hides all, then shows one drawn from positions 0 to n - 2 (0 when there is one): with two or more, the
    // last is never chosen.
    void ActivateRandom();

  protected:
    void OnCreate() override;
};

void RegisterTransitions(eng::Registry& registry);

}  // namespace game
