#include <string>

#include "game/actors/MovingObjectController.h"
#include "game/input/TouchManager.h"
#include "tests/game/actors/MonsterFixture.h"

namespace {

using eng::Vec3;
using game::CharacterMotor;
using game::MovingObjectController;
using Mode = game::MovingObjectController::Mode;

// Moving objects in small scenes: the hub's pools hold torches (an egg released shows as an active torch),
// and a target for the monsters stands at the origin unless placed elsewhere.
class MovingObjectControllerTest : public MonsterFixture {
  protected:
    // A moving object at (x, y) under a parent "Room" at (rx, ry), with extra controller settings (JSON
    // members without braces), extra children and the motor's turning rate (degrees per second; the gain of a
    // turn toward a point is a 180th of it per second).
    static std::string Mover(const std::string& name, float x, float y, const std::string& controller,
                             const std::string& children = "", int angularSpeed = 90) {
        return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
               R"(], "components": [
                {"type": "Rigidbody", "bodyType": "Dynamic", "fixedRotation": true},
                {"type": "CircleCollider", "radius": 0.4},
                {"type": "CharacterMotor", "fSpeed": 2, "fAngularSpeed": )" +
               std::to_string(angularSpeed) + R"(},
                {"type": "MovingObject"},
                {"type": "MovingObjectController", )" +
               controller + "}], \"children\": [" + children + "]}";
    }
    struct Parts {
        eng::SceneObject* object = nullptr;
        MovingObjectController* controller = nullptr;
        CharacterMotor* motor = nullptr;
    };
    Parts Mine(const std::string& name) {
        Parts p;
        p.object = world.Find(name);
        if (!p.object) return p;
        p.controller = p.object->GetComponent<MovingObjectController>();
        p.motor = p.object->GetComponent<CharacterMotor>();
        return p;
    }
    // A finger held until it becomes a joystick at the screen centre, then dragged by `offset` pixels.
    void Steer(eng::Vec2 offset) {
        const eng::Vec2 centre{270.0f, 480.0f};
        world.input().FingerDown(1, centre);
        while (!hub().touchInput->bStickActive)
            Frame();
        finger = centre + offset;
        world.input().FingerMove(1, finger);
        Frame();
    }
    void Release() {
        world.input().FingerUp(1, finger);
        Frames(2);
    }
    eng::Vec2 finger;
};

TEST_F(MovingObjectControllerTest, AWandererTurnsBackFromEveryContactButTheElementsTheCharmAndLoosePickups) {
    struct Case {
        const char* tag;
        Mode mode;
        float angle;  // the heading after the contact, from 30
        bool frozen;
        bool paralyzed;
        Mode modeAfter;
    };
    const Case cases[] = {
        {"Heat", Mode::Random, 30.0f, false, false, Mode::Random},
        {"Cold", Mode::Random, 30.0f, true, false, Mode::Random},
        {"Energy", Mode::Random, 30.0f, false, true, Mode::Random},
        {"ControllCharm", Mode::Random, 30.0f, false, false, Mode::Controllable},
        {"Coin", Mode::Random, 30.0f, false, false, Mode::Random},
        {"Acid", Mode::Random, 30.0f, false, false, Mode::Random},
        {"Key", Mode::Random, 30.0f, false, false, Mode::Random},
        {"Enemy", Mode::Random, 210.0f, false, false, Mode::Random},
        {"Explosion", Mode::Random, 210.0f, false, false, Mode::Random},
        {"", Mode::Random, 210.0f, false, false, Mode::Random},
        {"Enemy", Mode::Circle, 30.0f, false, false, Mode::Circle},
        {"", Mode::Follow, 30.0f, false, false, Mode::Follow},
    };
    Load(Mover("M", 0.0f, 20.0f, R"("mode": "Random", "fChangingTime": 100)"));
    const Parts m = Mine("M");
    ASSERT_TRUE(m.controller && m.motor);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.tag + "\"");
        m.controller->mode = c.mode;
        m.motor->SetAngle(30.0f);
        m.motor->SetFrozen(c.tag == std::string("Heat"));
        m.motor->SetParalyze(c.tag == std::string("Heat") || c.tag == std::string("Cold"));
        m.controller->timer = 1.0f;

