#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class Registry;
class UiText;
}  // namespace eng

namespace game {

// The lines of the game-over screen beside the final score: the best score (the saved high score, or this
// run's when it beats it), the coins picked up in this run, the rooms cleared, and how the run ended: out of
// time when the countdown ran out, out of hearts otherwise. Filled each time the screen is shown, which the
// hub does before it credits the run to the persistent values; it decides nothing.
//
// Settings: "best", "coins", "rooms", "cause" (the texts; each may be left out).
class GameOverSummary : public eng::Component {
  public:
    eng::Ref<eng::UiText> best;
    eng::Ref<eng::UiText> coins;
    eng::Ref<eng::UiText> rooms;
    eng::Ref<eng::UiText> cause;

    void Fill();

  protected:
    void OnActivate() override { Fill(); }
};

}  // namespace game
