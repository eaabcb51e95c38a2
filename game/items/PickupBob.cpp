/*
 * Draws a sprite with a repeating hop whose starting phase comes from the object's position at
 * activation; OnFrame then advances it.
 */
#include "game/items/PickupBob.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

float PickupBob::Lift(float t) const {
    // The negated test also catches a NaN period, which `<= 0` would let through.
    if (!(fPeriod > 0.0f)) return 0.0f;
    // A hop: |sin| rises quickly from the floor and falls back onto it.
    return fHeight * std::fabs(std::sin(3.14159265f * t / fPeriod));
}

void PickupBob::OnActivate() {
    sprite_ = object().GetComponent<eng::SpriteRenderer>();
    if (!sprite_) sprite_ = object().GetComponentInChildren<eng::SpriteRenderer>(true);
    const eng::Vec3 at = object().position();
    // At (1, 2) with a 2 s period: 0.37 + 1.22 = 1.59, fmod leaves 0.59, so t_ starts at 1.18 s.
    t_ = std::fmod(std::fabs(at.x * 0.37f + at.y * 0.61f), 1.0f) * fPeriod;
    if (sprite_) {
        sprite_->SetDrawScale(fScale);
        sprite_->SetDrawOffset({0.0f, Lift(t_)});
    }
}

void PickupBob::OnFrame() {
    if (!sprite_) return;
    t_ += world().DeltaTime();
    if (fPeriod > 0.0f && t_ >= fPeriod) t_ = std::fmod(t_, fPeriod);
    sprite_->SetDrawOffset({0.0f, Lift(t_)});
}

}  // namespace game
