/*
 * Compares the player's health with the previous reading and turns a drop into a vibration and a
 * countdown in left_, which UpdateShake converts through Offset into a camera view offset.
 */
#include "game/ui/HitShake.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Camera.h"
#include "game/core/GameMaster.h"
#include "game/core/PlayerSettings.h"
#include "game/score/StatsManager.h"

namespace game {

bool HitShake::reduceMotion = false;
bool HitShake::vibration = true;

void HitShake::OnCreate() {
    PlayerSettings::Apply(PlayerSettings::Load(world().services().storage));
}

float HitShake::Offset(float t, float* x, float* y) const {
    if (t < 0.0f || t >= fDuration || fDuration <= 0.0f) {
        *x = *y = 0.0f;
        return 0.0f;
    }
    const float fade = 1.0f - t / fDuration;
    // Halfway through, fade is 0.5, so the amplitude is down to a quarter of fAmplitude.
    const float a = fAmplitude * fade * fade;
    // Two quick incommensurate wobbles: a jolt that reads as a knock, not a sway.
    *x = a * std::sin(t * 97.0f);
    *y = a * std::cos(t * 71.0f);
    return a;
}

void HitShake::UpdateShake() {
    const GameMaster* hub = GameMaster::master.get();
    eng::Camera* camera = object().GetComponent<eng::Camera>();
    if (!camera) return;
    const int health = hub && hub->stats ? hub->stats->iHealth : lastHealth_;
    // The value -1000 means no health has been read yet, so the first reading never counts as a
    // hit.
    const bool hit = lastHealth_ != -1000 && health < lastHealth_;
    if (hit && vibration) eng::haptics::Vibrate(iVibration);
    if (hit && !reduceMotion) left_ = fDuration;
    lastHealth_ = health;
    if (left_ <= 0.0f) return;
    left_ -= world().DeltaTime();
    float x = 0.0f, y = 0.0f;
    if (left_ > 0.0f && !reduceMotion) Offset(fDuration - left_, &x, &y);
    if (left_ <= 0.0f || reduceMotion) left_ = 0.0f;
    // The frame that ends a shake still gets here with x and y at zero; without that write the
    // view would keep its last offset.
    camera->SetViewOffset({x, y});
}

}  // namespace game
