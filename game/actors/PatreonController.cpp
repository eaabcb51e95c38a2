/*
 * Keeps the companion near the player for a limited time. Each frame measures the offset to the
 * player, copies the player's heading, runs down the lifetime, feeds the animator and attacks;
 * physics steps then use the stored offset and distance to move. The order in OnFrame matters,
 * because the distance is computed from `movement`, and the animator and the attack use the
 * heading just copied.
 */
#include "game/actors/PatreonController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "game/actors/CharacterMotor.h"
#include "game/actors/MonsterScript.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"

namespace game {

namespace {

AssetManager* Assets() {
    GameMaster* hub = GameMaster::master.get();
    return hub ? hub->assets : nullptr;
}

}  // namespace

void PatreonController::OnActivate() {
    fTimer = fLifeTime;
    if (lookedUp_) return;
    lookedUp_ = true;
    mot = object().GetComponent<CharacterMotor>();
    ms = object().GetComponent<MonsterScript>();
    anim = object().GetComponent<eng::Animator>();
}

void PatreonController::OnFrame() {
    if (GameMaster::Paused()) return;
    CalcMovement();
    CalcDistanceToPlayer();
    UpdateMovement();
    UpdateTimer();
    UpdateAnimator();
    if (ms && mot) ms->Attack(mot->GetForward());
}

void PatreonController::OnPhysicsStep() {
    if (GameMaster::Paused()) return;
    UpdateFixedMovement();
}

void PatreonController::CalcMovement() {
    const AssetManager* assets = Assets();
    const eng::SceneObject* player = assets ? assets->player.get() : nullptr;
    // With no player the last offset is kept, and the physics step goes on using it.
    if (!player) return;
    const eng::Vec3 offset = player->position() - object().position();
    movement = eng::Vec2(offset.x, offset.y);
}

void PatreonController::UpdateMovement() {
    const AssetManager* assets = Assets();
    CharacterMotor* playerMotor = assets ? assets->playerMotor.get() : nullptr;
    // Facing is independent of the walking direction: the companion can move left while looking
    // up.
    if (mot && playerMotor) mot->SetAngle(playerMotor->GetDir());
}

void PatreonController::UpdateTimer() {
    fTimer -= world().DeltaTime();
    if (fTimer > 0.0f) return;
    if (ms) {
        ms->Deactivate();
    } else {
        // Without its life cycle the companion would never leave: it still ends, without the kill.
        object().SetActive(false);
    }
}

void PatreonController::UpdateAnimator() {
    if (!anim) return;
    if (mot) anim->SetFloat("angle", mot->GetDir());
    // Read before this frame's Attack call, so an attack started now reaches the animator in the
    // next frame.
    if (ms) anim->SetBool("attack", ms->GetAttack());
}

void PatreonController::UpdateFixedMovement() {
    // At an offset of (3, 4) the distance is 5, and Move receives (3, 4) unscaled.
    if (mot && fDistanceToPlayer > fMinDistanceToPlayer) mot->Move(movement.x, movement.y);
}

}  // namespace game
