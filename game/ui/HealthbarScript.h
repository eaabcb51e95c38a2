#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class Animator;
class Registry;
}  // namespace eng

namespace game {

// One heart of the HUD. Its animator plays the loss while the bool "Die" is set; the heart's object is
// hidden half a second later, when the loss has played, so what is left is the empty slot drawn behind it.
class Heart : public eng::Component {
  public:
    // Seconds from Deactivate to the heart being hidden.
    static constexpr float kDieDelay = 0.5f;

    eng::Ref<eng::Animator> anim;

    // "Die" off, then the heart shown.
    void Activate();
    // "Die" on (the loss plays), then Die after kDieDelay seconds. A heart activated again before then stays
    // shown: the pending call finds it alive and leaves it.
    void Deactivate();
    // Hides the heart.
    void Die();
    void SetActive(bool input);

  protected:
    // First activation: the heart's own animator.
    void OnActivate() override;

  private:
    friend void RegisterUiComponents(eng::Registry& registry);

    // The delayed call of Deactivate: hides the heart if the loss is still the last thing asked of it.
    void DieIfStillLost();

    bool lookedUp_ = false;
    bool lost_ = false;  // Deactivate came after the last Activate
    int diesAsked_ = 0;  // delayed calls asked for and fired, so that only the latest one hides
    int diesFired_ = 0;
};

// The three hearts of the HUD.
//
// Settings: "h1", "h2", "h3" (paths of the first, second and third Heart).
class HealthbarScript : public eng::Component {
  public:
    eng::Ref<Heart> h1;
    eng::Ref<Heart> h2;
    eng::Ref<Heart> h3;

    // Shows the hearts for `i` lives left, third heart first: the third is activated when i > 2, the second
    // when i > 1, the first when i > 0; each other one is deactivated (its loss plays, then it hides). More
    // than three shows three; zero or fewer none.
    void UpdateHearts(int i);
};

}  // namespace game
