/*
 * Sends what enters one end to its sibling and makes the receiving end ignore that object until it
 * has left. OnTriggerBegin leads to OpenWormhole, which teleports the object and then calls
 * Receive on the other end. There the contact callbacks and OnPhysicsStep decide when `arrival` is
 * cleared.
 */
#include "game/dungeon/TwinPortalScript.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/actors/CharacterMotor.h"
#include "game/items/EffectScript.h"

namespace game {

void TwinScript::OnTriggerBegin(eng::Collider& other) {
    if (&other.object() == arrival.get()) {
        ++arrivalContacts;
        return;
    }
    OpenWormhole(other.object());
}

void TwinScript::OnTriggerEnd(eng::Collider& other) {
    if (&other.object() != arrival.get() || arrivalContacts == 0) return;
    // An object with two colliders inside brings the count to 2, so the first departure leaves 1
    // and keeps it exempt.
    if (--arrivalContacts == 0) arrival = nullptr;
}

void TwinScript::OnPhysicsStep() {
    if (arrival.get() && arrivalContacts == 0 && --arrivalSteps <= 0) arrival = nullptr;
}

void TwinScript::OnDeactivate() {
    arrival = nullptr;
    arrivalContacts = 0;
}

void TwinScript::Receive(eng::SceneObject& obj) {
    arrival = &obj;
    // The teleport is made in a contact callback; the next step's contacts tell whether it landed inside.
    arrivalSteps = 2;
    arrivalContacts = 0;
}

void TwinScript::OpenWormhole(eng::SceneObject& obj) {
    TwinScript* other = sibling.get();
    if (!other) return;
    const eng::Vec3 exit = other->object().position();
    if (const CharacterMotor* motor = obj.GetComponent<CharacterMotor>()) {
        obj.Teleport(exit + motor->GetForward() * 0.5f);
    } else if (const EffectScript* effect = obj.GetComponent<EffectScript>();
               effect && effect->bTeleportable) {
        obj.Teleport(exit + eng::Vec3(0.0f, 1.0f, 0.0f));
    } else {
        // Returns before Receive, so the other end never waits for an object that was not moved.
        return;
    }
    other->Receive(obj);
}

void TwinPortalScript::OnSetUp() {
    TwinScript* a = A.get();
    TwinScript* b = B.get();
    if (a) a->sibling = b;
    if (b) b->sibling = a;
}

}  // namespace game
