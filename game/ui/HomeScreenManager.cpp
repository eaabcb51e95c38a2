/*
 * Copies the persistent high score and coin total into two labels, at set-up and whenever UpdateUI
 * is called.
 */
#include "game/ui/HomeScreenManager.h"

#include <string>

#include "engine/ui/UiText.h"
#include "game/core/GameManager.h"
#include "game/core/Singleton.h"

namespace game {

eng::Ref<HomeScreenManager> HomeScreenManager::instance;

void HomeScreenManager::OnSetUp() {
    ClaimInstance(instance, *this);
    if (instance) instance->UpdateUI();
}

void HomeScreenManager::UpdateUI() {
    const GameManager* gm = GameManager::gm.get();
    // Without the persistent manager the labels keep the text they have.
    if (!gm) return;
    if (HiScore) HiScore->SetText(std::to_string(gm->HiScore));
    if (CoinBalance) CoinBalance->SetText(std::to_string(gm->Coins));
}

}  // namespace game
