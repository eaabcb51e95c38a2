#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/items/AssetManager.h"

namespace eng {
class Collider;
class SceneObject;
}  // namespace eng

namespace game {

class EffectScript;

// A crossbow turret's targets: the monsters ("Enemy") whose colliders overlapped the circle of radius 5
// around the player when the turret was put on, in the order the physics query gave them, one entry per
// collider. It never looks again. The current target is dropped the frame after it leaves play, and the
// index then steps on by one, which passes over the entry that moved into the dropped one's place.
class AimingManager : public eng::Component {
  public:
    std::vector<eng::Ref<eng::SceneObject>> targets;
    int32_t current = 0;

    static constexpr float kDetectRadius = 5.0f;

    void Init();
    void UpdateTarget();
    void DetectTargets();
    void AddToList(eng::SceneObject* t);
    void RemoveFromList(int i);
    // Empties the list and starts the next detection at the first entry again, so a reused turret aims at
    // its new targets instead of an index left over from its last life.
    void ClearList();
    void NextTarget();
    void ResetTarget();
    // The entry at `current`, or nullptr when the list is empty or `current` lies outside it.
    [[nodiscard]] eng::SceneObject* GetCurrent() const;
    [[nodiscard]] bool Empty() const { return targets.empty(); }

  protected:
    void OnFrame() override;

  private:
    // The query's answer, kept so that a detection in play allocates nothing once it has grown.
    std::vector<eng::Collider*> found_;
};

// A crossbow turret riding on the player: it aims at its current target (or where the player faces when it
// has none), turning by the fraction fAngularSpeed x frame time per frame, keeps its aim marker two units
// ahead, and shoots an arrow of its element every fCoolDown seconds of unpaused play. A new copy shoots on
// its first unpaused frame; the shot timer carries over between a copy's lives. With auto-aim off, it ends
// itself while the player can move. Its life is its EffectScript's.
//
// Settings (defaults in ItemComponents.cpp): "element", "fCoolDown" (seconds), "fAngularSpeed" (per second).
class CrossBowEffectScript : public eng::Component {
  public:
    using EffectIDs = AssetManager::EffectIDs;
    using ItemIDs = AssetManager::ItemIDs;
    using RuneIDs = AssetManager::RuneIDs;

    void UpdateForward();
    void CalcForward(eng::Vec3 t);
    void UpdateTarget();
    void UpdateTimer();
    void Shoot();
    void UpdatePlayer();
    [[nodiscard]] EffectIDs GetArrowType() const;
    [[nodiscard]] ItemIDs GetItemType() const;
    void ResetTimer() { fTimer = 0.0f; }
    [[nodiscard]] eng::Vec3 Forward() const { return forward; }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

  private:
    friend void RegisterItemComponents(eng::Registry& registry);

    [[nodiscard]] static eng::Vec3 PlayerFacing();
    // Turns the drawn bow (the first child with a sprite, if any) along the aim.
    void TurnBow();

    RuneIDs element{};
    float fCoolDown{};
    float fAngularSpeed{};
    eng::Vec3 forward{0.0f, 1.0f, 0.0f};
    eng::Ref<EffectScript> effect;
    eng::Ref<eng::SceneObject> target;
    float fTimer = 0.0f;
    eng::Ref<AimingManager> aim;
    eng::Ref<eng::SceneObject> bow_;
};

// The spherical interpolation between two unit directions by the fraction t in [0, 1]: the direction at the
// fraction t of the angle from `from` to `to`. Opposite directions turn about the z axis, the axis of the
// plane of play.
eng::Vec3 SlerpDirection(eng::Vec3 from, eng::Vec3 to, float t);

}  // namespace game
