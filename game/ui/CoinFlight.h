#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {
class Registry;
class RectWidget;
class SceneObject;
}  // namespace eng

namespace game {

// A coin picked up flies to the HUD's coin counter: a coin image leaves the coin's place on the screen, arcs
// over to the counter's icon in fFlightTime seconds and lands there, and only then does the counter count it
// and pop (its widget swells by fPopScale and settles back over fPopTime seconds). It decides nothing: the
// run's coins are counted the moment the coin is touched; only the number shown waits for the coin to land.
// Flights run every frame, paused or not, so a coin caught by the pause or the game-over screen still lands.
// With reduced motion nothing flies or pops: the counter counts at once.
//
// It sits on the counter's widget. The flying coins are made once, at creation, beside the counter under the
// canvas (kFlyers of them; a coin picked up while all are in the air lands the oldest at once), so a pickup
// makes nothing.
//
// Settings (defaults and units in UiComponents.cpp): "icon" (the counter's coin, where flights land),
// "fFlightTime", "fArc" (how far the path bows out to the side, as a share of the distance flown),
// "fPopTime", "fPopScale".
class CoinFlight : public eng::Component {
  public:
    static constexpr int kFlyers = 8;

    eng::Ref<eng::RectWidget> icon;
    float fFlightTime{};
    float fArc{};
    float fPopTime{};
    float fPopScale{};

    // Sends a flying coin from the world point `at` (as the main camera shows it) to the counter. False,
    // with nothing in the air, under reduced motion or without the icon or the main camera.
    bool Launch(eng::Vec3 at);
    // Coins in the air: picked up but not yet shown on the counter.
    [[nodiscard]] int pending() const { return pending_; }
    // The flying coin `i` (0 to kFlyers - 1), shown only while it is in the air.
    [[nodiscard]] const eng::SceneObject* flyer(int i) const;
    // The counter's scale `t` seconds into a pop: 1 at its ends, fPopScale half-way.
    [[nodiscard]] float PopScale(float t) const;
    // The point `u` (0 to 1) of the way from `from` to `to`: a quadratic curve that bows out by fArc of the
    // distance, to the right of the way, and speeds up towards the counter.
    [[nodiscard]] eng::Vec2 PathPoint(eng::Vec2 from, eng::Vec2 to, float u) const;
    void UpdateFlights(float dt);

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDeactivate() override;

  private:
    friend void RegisterUiComponents(eng::Registry& registry);

    struct Flight {
        eng::Ref<eng::SceneObject> object;
        eng::RectWidget* widget = nullptr;
        eng::Vec2 from;
        float t = 0.0f;
        bool flying = false;
    };
    void Land(Flight& f);

    std::array<Flight, kFlyers> flights_;
    int pending_ = 0;
    float popLeft_ = 0.0f;
};

}  // namespace game
