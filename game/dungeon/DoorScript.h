#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/items/AssetManager.h"

namespace game {

// One look of a door or portal (a child object with its sprite and, for a closed door, its blocking collider).
//
// Settings: "open" (the look shown while the door is open).
class DoorState : public eng::Component {
  public:
    bool open{};

    void SetActive(bool input);
};

// A locked door: closed until a collider tagged "Unlock" (the effect a used key releases) stays inside its
// trigger; then it opens and the player loses the key, whether or not one is held. It locks again whenever its
// room is activated or deactivated, so a room always starts with its doors locked.
class DoorScript : public eng::Component {
  public:
    eng::Ref<DoorState> open;
    eng::Ref<DoorState> closed;

    // Shows the closed look and hides the open one (true), or the reverse (false); a missing look is skipped.
    void Lock(bool input);

  protected:
    // First activation: finds the looks among the active children (the last one of each kind wins), locks.
    void OnSetUp() override;
    void OnActivate() override { Lock(true); }
    void OnDeactivate() override { Lock(true); }
    void OnTriggerStay(eng::Collider& other) override;
    // A player who walks up to the closed door without a key sees a padlock over the door for a moment: the
    // door wants a key. It decides nothing; the door opens only to an "Unlock" contact as before.
    void OnTriggerBegin(eng::Collider& other) override;
};

// An elemental portal: its look stays hidden until something bearing its element's tag enters its trigger, and
// hides again whenever its room is activated or deactivated. The open look of the game's portals is an exit
// into the next room, a shortcut for a player who brings the right element.
//
// Settings: "element".
class PortalDoorScript : public eng::Component {
  public:
    eng::Ref<DoorState> portal;

    // The tag that opens the portal: the element's tag, "Finish" for a value outside the five.
    [[nodiscard]] std::string_view GetTag() const { return AssetManager::ElementTag(element); }
    [[nodiscard]] AssetManager::RuneIDs Element() const { return element; }
    void OpenPortal();
    void ClosePortal();

  protected:
    // First activation: the first DoorState among the children (shown or hidden) is the look; closes.
    void OnSetUp() override;
    void OnActivate() override { ClosePortal(); }
    void OnDeactivate() override { ClosePortal(); }
    void OnTriggerBegin(eng::Collider& other) override;

  private:
    friend void RegisterDungeonComponents(eng::Registry& registry);

    AssetManager::RuneIDs element{};
};

}  // namespace game
