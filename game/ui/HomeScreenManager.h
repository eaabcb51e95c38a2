#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class UiText;
}  // namespace eng

namespace game {

// The home screen's two numbers: the saved high score and the coin total of the persistent manager. The
// closet calls UpdateUI after a purchase.
//
// Settings: "HiScore", "CoinBalance" (paths of the UiText labels; either may be left out).
class HomeScreenManager : public eng::Component {
  public:
    // The one live home screen manager (empty outside the home scene).
    static eng::Ref<HomeScreenManager> instance;

    eng::Ref<eng::UiText> HiScore;
    eng::Ref<eng::UiText> CoinBalance;

    // Both labels show the persistent values in decimal.
    void UpdateUI();

  protected:
    // First activation: registers as the instance (a duplicate destroys its own object), then UpdateUI on
    // the registered one.
    void OnSetUp() override;
};

}  // namespace game
