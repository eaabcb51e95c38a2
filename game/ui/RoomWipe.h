#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class Registry;
class UiImage;
}  // namespace eng

namespace game {

// The look of the way between rooms. When the player is moved to the next room's entrance the camera glides
// over the gap between the rooms, where there is nothing but the dungeon's backdrop; this veil covers the
// screen while the camera is far from the player and clears as it arrives, so a room change reads as a short
// dark passage from one room into the next instead of a slide over empty ground. It decides nothing: it only
// compares where the camera and the player are, each frame, paused or not (the camera follows while paused).
//
// The veil is an image of the HUD canvas, drawn under the HUD; it is switched off while clear, so it costs
// nothing in play.
//
// Settings (defaults and units in UiComponents.cpp): "veil" (the image), "fClearDistance" (the camera's
// distance from the player at and below which the veil is clear), "fCoverDistance" (at and beyond which it is
// fully opaque).
class RoomWipe : public eng::Component {
  public:
    eng::Ref<eng::UiImage> veil;
    float fClearDistance{};
    float fCoverDistance{};

    // How much the veil covers for a camera `distance` units from the player: 0 (clear) to 1 (opaque),
    // smoothly between the two settings.
    [[nodiscard]] float Cover(float distance) const;
    // The cover of the last frame.
    [[nodiscard]] float cover() const { return cover_; }
    void UpdateVeil();

  protected:
    void OnFrame() override { UpdateVeil(); }

  private:
    friend void RegisterUiComponents(eng::Registry& registry);
    float cover_ = 0.0f;
};

}  // namespace game
