#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {
class Rigidbody;
}

namespace game {

// The movement component shared by every actor that walks the dungeon: a heading kept as an angle and as the
// matching unit direction in the ground plane, turning, and moving along the heading at a fixed speed. Three
// condition flags (mobile, frozen, paralysed) stop movement but never turning. The motor never rotates its
// object: the owner's animator shows the heading.
//
// Heading: degrees, 0 along +y (up on the screen), 90 along +x, growing clockwise; forward is
// (sin angle, cos angle, 0). The angle is not kept in a fixed range: turning reduces it into (-360, 360) by a
// truncated remainder; GetDir gives a non-negative reading.
//
// Owners turn once per frame and move once per physics step; the time step of every operation is the
// world's DeltaTime() at the moment of the call (the frame time in frame callbacks, the fixed step in
// physics-step callbacks). The motor has no callbacks of its own besides its set-up.
//
// Settings (defaults and units in the settings table, ActorComponents.cpp): "fSpeed", "fAngularSpeed" (per
// unit of input for Turn(float); the gain of Turn(target)), "mobile".
class CharacterMotor : public eng::Component {
  public:
    // Degrees to radians, as the single-precision constant the headings are computed with.
    static constexpr float kDegToRad = 0.017453292f;

    eng::Ref<eng::Rigidbody> rb;  // the object's rigid body; kept, never driven (movement writes positions)
    float fSpeed{};
    float fAngularSpeed{};
    eng::Vec3 forward;
    float angle = 0.0f;
    bool mobile{};
    bool frozen = false;
    bool paralyzed = false;

    // Position += forward * input * fSpeed * dt, unless frozen, paralysed or not mobile.
    void MoveForward(float input);
    // Position += (x, y, 0) * fSpeed * dt under the same guards; the vector's length scales the speed.
    void Move(float x, float y);
    // angle += fAngularSpeed * input * dt, reduced into (-360, 360).
    void Turn(float input);
    // Proportional turn toward a point: angle += delta * fAngularSpeed * dt / 180, where delta is the signed
    // angle (clockwise positive) from forward to the direction of the target. No turn for a target at the
    // object's own position.
    void Turn(eng::Vec3 target);
    // angle = input, plus 360 once if input is negative.
    void SetAngle(float input);
    // angle += (input - angle) * dt * speed, plus 360 if the result is negative.
    void InterpolateAngle(float input, float speed);
    // Adds 360 to a negative angle; forward stays as it is (same heading).
    void CorrectAngle();
    void CalcForward();
    // Heading up: angle 0, forward (0, 1, 0).
    void ResetForward();
    void SetMobility(bool input) { mobile = input; }
    void SetFrozen(bool input) { frozen = input; }
    void SetParalyze(bool input) { paralyzed = input; }
    // Clears frozen and paralysed; mobile is left alone.
    void ResetConditions();
    [[nodiscard]] bool Frozen() const { return frozen; }
    [[nodiscard]] bool Paralyzed() const { return paralyzed; }
    [[nodiscard]] eng::Vec3 GetForward() const { return forward; }
    // The angle made non-negative by adding 360 once to a negative value, stored back; may be 360 or more
    // after SetAngle with a large argument.
    float GetDir();

    // The signed angle in degrees from `from` to `to` in the ground plane, positive clockwise as seen on the
    // screen; 0 when either vector is zero. Exactly opposite vectors give +180.
    [[nodiscard]] static float SignedAngleClockwise(eng::Vec3 from, eng::Vec3 to);

  protected:
    // First activation: finds the rigid body and computes forward from the angle.
    void OnActivate() override;

  private:
    [[nodiscard]] bool CanMove() const { return mobile && !frozen && !paralyzed; }
    [[nodiscard]] float Step() const;

    bool activatedOnce_ = false;
};

}  // namespace game
