/*
 * Drives a turret that aims along a list of targets and shoots. On creation the script looks up
 * its aiming component, marker and bow; on activation it takes the player's facing and has the
 * list filled, and on deactivation it has the list emptied. Each unpaused frame then runs one way:
 * direction, marker, shot timer, and the check whether the turret should end. The aiming component
 * prunes the list in its own frame callback, and the script reads it through GetCurrent, which may
 * give nothing. The direction in forward feeds bow, marker and arrow alike.
 */
#include "game/items/CrossBowEffectScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/Marking.h"
#include "game/items/EffectScript.h"
#include "game/items/PoolManager.h"
#include "game/items/Tags.h"

namespace game {

eng::Vec3 SlerpDirection(eng::Vec3 from, eng::Vec3 to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Rounding can push the product of two unit vectors slightly past 1, where acos would give
    // NaN.
    const float dot = std::clamp(from.x * to.x + from.y * to.y + from.z * to.z, -1.0f, 1.0f);
    const float angle = std::acos(dot);
    if (angle < 1e-4f) return to;
    const float s = std::sin(angle);
    if (s < 1e-4f) {
        // Opposite: turn `from` about z by the fraction of half a turn.
        const float a = t * angle;
        // Half way from up (0, 1, 0) to down, a is a quarter turn and the result is (-1, 0, 0).
        // The general formula below would divide by almost zero here.
        return {from.x * std::cos(a) - from.y * std::sin(a), from.x * std::sin(a) + from.y * std::cos(a),
                from.z};
    }
    // Half way between up and right, both weights are 0.707, which gives (0.707, 0.707, 0), still
    // of length 1.
    const float wa = std::sin((1.0f - t) * angle) / s;
    const float wb = std::sin(t * angle) / s;
    return from * wa + to * wb;
}

void AimingManager::Init() {
    targets.clear();
}

void AimingManager::OnFrame() {
    if (GameMaster::Paused()) return;
    UpdateTarget();
}

void AimingManager::UpdateTarget() {
    if (targets.empty()) return;
    if (current >= 0 && current < static_cast<int32_t>(targets.size())) {
        const eng::SceneObject* t = targets[static_cast<size_t>(current)].get();
        if (!t || !t->activeInHierarchy()) ResetTarget();
    }
}

void AimingManager::DetectTargets() {
    const GameMaster* hub = GameMaster::master.get();
    const AssetManager* assets = hub ? hub->assets : nullptr;
    const eng::Physics* physics = world().services().physics;
    // Hits are appended to the targets, so the list must have been emptied since the last
    // detection, as OnDeactivate does through ClearList.
    if (!assets || !assets->player || !physics) return;
    // Every layer: monsters sit on the layer that taps pass through, and the turret must still see them.
    found_.clear();
    physics->OverlapCircle(assets->player->position().xy(), kDetectRadius, found_, ~eng::LayerMask{0});
    for (eng::Collider* c : found_)
        if (c->object().tag() == Tags::Enemy) AddToList(&c->object());
}

void AimingManager::AddToList(eng::SceneObject* t) {
    targets.emplace_back(t);
}

void AimingManager::RemoveFromList(int i) {
    if (i >= 0 && i < static_cast<int>(targets.size())) targets.erase(targets.begin() + i);
}

void AimingManager::ClearList() {
    targets.clear();
    current = 0;
}

// Wraps past the end: with three entries and current 2, dropping the last leaves two, current
// becomes 3, and 3 % 2 selects entry 1. An empty list gives 0.
void AimingManager::NextTarget() {
    ++current;
    const int32_t n = static_cast<int32_t>(targets.size());
    if (n > 0 && current < n) return;
    current = n > 0 ? current % n : 0;
}

void AimingManager::ResetTarget() {
    if (current < static_cast<int32_t>(targets.size())) {
        RemoveFromList(current);
        NextTarget();
    }
}

eng::SceneObject* AimingManager::GetCurrent() const {
    if (current < 0 || current >= static_cast<int32_t>(targets.size())) return nullptr;
    return targets[static_cast<size_t>(current)].get();
}

eng::Vec3 CrossBowEffectScript::PlayerFacing() {
    const GameMaster* hub = GameMaster::master.get();
    const AssetManager* assets = hub ? hub->assets : nullptr;
    return assets ? assets->PlayerForward() : eng::Vec3(0.0f, 1.0f, 0.0f);
}

void CrossBowEffectScript::OnCreate() {
    aim = object().GetComponent<AimingManager>();
    if (aim) aim->Init();
    std::vector<Marking*> markings;
    object().GetComponentsInChildren(markings, true);
    // The marker must be another object than the turret: UpdateTarget repositions it every frame,
    // and would otherwise push the turret itself forward.
    for (Marking* m : markings)
        if (&m->object() != &object()) {
            target = &m->object();
            break;
        }
    for (eng::SceneObject* child : object().children())
        if (child->GetComponent<eng::SpriteRenderer>()) {
            bow_ = child;
            break;
        }
    effect = object().GetComponent<EffectScript>();
    fTimer = fCoolDown;
    forward = eng::Vec3(0.0f, 1.0f, 0.0f);
}

void CrossBowEffectScript::OnActivate() {
    // Starts from the player's facing, not the last life's aim, and turns the bow at once.
    forward = PlayerFacing();
    if (aim) aim->DetectTargets();
    TurnBow();
}

void CrossBowEffectScript::OnDeactivate() {
    if (aim) aim->ClearList();
}

// The direction comes first so that marker and arrow use this frame's aim. The end check comes
// last, so a shot that is due still leaves on the frame the turret ends.
void CrossBowEffectScript::OnFrame() {
    if (GameMaster::Paused()) return;
    UpdateForward();
    UpdateTarget();
    UpdateTimer();
    UpdatePlayer();
}

void CrossBowEffectScript::UpdateForward() {
    if (const eng::SceneObject* t = aim ? aim->GetCurrent() : nullptr)
        CalcForward(t->position());
    else
        forward = PlayerFacing();
    TurnBow();
}

void CrossBowEffectScript::CalcForward(eng::Vec3 t) {
    const eng::Vec3 d = (t - object().position()).Normalized();
    if (d.Length() == 0.0f) return;  // a target at the turret gives no direction: keep the aim
    // The fraction applies to the angle still left, so the turn slows as it closes in: at speed 5
    // and 0.02 s frames it is 0.1, turning 9 of 90 degrees, then 8.1 of 81.
    forward = SlerpDirection(forward, d, world().DeltaTime() * fAngularSpeed);
}

void CrossBowEffectScript::UpdateTarget() {
    if (eng::SceneObject* marker = target.get()) marker->SetPosition(object().position() + forward * 2.0f);
}

void CrossBowEffectScript::UpdateTimer() {
    fTimer += world().DeltaTime();
    if (fCoolDown <= fTimer) Shoot();
}

void CrossBowEffectScript::Shoot() {
    if (PoolManager* pools = PoolManager::Current()) {
        // Aiming straight up, the arrow starts 1/3 + 1/2, about 0.83 units, above the turret's
        // position.
        const eng::Vec3 p = object().position() + eng::Vec3(0.0f, 1.0f / 3.0f, 0.0f) + forward / 2.0f;
        pools->ActivateEffect(GetArrowType(), p, forward);
    }
    // Time beyond the cooldown is discarded: with a cooldown of 1 s and 0.3 s frames, shots come
    // every 1.2 s.
    fTimer = 0.0f;
}

void CrossBowEffectScript::UpdatePlayer() {
    const GameMaster* hub = GameMaster::master.get();
    // Without a game manager, auto-aim counts as on and the turret stays.
    const bool autoaim = !GameManager::gm || GameManager::gm->autoaim;
    if (!autoaim && hub && hub->PlayerMobile() && effect) effect->Die();
}

// An element outside the five falls back to Fire, so Shoot has an effect to ask for in every case.
AssetManager::EffectIDs CrossBowEffectScript::GetArrowType() const {
    const AssetManager::Element* e = AssetManager::GetElement(element);
    return e ? e->arrow : EffectIDs::FireArrow;
}

AssetManager::ItemIDs CrossBowEffectScript::GetItemType() const {
    const AssetManager::Element* e = AssetManager::GetElement(element);
    return e ? e->crossBow : ItemIDs::FireCrossBow;
}

void CrossBowEffectScript::TurnBow() {
    if (eng::SceneObject* b = bow_.get()) b->SetUp(forward);
}

}  // namespace game
