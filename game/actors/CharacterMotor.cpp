/*
 * Does the heading arithmetic and the position writes for walking actors. The angle is the source
 * and forward is derived from it, so code that writes angle directly must call CalcForward before
 * the next MoveForward, or the actor walks along the old heading.
 */
#include "game/actors/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

namespace game {

namespace {

constexpr float kRadToDeg = 57.29578f;

}  // namespace

float CharacterMotor::Step() const {
    return world().DeltaTime();
}

void CharacterMotor::OnActivate() {
    if (activatedOnce_) return;
    activatedOnce_ = true;
    rb = object().GetComponent<eng::Rigidbody>();
    CalcForward();
}

void CharacterMotor::MoveForward(float input) {
    if (!CanMove()) return;
    eng::SceneObject& o = object();
    o.SetPosition(o.position() + forward * (input * fSpeed * Step()));
}

void CharacterMotor::Move(float x, float y) {
    if (!CanMove()) return;
    eng::SceneObject& o = object();
    o.SetPosition(o.position() + eng::Vec3(x, y, 0.0f) * (fSpeed * Step()));
}

void CharacterMotor::Turn(float input) {
    angle += fAngularSpeed * input * Step();
    // fmod keeps the sign: 370 becomes 10, but -370 becomes -10.
    angle = std::fmod(angle, 360.0f);
    CalcForward();
}

void CharacterMotor::Turn(eng::Vec3 target) {
    const eng::Vec3 d = (target - object().position()).Normalized();
    const float delta = SignedAngleClockwise(forward, d);
    // With a gain of 90 and a 0.02 s step, a target 60 degrees clockwise adds 60 * 90 * 0.02 / 180
    // = 0.6 degrees, so the turn slows as the heading closes in.
    angle += delta * fAngularSpeed * Step() / 180.0f;
    angle = std::fmod(angle, 360.0f);
    CalcForward();
}

void CharacterMotor::SetAngle(float input) {
    angle = input < 0.0f ? input + 360.0f : input;
    CalcForward();
}

void CharacterMotor::InterpolateAngle(float input, float speed) {
    angle += (input - angle) * Step() * speed;
    if (angle < 0.0f) angle += 360.0f;
    CalcForward();
}

void CharacterMotor::CorrectAngle() {
    if (angle < 0.0f) angle += 360.0f;
}

void CharacterMotor::CalcForward() {
    const float radians = angle * kDegToRad;
    forward = eng::Vec3(std::sin(radians), std::cos(radians), 0.0f);
}

void CharacterMotor::ResetForward() {
    angle = 0.0f;
    forward = eng::Vec3(0.0f, 1.0f, 0.0f);
}

void CharacterMotor::ResetConditions() {
    frozen = false;
    paralyzed = false;
}

float CharacterMotor::GetDir() {
    if (angle < 0.0f) angle += 360.0f;
    return angle;
}

float CharacterMotor::SignedAngleClockwise(eng::Vec3 from, eng::Vec3 to) {
    const float lengths = from.Length() * to.Length();
    // Dividing by zero here would give NaN, which would then stay in angle through every later
    // addition.
    if (lengths < 1e-12f) return 0.0f;
    const float dot = (from.x * to.x + from.y * to.y + from.z * to.z) / lengths;
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
    const float unsignedAngle = std::acos(std::clamp(dot, -1.0f, 1.0f)) * kRadToDeg;
    // Clockwise on the screen (x right, y up) is a negative z in the cross product from x to.
    const float crossZ = from.x * to.y - from.y * to.x;
    // From up (0, 1) to right (1, 0), crossZ is 0 * 0 - 1 * 1 = -1, giving +90.
    return crossZ <= 0.0f ? unsignedAngle : -unsignedAngle;
}

}  // namespace game