        m.controller->OnContact(c.tag);
        EXPECT_FLOAT_EQ(m.motor->angle, c.angle);
        EXPECT_EQ(m.motor->Frozen(), c.frozen);
        EXPECT_EQ(m.motor->Paralyzed(), c.paralyzed);
        EXPECT_EQ(m.controller->mode, c.modeAfter);
        EXPECT_FLOAT_EQ(m.controller->timer, c.angle == 210.0f ? 0.0f : 1.0f);
    }
    // Reversals keep adding half a turn: 210 becomes 390, still facing the same way as 30.
    m.controller->mode = Mode::Random;
    m.motor->SetAngle(210.0f);
    m.controller->OnContact("Door");
    EXPECT_FLOAT_EQ(m.motor->angle, 390.0f);
    EXPECT_NEAR(m.motor->GetForward().x, 0.5f, 1e-5f);
    EXPECT_NEAR(m.motor->GetForward().y, 0.8660254f, 1e-5f);
}

TEST_F(MovingObjectControllerTest, AWandererPicksAWholeHeadingEveryChangingTimeAndAReversalRestartsTheCount) {
    Load(Mover("M", 0.0f, 20.0f, R"("mode": "Random", "fChangingTime": 1, "fStartAngle": 45)"));
    const Parts m = Mine("M");
    hub().targeter->SetTarget(nullptr);
    RunFor(0.6f);
    EXPECT_FLOAT_EQ(m.motor->angle, 45.0f);
    m.controller->OnContact("Enemy");
    EXPECT_FLOAT_EQ(m.motor->angle, 225.0f);
    // 0.6 s after the reversal the old count would have run out; the new one has not.
    RunFor(0.6f);
    EXPECT_FLOAT_EQ(m.motor->angle, 225.0f);
    EXPECT_NEAR(m.controller->timer, 0.6f, 0.03f);
    RunFor(0.5f);
    EXPECT_LT(m.controller->timer, 0.2f);
    const float picked = m.motor->angle;
    EXPECT_GE(picked, 0.0f);
    EXPECT_LT(picked, 360.0f);
    EXPECT_FLOAT_EQ(picked, static_cast<float>(static_cast<int>(picked)));
}

TEST_F(MovingObjectControllerTest, TheCharmHandsTheObjectToTheJoystickForGood) {
    Load(Mover("M", 0.0f, 20.0f, R"("mode": "Circle", "fStartAngle": 0)", "", 720));
    const Parts m = Mine("M");
    m.controller->OnContact("ControllCharm");
    ASSERT_EQ(m.controller->mode, Mode::Controllable);
    // Leaving and entering the room again keeps the charm.
    m.object->SetActive(false);
    m.object->SetActive(true);
    Frame();
    EXPECT_EQ(m.controller->mode, Mode::Controllable);

    // No finger: it stands still and keeps its heading.
    const Vec3 start = m.object->position();
    RunFor(0.5f);
    EXPECT_NEAR((m.object->position() - start).Length(), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m.motor->angle, 0.0f);

    // A joystick held to the right turns it toward +x and moves it that way at full speed.
    Steer({100.0f, 0.0f});
    const Vec3 before = m.object->position();
    RunFor(2.0f);
    EXPECT_NEAR(m.motor->GetDir(), 90.0f, 5.0f);
    EXPECT_GT(m.object->position().x - before.x, 2.0f);
    // Released: it stops where it is, facing where it faced.
    Release();
    const Vec3 stopped = m.object->position();
    const float heading = m.motor->angle;
    RunFor(0.5f);
    EXPECT_NEAR((m.object->position() - stopped).Length(), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m.motor->angle, heading);
}

