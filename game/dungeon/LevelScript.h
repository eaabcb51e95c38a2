#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class SceneObject;
}

namespace game {

class DungeonObjects;
class MarkedObjectOrganizer;

// One dungeon room, on the room's root object: everything of the room lies below it. The level manager lays
// the rooms out, keeps one of them active and enters and leaves them. On each entry the room's
// DungeonObjects come back and its organizers draw new variants.
//
// Settings (defaults and units in the settings table, DungeonComponents.cpp): "id" (room number: the order
// of the tutorial rooms; overwritten with the collection index in the game scene), "iDifficulty" (difficulty
// bucket, 0 to the stats' nDifficulties - 1), "fTime" (put on the countdown on entry), "entrance" (where the
// player is placed on entry; optional: without one, the room's own position).
class LevelScript : public eng::Component {
  public:
    int id{};
    int iDifficulty{};
    float fTime{};
    eng::Ref<eng::SceneObject> entrance;
    // Filled at creation with what is active then, and never refreshed: content that was inactive at that
    // moment never joins.
    std::vector<eng::Ref<DungeonObjects>> children;
    std::vector<eng::Ref<MarkedObjectOrganizer>> mos;

    // Activates the room's object (its creation runs now on the first entry), then ActivateChildren.
    void ActivateLevel();
    // Activate on every DungeonObjects, then ActivateMos.
    void ActivateChildren();
    // Deactivates the room's object with all its content.
    void DeactivateLevel();
    // Moves the room's object by `offset` world units along x.
    void SetPosition(float offset);
    void SetID(int input) { id = input; }
    // A new random variant on every organizer, in order.
    void ActivateMos();
    void DeactivateMos();

  protected:
    // Collects the active DungeonObjects and organizers of the room, then initialises the organizers.
    void OnCreate() override;
};

}  // namespace game
