/*
 * Turns the player's contact with a trigger collider into a request to the tutorial manager for
 * one note. Other colliders, and scenes without that manager, are ignored.
 */
#include "game/ui/TutTrigger.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/items/Tags.h"
#include "game/ui/TutManager.h"

namespace game {

void TutTrigger::OnTriggerBegin(eng::Collider& other) {
    if (other.object().tag() != Tags::Player) return;
    if (TutManager::instance) TutManager::instance->TriggerNote(Note);
}

}  // namespace game
