#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/RectWidget.h"

namespace eng {
class Registry;
class SceneObject;
}  // namespace eng

namespace game {

class DoorScript;
class LevelScript;
class PortalDoorScript;

// A small arrow at the edge of the part of the screen the HUD leaves to the room, pointing at the room's goal
// while that lies off screen: the nearest exit; while a locked door stands and no key is held, the nearest
// key lying in the room (the door itself when there is none); with a key in hand, the locked door; while
// every exit is a closed portal, the nearest portal. It decides nothing: it reads the room, the inventory and
// the camera each frame and only moves and turns its arrow.
//
// The arrow is a world sprite among the object's children, turned to point along its up direction; it is
// shown only while the goal is off screen and the game is not paused. What the room holds is looked up once
// each time the room changes.
//
// Settings (defaults and units in UiComponents.cpp): "arrow" (the child that is the arrow), "topBar" (the
// HUD widget whose lower edge bounds the free part of the screen from above; none = the screen's top),
// "fMargin" (how far inside the free part's edges the arrow sits, in screen pixels at the HUD's reference
// size).
class GoalArrow : public eng::Component {
  public:
    eng::Ref<eng::SceneObject> arrow;
    eng::Ref<eng::RectWidget> topBar;
    float fMargin{};

    // The goal the arrow points at now, or nullptr (no room, nothing to reach).
    [[nodiscard]] const eng::SceneObject* Goal();
    // The part of the screen the HUD leaves to the room, in screen pixels, shrunk by the margin.
    [[nodiscard]] eng::Rect FreeRect() const;
    void UpdateArrow();
    // Whether the arrow is showing (after the last UpdateArrow).
    [[nodiscard]] bool showing() const { return showing_; }

  protected:
    void OnFrame() override { UpdateArrow(); }

  private:
    friend void RegisterUiComponents(eng::Registry& registry);

    void Collect(eng::SceneObject& object);
    [[nodiscard]] const eng::SceneObject* Nearest(const std::vector<eng::Ref<eng::SceneObject>>& list,
                                                  eng::Vec3 from) const;

    const LevelScript* room_ = nullptr;
    std::vector<eng::Ref<eng::SceneObject>> exits_;
    std::vector<eng::Ref<eng::SceneObject>> keys_;
    std::vector<eng::Ref<DoorScript>> doors_;
    std::vector<eng::Ref<eng::SceneObject>> doorObjects_;
    std::vector<eng::Ref<eng::SceneObject>> lockedDoors_;
    std::vector<eng::Ref<eng::SceneObject>> portals_;
    bool showing_ = false;
};

}  // namespace game
