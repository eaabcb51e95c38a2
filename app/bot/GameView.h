#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RectWidget.h"

namespace eng {
class Button;
class Collider;
class SceneObject;
class World;
}  // namespace eng

namespace game {
class ClosetManager;
class GameManager;
class GameMaster;
class LevelScript;
}  // namespace game

namespace bot {

// What a player sees of the game, read from the running world and never written: the scene, the controls
// on screen, the run's numbers on the HUD, the player and the room around it. Built afresh for each
// decision; every pointer it hands out is const.
class GameView {
  public:
    explicit GameView(const eng::World& world);

    [[nodiscard]] const eng::World& world() const { return world_; }
    [[nodiscard]] const std::string& scene() const;
    [[nodiscard]] double time() const;
    [[nodiscard]] eng::Vec2 screenSize() const;
    // A full-screen advert covers the game.
    [[nodiscard]] bool advertShowing() const;
    // Where the test advert's skip control lies (screen pixels).
    [[nodiscard]] eng::Rect advertSkip() const;

    // A control on screen: an active, interactable button with its rectangle.
    struct Control {
        const eng::Button* button = nullptr;
        const eng::SceneObject* object = nullptr;
        eng::Rect rect;
    };
    // Active interactable buttons in scene order.
    [[nodiscard]] std::vector<Control> Controls() const;
    // The active button named `name` with an ancestor named `under` (any when empty).
    [[nodiscard]] std::optional<Control> FindControl(const std::string& name,
                                                     const std::string& under = "") const;
    // The button a touch at `p` would press (nullptr for none).
    [[nodiscard]] const eng::Button* ButtonAt(eng::Vec2 p) const;

    // The hub of a game or tutorial scene, the persistent manager and the closet (null when absent).
    [[nodiscard]] const game::GameMaster* hub() const;
    [[nodiscard]] const game::GameManager* persistent() const;
    [[nodiscard]] const game::ClosetManager* closet() const;
    [[nodiscard]] bool tutorial() const;
    [[nodiscard]] bool paused() const;
    [[nodiscard]] bool runOver() const;
    [[nodiscard]] bool pauseScreenShown() const;
    [[nodiscard]] bool revivalOffered() const;
    [[nodiscard]] bool noteOpen() const;
    [[nodiscard]] int hearts() const;
    [[nodiscard]] int score() const;
    [[nodiscard]] int runCoins() const;
    // The bucket the current room was drawn from.
    [[nodiscard]] int depth() const;
    [[nodiscard]] float countdown() const;
    [[nodiscard]] bool hasKey() const;
    // The held item's kind (AssetManager::ItemIDs), or -1 for an empty slot.
    [[nodiscard]] int heldItem() const;

    [[nodiscard]] const eng::SceneObject* player() const;
    [[nodiscard]] eng::Vec2 playerPosition() const;
    [[nodiscard]] eng::Vec2 playerForward() const;
    [[nodiscard]] const game::LevelScript* room() const;
    [[nodiscard]] const eng::SceneObject* roomObject() const;

    // World point to screen pixels through the main camera; empty without one.
    [[nodiscard]] std::optional<eng::Vec2> ToScreen(eng::Vec2 world) const;
    // Every collider overlapping the circle (triggers too), in the physics service's order.
    void Overlap(eng::Vec2 centre, float radius, std::vector<const eng::Collider*>& out) const;

  private:
    const eng::World& world_;
};

// Whether `object` is `ancestor` or lies below it.
[[nodiscard]] bool IsUnder(const eng::SceneObject& object, const eng::SceneObject& ancestor);

}  // namespace bot
