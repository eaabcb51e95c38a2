/*
 * Runs one room by switching its root object and refreshing the content below it. Creation fills
 * two lists, and each entry then walks them to bring content back and redraw variants.
 */
#include "game/dungeon/LevelScript.h"

#include "engine/core/SceneObject.h"
#include "game/dungeon/DungeonObjects.h"
#include "game/dungeon/MarkedObjectOrganizer.h"

namespace game {

void LevelScript::OnCreate() {
    std::vector<DungeonObjects*> content;
    object().GetComponentsInChildren(content);
    // Collected before any organizer's Init hides variants, because the search skips inactive
    // content.
    children.assign(content.begin(), content.end());
    std::vector<MarkedObjectOrganizer*> organizers;
    object().GetComponentsInChildren(organizers);
    mos.assign(organizers.begin(), organizers.end());
    for (const eng::Ref<MarkedObjectOrganizer>& mo : mos) {
        if (mo) mo->Init();
    }
}

void LevelScript::ActivateLevel() {
    // Must come first: on the first entry this runs OnCreate, which fills the lists that
    // ActivateChildren walks.
    object().SetActive(true);
    ActivateChildren();
}

void LevelScript::ActivateChildren() {
    for (const eng::Ref<DungeonObjects>& d : children) {
        if (d) d->Activate();
    }
    ActivateMos();
}

void LevelScript::DeactivateLevel() {
    object().SetActive(false);
}

void LevelScript::SetPosition(float offset) {
    // The move is relative, so repeated calls add up.
    object().SetPosition(object().position() + eng::Vec3(1.0f, 0.0f, 0.0f) * offset);
}

void LevelScript::ActivateMos() {
    for (const eng::Ref<MarkedObjectOrganizer>& mo : mos) {
        if (mo) mo->SpawnRandom();
    }
}

void LevelScript::DeactivateMos() {
    for (const eng::Ref<MarkedObjectOrganizer>& mo : mos) {
        if (mo) mo->DespawnAll();
    }
}

}  // namespace game
