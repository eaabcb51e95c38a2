#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {
class SceneObject;
}

namespace game {

// A pressure step: counts the players, monsters ("Enemy") and weights standing in its trigger. The first
// arrival presses it and the last departure releases it; each press and each release flips the linked object
// (a barrier vanishes, a chasm gives way to its bridge) and swaps the step's own look. Players and weights on
// the step are carried by it (parented under it); leaving, they go under the pool parent. A weight it has
// carried goes home to its room when the step's room is put away, wherever it was pushed, so that it is never
// lost for the rest of the run.
//
// Settings: "SwitchObject" (optional room object flipped on each press and release), "activeState" (the
// pressed look), "nonActiveState" (the released look).
class WeightScript;

class StepScript : public eng::Component {
  public:
    eng::Ref<eng::SceneObject> SwitchObject;
    eng::Ref<eng::SceneObject> activeState;
    eng::Ref<eng::SceneObject> nonActiveState;
    // Counted objects now on the step; never below zero.
    int nSteps{};

    [[nodiscard]] bool IsPressed() const { return activity; }

    // Flips the pressed flag and the linked object, then shows the look that matches the flag.
    void Switch();
    // Shows the linked object and the pressed look exactly while pressed, the released look otherwise.
    void UpdateSwitchObject();
    // Scene events: press or release without counting.
    void Activate();
    void Deactivate();

  protected:
    // Every activation: empty and released; the looks and the linked object stay as they are.
    void OnActivate() override;
    // First activation: hides the pressed look.
    void OnSetUp() override;
    // Deactivation (its room put away): a carried player goes under the pool parent first, so that it stays
    // in play; every weight the step has carried goes home (WeightScript::Home); a pressed step is released,
    // since the departures of whatever stood on it are never delivered to an inactive step and the room must
    // come back as it was authored.
    void OnDeactivate() override;
    void OnTriggerBegin(eng::Collider& other) override;
    void OnTriggerEnd(eng::Collider& other) override;

  private:
    bool activity{};
    // The weights this step has carried since the scene started, each once.
    std::vector<eng::Ref<WeightScript>> weights;
};

// A weight (the stone block the player pushes onto steps) keeps the place it was authored at: the object it
// was placed under and its position there. A step hands a weight that leaves it to the pool parent, outside
// every room; Home puts it back under its room at that place, and every entry of its room starts it there.
class WeightScript : public eng::Component {
  public:
    void Home();

  protected:
    // First activation: the authored place.
    void OnSetUp() override;
    // Every later activation (its room entered again): back at the authored place.
    void OnActivate() override;

  private:
    eng::Ref<eng::SceneObject> home;
    eng::Vec3 homePosition;
    bool placed = false;
};

}  // namespace game
