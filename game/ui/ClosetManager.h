#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/items/AssetManager.h"

namespace eng {
class Registry;
class SceneObject;
class UiText;
}  // namespace eng

namespace game {

// The skin closet of the home screen: a row of the thirteen skin displays, children of this component's
// object, of which one stands at the closet's starting x (the middle of the screen). The arrows step
// through the row without wrapping around; a step onto an owned skin chooses it at once. The buy button
// buys the skin on show with the persistent coins and saves at once; Play and Tutorial start with the skin
// on show when it is owned, else with the first skin. Every value it changes lives in the persistent
// manager (coins, owned skins, chosen skin).
//
// Settings (defaults and units in the table in UiComponents.cpp): "PriceStep" (skin n costs
// PriceStep * (n + 1) coins), "PriceTag" (object with the price label's UiText, on it or below it), "Buy"
// (the buy button), "Warning" (the notice that the coins do not cover the price), the thirteen displays
// "Norbert" ... "Nene" in skin order, "offset" (world units between neighbouring displays); and, for the
// screen around them, "PriceCoin" (coin icon shown beside a price), "SkinName" (UiText naming the skin on
// show), "Left", "Right" (the arrows, hidden at their end of the row). All but PriceStep and offset may be
// left out.
class ClosetManager : public eng::Component {
  public:
    // Seconds the warning stays up after a purchase that the coins do not cover.
    static constexpr float kWarningTime = 0.5f;
    // World y of the row of displays.
    static constexpr float kRowY = -2.0f;

    int PriceStep{};
    eng::Ref<eng::SceneObject> PriceTag;
    eng::Ref<eng::SceneObject> Buy;
    eng::Ref<eng::SceneObject> Warning;
    eng::Ref<eng::SceneObject> Norbert;
    eng::Ref<eng::SceneObject> Darkalot;
    eng::Ref<eng::SceneObject> SirLove;
    eng::Ref<eng::SceneObject> Wolfgang;
    eng::Ref<eng::SceneObject> Merlin;
    eng::Ref<eng::SceneObject> Cosplayer;
    eng::Ref<eng::SceneObject> CosplayerF;
    eng::Ref<eng::SceneObject> CosplayerWater;
    eng::Ref<eng::SceneObject> CosplayerLife;
    eng::Ref<eng::SceneObject> CosplayerEnergy;
    eng::Ref<eng::SceneObject> CosplayerPsy;
    eng::Ref<eng::SceneObject> KapuKaka;
    eng::Ref<eng::SceneObject> Nene;
    float offset{};
    int iterator = 0;  // the skin on show, 0 to the number of skins - 1

    eng::Ref<eng::SceneObject> PriceCoin;
    eng::Ref<eng::UiText> SkinName;
    eng::Ref<eng::SceneObject> Left;
    eng::Ref<eng::SceneObject> Right;

    // Button handlers. GoLeft and GoRight step one skin (nothing at the ends of the row).
    void GoLeft();
    void GoRight();
    // Buys the skin on show: without the coins for it the warning shows for kWarningTime and nothing else
    // changes; otherwise the price is paid, the skin is owned and chosen, the signs and the home screen's
    // numbers are updated and the progress is saved at once. An owned skin is not bought again.
    void CheckOut();
    // Starts the game (the tutorial while it is not done) or the tutorial behind a transition, with the
    // skin on show if owned, else with the first skin. Tutorial also turns the joystick display on.
    void Play();
    void Tutorial();

    // Moves the row left by offset * iterator from where it stands, then UpdateSigns.
    void UpdateCloset();
    // The buy button shows exactly for an unowned skin; the price label reads "---" for an owned skin, else
    // CalcPrice. Also the coin icon, the skin's name and the arrows.
    void UpdateSigns();
    // An owned skin on show becomes the chosen skin; an unowned one leaves the choice as it was.
    void SetSkin();
    // An unowned skin on show gives way to the first skin (the row does not move).
    void CorrectIterator();
    [[nodiscard]] int CalcPrice() const { return PriceStep + PriceStep * iterator; }
    void DeactivateWarning();
    [[nodiscard]] AssetManager::SkinIDs GetSkin() const {
        return static_cast<AssetManager::SkinIDs>(iterator);
    }
    // iterator = the chosen skin, then CalcPosition.
    void CalcIterator();
    // Puts the row where the skin on show stands at the closet's starting x.
    void CalcPosition();

    // The number of skins in the row: the persistent manager's, at most one per skin identifier.
    [[nodiscard]] int SkinCount() const;
    // Whether skin `i` is owned (false outside the row).
    [[nodiscard]] bool Owned(int i) const;
    // The display of skin `i`, or nullptr.
    [[nodiscard]] eng::SceneObject* Display(int i) const;
    // The names the closet shows, by skin identifier.
    [[nodiscard]] static const char* SkinTitle(AssetManager::SkinIDs id);

  protected:
    // First activation: lays out the row (display n at x = start + offset * n, y = kRowY), shows the chosen
    // skin and hides the warning.
    void OnSetUp() override;

  private:
    friend void RegisterUiComponents(eng::Registry& registry);

    // The delayed call after a refused purchase: hides the warning unless a later refusal asked for more
    // time.
    void DeactivateWarningIfLatest();
    void Move(float dx);

    float startX_ = 0.0f;  // the closet's x at first activation, where the skin on show stands
    int warningsAsked_ = 0;
    int warningsFired_ = 0;
};

}  // namespace game
