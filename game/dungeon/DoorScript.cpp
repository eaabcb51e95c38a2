#include "game/dungeon/DoorScript.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/core/GameMaster.h"
#include "game/items/InventoryManager.h"
#include "game/items/PoolManager.h"
#include "game/items/Tags.h"
#include "game/ui/SoundManager.h"

namespace game {

namespace {
void PlayDoorSound() {
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->sound) hub->sound->PlaySound(SoundManager::Door);
}
}  // namespace

void DoorState::SetActive(bool input) {
    object().SetActive(input);
}

void DoorScript::OnSetUp() {
    std::vector<DoorState*> looks;
    object().GetComponentsInChildren(looks);
    for (DoorState* look : looks) (look->open ? open : closed) = look;
    // Comes after the search, which finds active children only: locking first would hide an open
    // look before it was found.
    Lock(true);
}

void DoorScript::Lock(bool input) {
    if (DoorState* o = open.get()) o->SetActive(!input);
    if (DoorState* c = closed.get()) c->SetActive(input);
}

void DoorScript::OnTriggerStay(eng::Collider& other) {
    if (other.object().tag() != Tags::Unlock) return;
    // The stay repeats every step: the door sounds once, as it swings open.
    const DoorState* c = closed.get();
    // Must be tested before Lock(false) hides the closed look. On the next step of the stay that
    // look is inactive, so no sound plays.
    if (c && c->object().activeSelf()) PlayDoorSound();
    Lock(false);
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->inventory) hub->inventory->LoseKey();
}

void DoorScript::OnTriggerBegin(eng::Collider& other) {
    if (other.object().tag() != Tags::Player) return;
    const DoorState* c = closed.get();
    if (!c || !c->object().activeSelf()) return;
    GameMaster* hub = GameMaster::master.get();
    if (!hub || !hub->pools || (hub->inventory && hub->inventory->bGotKey)) return;
    // Over the door rather than the player: walking up, the joystick's knob sits just above the player.
    hub->pools->ActivateEffect(AssetManager::EffectIDs::LockPlayer, object().position(), eng::Vec3(0.0f, 1.0f, 0.0f));
}

void PortalDoorScript::OnSetUp() {
    // The look may start hidden, as a closed portal shows it.
    portal = object().GetComponentInChildren<DoorState>(true);
    ClosePortal();
}

void PortalDoorScript::OpenPortal() {
    DoorState* p = portal.get();
    if (!p) return;
    // Only a hidden look makes a sound, so a second matching collider entering an open portal is
    // silent.
    if (!p->object().activeSelf()) PlayDoorSound();
    p->SetActive(true);
}

void PortalDoorScript::ClosePortal() {
    if (DoorState* p = portal.get()) p->SetActive(false);
}

void PortalDoorScript::OnTriggerBegin(eng::Collider& other) {
    if (other.object().tag() == GetTag()) OpenPortal();
}

}  // namespace game
