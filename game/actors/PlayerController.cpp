/*
 * Turns the touch stick into the player's heading, walk and animation, and sorts trigger contacts
 * by tag into doors, pickups and damage. Each unpaused frame reads the stick first, because
 * turning and animating use the values it stores. Physics steps walk with that same stored
 * reading, so several steps may share one. Contacts skip the pause check and reach the other
 * systems through the hub, passing over absent ones.
 */
#include "game/actors/PlayerController.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "game/actors/CharacterMotor.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/LevelManager.h"
#include "game/input/TouchManager.h"
#include "game/items/Interactable.h"
#include "game/items/InventoryManager.h"
#include "game/items/Tags.h"
#include "game/score/StatsManager.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UIManager.h"

namespace game {

void PlayerController::OnActivate() {
    // Later activations keep the references found by the first.
    if (lookedUp_) return;
    lookedUp_ = true;
    mot = object().GetComponent<CharacterMotor>();
    anim = object().GetComponent<eng::Animator>();
}

void PlayerController::OnFrame() {
    if (GameMaster::Paused()) return;
    GetInput();
    UpdateMovement();
    UpdateAnimator();
}

void PlayerController::OnPhysicsStep() {
    if (GameMaster::Paused()) return;
    UpdateFixedMovement();
}

void PlayerController::GetInput() {
    const GameMaster* hub = GameMaster::master.get();
    const TouchManager* touch = hub ? hub->touchInput : nullptr;
    // Without a hub or touch manager the stick reads as zero, so the player stands still and keeps
    // its heading.
    const eng::Vec2 stick = touch ? touch->stick : eng::Vec2();
    input = eng::Vec3(stick.x, stick.y, 0.0f);
    // The stick's length scales the walking speed: (0.3, 0.4) gives 0.5, half of the motor's
    // fSpeed.
    vert = stick.Length();
    bInteract = touch && touch->bTapped;
}

void PlayerController::UpdateMovement() {
    // Only the direction to this point matters to the motor, so the factor 2 does not speed up the
    // turn. A centred stick puts the point on the player itself, which means no turn.
    if (mot) mot->Turn(object().position() + input * 2.0f);
}

void PlayerController::UpdateAnimator() {
    if (!anim) return;
    if (mot) anim->SetFloat("angle", mot->GetDir());
    // Freezing stops movement but not turning, so "angle" is still fed while "vert" and "pickup"
    // hold their last values.
    if (mot && mot->Frozen()) return;
    anim->SetFloat("vert", vert);
    anim->SetBool("pickup", bInteract);
}

void PlayerController::UpdateFixedMovement() {
    // A tap seen in the latest frame holds the player in place until a frame reads no tap.
    if (!bInteract && mot) mot->MoveForward(vert);
}

void PlayerController::GetDamaged() {
    const GameMaster* hub = GameMaster::master.get();
    if (hub && hub->stats) hub->stats->GetDamaged();
    if (anim) anim->Play("GetDamaged");
    if (hub && hub->sound) hub->sound->PlaySound(SoundManager::Hit);
}

void PlayerController::OnContact(eng::SceneObject& other) {
    const std::string& tag = other.tag();
    const GameMaster* hub = GameMaster::master.get();
    if (tag == Tags::Door) {
        if (hub && hub->levels) hub->levels->EnterNextLevel();
        // After a door the player faces up again, whatever heading it came in with.
        if (mot) mot->ResetForward();
    } else if (tag == Tags::Key) {
        if (hub && hub->inventory) hub->inventory->GetKey();
    } else if (tag == Tags::Coin) {
        if (hub && hub->ui) hub->ui->ShowCoinPickup(other.position());
        if (hub && hub->stats) hub->stats->CollectCoin(1);
        if (hub && hub->sound) hub->sound->PlaySound(SoundManager::Pickup);
    } else if (tag == Tags::Interactable) {
        // The player takes an item only into an empty slot, or one that acts at once; an empty pickup gives
        // none, which the inventory ignores.
        Interactable* pickup = other.GetComponent<Interactable>();
        InventoryManager* inventory = hub ? hub->inventory : nullptr;
        // The check comes before Interact, so a full inventory leaves a pickup that isn't instant
        // untouched.
        if (pickup && inventory && (!inventory->Full() || pickup->Instant()))
            inventory->SetItem(pickup->Interact());
    } else if (tag == Tags::Explosion || tag == Tags::Fire || tag == Tags::Acid) {
        GetDamaged();
    }
}

void PlayerController::OnTriggerBegin(eng::Collider& other) {
    OnContact(other.object());
}

}  // namespace game