TEST_F(MovingObjectControllerTest,
       ReactivationPutsItBackAtItsPlaceInTheRoomFacingTheStartAngleKeepingModeAndTimer) {
    Load(R"({"name": "Room", "position": [5, 30], "children": [)" +
         Mover("M", 1.0f, 2.0f, R"("mode": "Random", "fChangingTime": 100, "fStartAngle": 120)") + "]}");
    const Parts m = Mine("Room/M");
    ASSERT_TRUE(m.controller && m.motor);
    EXPECT_FLOAT_EQ(m.motor->angle, 120.0f);
    RunFor(1.0f);
    const float timer = m.controller->timer;
    ASSERT_GT(timer, 0.5f);
    EXPECT_GT((m.object->localPosition() - Vec3(1.0f, 2.0f, 0.0f)).Length(), 1.0f);
    m.controller->OnContact("Enemy");
    m.controller->timer = timer;
    m.controller->mode = Mode::nModes;
    m.motor->SetFrozen(true);
    m.motor->SetParalyze(true);

    // The room moves while it is away; the object comes back to the same place within it.
    eng::SceneObject* room = world.Find("Room");
    room->SetActive(false);
    room->SetPosition(Vec3(-20.0f, 30.0f, 0.0f));
    room->SetActive(true);
    EXPECT_NEAR(m.object->localPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(m.object->localPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(m.object->position().x, -19.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m.motor->angle, 120.0f);
    EXPECT_FALSE(m.motor->Frozen());
    EXPECT_FALSE(m.motor->Paralyzed());
    EXPECT_EQ(m.controller->mode, Mode::nModes);
    EXPECT_FLOAT_EQ(m.controller->timer, timer);
}

TEST_F(MovingObjectControllerTest, TheModeCountMovesStraightOnWithoutTurning) {
    Load(Mover("M", 0.0f, 20.0f, R"("mode": "nModes", "fStartAngle": 90, "fChangingTime": 0.1)"));
    const Parts m = Mine("M");
    const Vec3 start = m.object->position();
    RunFor(1.0f);
    EXPECT_FLOAT_EQ(m.motor->angle, 90.0f);
    EXPECT_NEAR(m.object->position().x - start.x, 2.0f, 0.1f);
    EXPECT_NEAR(m.object->position().y, start.y, 1e-3f);
    EXPECT_FLOAT_EQ(m.controller->timer, 0.0f);
}

TEST_F(MovingObjectControllerTest, ACircleTurnsClockwiseAndKeepsTurningOnTheSpotWhenFrozen) {
    Load(Mover("M", 0.0f, 20.0f, R"("mode": "Circle", "fStartAngle": 0)"));
    const Parts m = Mine("M");
    RunFor(1.0f);
    EXPECT_NEAR(m.motor->angle, 90.0f, 2.0f);
    // Moving while turning right from up: up and to the right.
    EXPECT_GT(m.object->position().x, 0.5f);
    EXPECT_GT(m.object->position().y, 20.5f);
    m.controller->OnContact("Cold");
    const Vec3 frozenAt = m.object->position();
    RunFor(1.0f);
    EXPECT_NEAR(m.motor->angle, 180.0f, 3.0f);
    EXPECT_NEAR((m.object->position() - frozenAt).Length(), 0.0f, 1e-4f);
    m.controller->OnContact("Heat");
    RunFor(0.5f);
    EXPECT_GT((m.object->position() - frozenAt).Length(), 0.5f);
}

TEST_F(MovingObjectControllerTest, AFollowerChasesTheMonstersTargetUnlessGivenItsOwn) {
    Load(Mover("Free", 0.0f, 20.0f, R"("mode": "Follow", "fStartAngle": 0)", "", 720) + ", " +
             R"({"name": "Post", "position": [-10, 20]}, )" +
             Mover("Tied", 0.0f, 30.0f, R"("mode": "Follow", "fStartAngle": 0, "target": "Post")", "", 720) +
             ", " + R"({"name": "Bait", "position": [10, 20]})",
         0.0f, 0.0f);
    const Parts free = Mine("Free");
    const Parts tied = Mine("Tied");
    // How squarely an object faces a point: 1 straight at it.
    const auto facing = [](const Parts& p, const eng::SceneObject* point) {
        const Vec3 to = (point->position() - p.object->position()).Normalized();
        const Vec3 f = p.motor->GetForward();
        return f.x * to.x + f.y * to.y;
    };
    // The monsters' target is below: the free follower turns round toward it, the tied one toward its post.
    RunFor(3.0f);
    EXPECT_GT(facing(free, target), 0.95f);
    EXPECT_GT(facing(tied, world.Find("Post")), 0.95f);
    // A bait out becomes the target: the free follower heads for it instead.
    hub().targeter->SetTarget(world.Find("Bait"));
    RunFor(3.0f);
    EXPECT_GT(facing(free, world.Find("Bait")), 0.95f);
    EXPECT_GT(facing(tied, world.Find("Post")), 0.95f);
}

TEST_F(MovingObjectControllerTest, DyingReleasesTheCarriedItemFromItsPool) {
    Load(Mover("Carrier", 3.0f, 20.0f, R"("mode": "nModes")",
               R"({"name": "Loot", "active": false, "components": [{"type": "ItemScript", "id": "Egg"}]})") +
         ", " + Mover("Empty", -3.0f, 20.0f, R"("mode": "nModes")"));
    const Parts carrier = Mine("Carrier");
    const Parts empty = Mine("Empty");
    ASSERT_NE(carrier.controller->item.get(), nullptr);
    const Vec3 at = carrier.object->position();
    carrier.controller->Die();
    EXPECT_FALSE(carrier.object->activeSelf());
    ASSERT_EQ(Released().size(), 1u);
    EXPECT_NEAR(Released()[0]->position().x, at.x, 1e-4f);
    EXPECT_NEAR(Released()[0]->position().y, at.y, 1e-4f);
    empty.controller->Die();
    EXPECT_FALSE(empty.object->activeSelf());
    EXPECT_EQ(Released().size(), 1u);
}

}  // namespace
