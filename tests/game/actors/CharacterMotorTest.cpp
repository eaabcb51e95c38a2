/*
 * Exercises the motor that turns and moves an actor, in a bare world holding one object. Turning
 * is done from a frame callback and movement from a physics-step callback, both supplied by the
 * Driver component on the same object. The fixture's helpers install a function, run the frames
 * and remove it again. Headings are in degrees clockwise from up, so the forward vector is (sin,
 * cos) of the angle, and much of the checking concerns when an angle is brought back into range.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"
#include "game/Game.h"
#include "game/actors/CharacterMotor.h"

namespace {

using eng::Vec3;
using game::CharacterMotor;

// Runs a function in every frame callback and another in every physics-step callback, so the motor sees the
// time step its owners give it.
class Driver : public eng::Component {
  public:
    // Either function may be empty, in which case its callback does nothing.
    std::function<void()> frame;
    std::function<void()> step;

  protected:
    void OnFrame() override {
        if (frame) frame();
    }
    void OnPhysicsStep() override {
        if (step) step();
    }
};

class CharacterMotorTest : public ::testing::Test {
  protected:
    CharacterMotorTest() {
        game::RegisterAll(world.registry());
        eng::SceneObject& o = world.CreateObject("Actor");
        motor = &o.AddComponent<CharacterMotor>();
        driver = &o.AddComponent<Driver>();
        object = &o;
    }
    // Frames of `frameTime` seconds for `seconds`, each calling `turn` once.
    void TurnEachFrame(float seconds, float frameTime, std::function<void()> turn) {
        driver->frame = std::move(turn);
        // Rounded to the nearest count, because a quotient a hair under a whole number would lose
        // a frame if merely truncated.
        const int frames = static_cast<int>(seconds / frameTime + 0.5f);
        for (int i = 0; i < frames; ++i)
            world.RunFrame(frameTime);
        // Cleared because the function may capture locals of the test by reference, and because
        // later frames must not go on turning.
        driver->frame = nullptr;
    }
    // One frame of one physics step, calling `move` in the step.
    void OneStep(std::function<void()> move) {
        driver->step = std::move(move);
        // A frame exactly one fixed step long gives the callback one run, so the distance moved
        // can be worked out by hand.
        world.RunFrame(eng::World::kFixedStep);
        driver->step = nullptr;
    }

    eng::World world;
    eng::SceneObject* object = nullptr;
    CharacterMotor* motor = nullptr;
    Driver* driver = nullptr;
};

void ExpectVecNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CharacterMotorTest, FreshMotorFacesUp) {
    ExpectVecNear(motor->GetForward(), {0.0f, 1.0f, 0.0f}, 0.0f);
    EXPECT_EQ(motor->GetDir(), 0.0f);
}

TEST_F(CharacterMotorTest, TurningReducesByATruncatedRemainder) {
    motor->SetAngle(350.0f);
    // At the default 90 degrees per second each 0.1 s frame adds 9, so ten frames take 350 to 440,
    // and the remainder by 360 is 80.
    TurnEachFrame(1.0f, 0.1f, [this] { motor->Turn(1.0f); });
    EXPECT_NEAR(motor->angle, 80.0f, 1e-3f);  // 440 reduced, not kept

    motor->SetAngle(10.0f);
    // Five frames of -9 take 10 to -35.
    TurnEachFrame(0.5f, 0.1f, [this] { motor->Turn(-1.0f); });
    EXPECT_NEAR(motor->angle, -35.0f, 1e-3f);  // the remainder keeps the sign: no wrap to 325
    ExpectVecNear(motor->GetForward(), {std::sin(-35.0f * CharacterMotor::kDegToRad),
                                        std::cos(-35.0f * CharacterMotor::kDegToRad), 0.0f});
    EXPECT_NEAR(motor->GetDir(), 325.0f, 1e-3f);
    EXPECT_NEAR(motor->angle, 325.0f, 1e-3f);  // GetDir stores what it returns
}

TEST_F(CharacterMotorTest, SetAngleAddsOneTurnToNegativeAnglesOnly) {
    struct Case {
        float input;
        float angle;
        Vec3 forward;
    };
    // The forward vectors show that an angle left out of range still gives the right heading: -90
    // points left just as 270 does, and 540 points down just as 180 would.
    const Case cases[] = {
        {-90.0f, 270.0f, {-1.0f, 0.0f, 0.0f}},
        {-450.0f, -90.0f, {-1.0f, 0.0f, 0.0f}},  // 360 is added once only
        {540.0f, 540.0f, {0.0f, -1.0f, 0.0f}},   // large values are kept
        {90.0f, 90.0f, {1.0f, 0.0f, 0.0f}},
        {0.0f, 0.0f, {0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        motor->SetAngle(c.input);
        EXPECT_EQ(motor->angle, c.angle);
        ExpectVecNear(motor->GetForward(), c.forward);
    }
    motor->SetAngle(540.0f);
    EXPECT_EQ(motor->GetDir(), 540.0f);
    motor->SetAngle(-450.0f);
    // SetAngle stored -450 + 360 = -90, and GetDir adds a second turn to that. The 540 above comes
    // back unreduced because only negative angles are corrected.
    EXPECT_EQ(motor->GetDir(), 270.0f);
}

TEST_F(CharacterMotorTest, CorrectAngleAndInterpolateStayOnTheSameHeading) {
    motor->angle = -35.0f;
    // The angle was written directly, past SetAngle, so the forward vector has to be recalculated
    // before it is read.
    motor->CalcForward();
    const Vec3 before = motor->GetForward();
    motor->CorrectAngle();
    EXPECT_EQ(motor->angle, 325.0f);
    // An exact comparison: correcting the number may not shift the vector even by rounding.
    EXPECT_EQ(motor->GetForward(), before);

    motor->SetAngle(10.0f);
    // The motor covers the difference times the rate times the frame time: (-190 - 10) * 1 * 0.1 =
    // -20.
    TurnEachFrame(0.1f, 0.1f, [this] { motor->InterpolateAngle(-190.0f, 1.0f); });
    EXPECT_NEAR(motor->angle, 350.0f, 1e-3f);  // 10 - 20 = -10, plus 360
}

TEST_F(CharacterMotorTest, TurnTowardATargetIsProportionalAndSigned) {
    struct Case {
        const char* name;
        Vec3 target;  // relative to the actor, which faces up
        float angle;  // after one frame of 0.02 s with the default gain of 90
    };
    // The step is gain * time * offset / 180, with the offset in degrees. For a target at the
    // right that is 90 * 0.02 * 90 / 180 = 0.9. Straight behind, the offset is 180 and the whole
    // 1.8 is used.
    const Case cases[] = {
        {"right turns clockwise", {1.0f, 0.0f, 0.0f}, 0.9f},
        {"left turns counter-clockwise", {-1.0f, 0.0f, 0.0f}, -0.9f},
        {"45 degrees right turns half as fast", {1.0f, 1.0f, 0.0f}, 0.45f},
        {"straight behind turns at the full rate", {0.0f, -3.0f, 0.0f}, 1.8f},
        {"ahead does not turn", {0.0f, 5.0f, 0.0f}, 0.0f},
        {"own position does not turn", {0.0f, 0.0f, 0.0f}, 0.0f},
    };
    object->SetPosition({2.0f, -1.0f, 0.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case assumes the actor faces up, so the turn made by the previous case must be
        // undone.
        motor->ResetForward();
        const Vec3 target = object->position() + c.target;
        TurnEachFrame(0.02f, 0.02f, [&] { motor->Turn(target); });
        EXPECT_NEAR(motor->angle, c.angle, 1e-3f);
    }
}

TEST_F(CharacterMotorTest, TurnTowardATargetApproachesWithoutOvershoot) {
    // With this gain a 0.02 s frame closes 7.2 / 180, or 4%, of the remaining offset. After 150
    // frames about 0.2 of the 90 degrees is left, inside the half degree allowed below.
    motor->fAngularSpeed = 360.0f;
    const Vec3 target = object->position() + Vec3(1.0f, 0.0f, 0.0f);
    float last = motor->angle;
    TurnEachFrame(3.0f, 0.02f, [&] {
        motor->Turn(target);
        EXPECT_GE(motor->angle, last);
        EXPECT_LE(motor->angle, 90.0f);
        last = motor->angle;
    });
    EXPECT_NEAR(motor->angle, 90.0f, 0.5f);
}

TEST_F(CharacterMotorTest, MovesAlongTheHeadingOrTheGivenVector) {
    motor->SetAngle(90.0f);
    OneStep([this] { motor->MoveForward(0.5f); });
    ExpectVecNear(object->position(), {0.1f, 0.0f, 0.0f});  // 0.5 * 10 * 0.02 to the right

    object->SetPosition({});
    // Each component is multiplied by the speed of 10 and the 0.02 s step, so the vector's length
    // of 5 gives a move of one whole unit.
    OneStep([this] { motor->Move(3.0f, 4.0f); });
    ExpectVecNear(object->position(), {0.6f, 0.8f, 0.0f});  // not normalised
}

TEST_F(CharacterMotorTest, AnyConditionStopsMovementButNotTurning) {
    struct Case {
        const char* name;
        std::function<void(CharacterMotor&)> condition;
    };
    const Case cases[] = {
        {"frozen", [](CharacterMotor& m) { m.SetFrozen(true); }},
        {"paralysed", [](CharacterMotor& m) { m.SetParalyze(true); }},
        {"immobile", [](CharacterMotor& m) { m.SetMobility(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        motor->ResetConditions();
        // Needed beside ResetConditions, which clears freezing and paralysis but leaves mobility
        // as the last case set it.
        motor->SetMobility(true);
        motor->ResetForward();
        object->SetPosition({});
        c.condition(*motor);
        OneStep([this] {
            motor->MoveForward(1.0f);
            motor->Move(1.0f, 1.0f);
        });
        EXPECT_EQ(object->position(), Vec3());
        // Turning is tried under the same condition that has just blocked both kinds of movement.
        TurnEachFrame(0.02f, 0.02f, [this] { motor->Turn(Vec3(1.0f, 0.0f, 0.0f)); });
        EXPECT_GT(motor->angle, 0.0f);
    }
}

TEST_F(CharacterMotorTest, ResetConditionsLeavesMobility) {
    motor->SetMobility(false);
    motor->SetFrozen(true);
    motor->SetParalyze(true);
    motor->ResetConditions();
    EXPECT_FALSE(motor->Frozen());
    EXPECT_FALSE(motor->Paralyzed());
    EXPECT_FALSE(motor->mobile);
}

}  // namespace
