/*
 * Drives the player through a loaded game hub, frame by frame, with simulated finger input, and
 * checks heading, walking, animator values and contact effects. Steer turns a held finger into a
 * joystick and drags it; the stick reported by the touch manager reaches the controller, which
 * works the motor and feeds the animator, and the tests read the results back from these. Finger
 * calls show their effect once a frame is run, so the order of input and frames matters wherever a
 * test steers.
 */
#include <string>

#include "tests/game/GameTestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Animator.h"
#include "game/actors/CharacterMotor.h"
#include "game/actors/PlayerController.h"
#include "game/input/TouchManager.h"
#include "game/items/AssetManager.h"
#include "game/items/InventoryManager.h"
#include "game/score/StatsManager.h"

namespace {

using eng::Vec3;
using game::CharacterMotor;
using game::PlayerController;

class PlayerControllerTest : public GameTestWorld {
  protected:
    // The scene gets one spare object, Thing, 40 units from the origin where the player starts, so
    // it is out of the way until a contact test uses it. One frame is run before a test takes its
    // first readings.
    void SetUp() override {
        LoadHub(R"("norbertTemplate": "Norbert")", R"({"name": "Thing", "position": [0, 40]})");
        player = hub().assets->player.get();
        ASSERT_NE(player, nullptr);
        controller = player->GetComponent<PlayerController>();
        motor = player->GetComponent<CharacterMotor>();
        anim = player->GetComponent<eng::Animator>();
        ASSERT_TRUE(controller && motor && anim);
        Frame();
    }
    // A finger that has become a joystick at the screen centre and is then dragged by `offset` pixels.
    void Steer(eng::Vec2 offset) {
        const eng::Vec2 centre{270.0f, 480.0f};
        world.input().FingerDown(1, centre);
        // The finger must rest until the touch manager has made a stick of it, or the drag below
        // would start before there is a stick. The loop ends on that flag alone, so the loaded
        // scene must let a held finger become one.
        while (!hub().touchInput->bStickActive)
            Frame();
        // Kept so that Release lifts the finger where the drag left it. No frame follows the move,
        // so the caller's next frame is the first to see it.
        finger = centre + offset;
        world.input().FingerMove(1, finger);
    }
    void Release() { world.input().FingerUp(1, finger); }

    eng::Vec2 finger;
    eng::SceneObject* player = nullptr;
    PlayerController* controller = nullptr;
    CharacterMotor* motor = nullptr;
    eng::Animator* anim = nullptr;
};

TEST_F(PlayerControllerTest, WithoutATouchThePlayerStandsAndKeepsItsHeading) {
    // 200 lies past half a turn, so the check on the animator also shows that it gets the heading
    // as it stands, not wrapped to -160.
    motor->SetAngle(200.0f);
    const Vec3 start = player->position();
    RunFor(1.0f);
    EXPECT_EQ(player->position(), start);
    EXPECT_EQ(motor->angle, 200.0f);
    EXPECT_EQ(anim->GetFloat("vert"), 0.0f);
    EXPECT_EQ(anim->GetFloat("angle"), 200.0f);
    EXPECT_FALSE(anim->GetBool("pickup"));
}

TEST_F(PlayerControllerTest, CurvesTowardTheStickWalksAndKeepsTheHeadingOnRelease) {
    Steer({100.0f, 0.0f});
    Frames(2);
    // A proportional turn: clockwise toward the right, but not there at once.
    EXPECT_GT(motor->angle, 0.0f);
    // The stick points right, a heading of 90, and two frames must cover less than half of that
    // turn.
    EXPECT_LT(motor->angle, 45.0f);
    EXPECT_EQ(anim->GetFloat("vert"), 1.0f);
    RunFor(1.5f);
    EXPECT_NEAR(motor->angle, 90.0f, 0.5f);
    EXPECT_NEAR(anim->GetFloat("angle"), motor->angle, 1e-4f);
    EXPECT_EQ(anim->currentState(), "Walk");

    // Walking right at fSpeed once turned.
    const float x = player->position().x;
    RunFor(0.5f);
    EXPECT_NEAR(player->position().x - x, 0.5f * motor->fSpeed, 0.05f);

    Release();
    // The ended touch is still reported for one frame after the lift, so the resting position is
    // taken after that point, when the stick is back at zero.
    Frames(3);
    const Vec3 stopped = player->position();
    const float heading = motor->angle;
    RunFor(0.5f);
    EXPECT_EQ(player->position(), stopped);
    EXPECT_EQ(motor->angle, heading);
    EXPECT_EQ(anim->GetFloat("vert"), 0.0f);
    EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(PlayerControllerTest, ReadsTheStickOfTheSameFrameThoughCreatedBeforeTheTouchManager) {
    Steer({100.0f, 0.0f});
    Frame();
    ASSERT_EQ(hub().touchInput->stick, eng::Vec2(1.0f, 0.0f));
    // If the controller ran before the touch manager's update, it would still hold the value of
    // the frame before.
    EXPECT_EQ(controller->vert, 1.0f);
    RunFor(0.3f);
    Release();
    Frame();  // the lifted finger shows once more, as ended
    Frame();
    ASSERT_EQ(hub().touchInput->stick, eng::Vec2());
    EXPECT_EQ(controller->vert, 0.0f);
    // No frame of walking after the one in which the stick went back to zero.
    const Vec3 stopped = player->position();
    Frame();
    EXPECT_EQ(player->position(), stopped);
}

TEST_F(PlayerControllerTest, PausedNothingIsReadTurnedAnimatedOrMoved) {
    Steer({0.0f, -100.0f});
    Frames(3);
    // The finger stays down and dragged during the pause, so a controller that went on reading it
    // would turn or walk the player.
    hub().gamePaused = true;
    const Vec3 position = player->position();
    const float angle = motor->angle;
    const float vert = anim->GetFloat("vert");
    RunFor(0.5f);
    EXPECT_EQ(player->position(), position);
    EXPECT_EQ(motor->angle, angle);
    EXPECT_EQ(anim->GetFloat("vert"), vert);
    EXPECT_EQ(controller->vert, vert);
}

TEST_F(PlayerControllerTest, AFrozenMotorStillFeedsTheAngleButNotVertOrPickup) {
    // Planted values that show any later write: with the stick held out, an unfrozen player would
    // have vert at 1.
    anim->SetFloat("vert", 0.7f);
    anim->SetBool("pickup", true);
    motor->SetFrozen(true);
    Steer({100.0f, 0.0f});
    Frames(5);
    EXPECT_EQ(anim->GetFloat("vert"), 0.7f);
    EXPECT_TRUE(anim->GetBool("pickup"));
    EXPECT_GT(anim->GetFloat("angle"), 0.0f);
    EXPECT_NEAR(anim->GetFloat("angle"), motor->angle, 1e-4f);
    EXPECT_EQ(player->position(), Vec3());  // frozen: turns, does not walk
}

TEST_F(PlayerControllerTest, TheContactTableGoesByTagInItsOrder) {
    // One row per tag; damaged stands for both the hit animation and the lost heart. An empty tag
    // and a lower-case door do nothing, so tags must match in case.
    struct Case {
        const char* tag;
        bool resetsHeading;
        bool key;
        int coins;
        bool damaged;
        int score;
    };
    // A door is the room's exit: the room sequence scores it (this scene has no rooms to move on to).
    const Case cases[] = {
        {"Door", true, false, 0, false, 1},      {"Key", false, true, 0, false, 0},
        {"Coin", false, false, 1, false, 0},     {"Interactable", false, false, 0, false, 0},
        {"Explosion", false, false, 0, true, 0}, {"Fire", false, false, 0, true, 0},
        {"Acid", false, false, 0, true, 0},      {"Enemy", false, false, 0, false, 0},
        {"", false, false, 0, false, 0},         {"door", false, false, 0, false, 0},
    };
    eng::SceneObject& other = *world.Find("Thing");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // One object and one hub serve the whole table, so whatever a row can change is put back
        // first. Without the return to Idle, GetDamaged from the Explosion row could still show in
        // a later one.
        motor->SetAngle(120.0f);
        hub().inventory->bGotKey = false;
        hub().stats->Coins = 0;
        hub().stats->iHealth = 3;
        hub().stats->iScore = 0;
        anim->Play("Idle");
        other.SetTag(c.tag);
        controller->OnContact(other);
        EXPECT_EQ(motor->angle, c.resetsHeading ? 0.0f : 120.0f);
        if (c.resetsHeading) {
            EXPECT_EQ(motor->GetForward(), Vec3(0.0f, 1.0f, 0.0f));
        }
        EXPECT_EQ(hub().inventory->bGotKey, c.key);
        EXPECT_EQ(hub().stats->Coins, c.coins);
        EXPECT_EQ(anim->currentState() == "GetDamaged", c.damaged);
        EXPECT_EQ(hub().stats->iHealth, c.damaged ? 2 : 3);  // a hit costs the run a heart
        EXPECT_EQ(hub().stats->iScore, c.score);
    }
}

TEST_F(PlayerControllerTest, TriggerContactsReachTheTableEvenWhilePaused) {
    hub().gamePaused = true;
    eng::SceneObject& key = *world.Find("Thing");
    key.SetTag("Key");
    auto& collider = key.AddComponent<eng::BoxCollider>();
    collider.SetTrigger(true);
    // Here the contact comes from overlapping colliders, not from a direct OnContact call, and one
    // frame is enough to deliver it.
    key.SetPosition(player->position());
    Frame();
    EXPECT_TRUE(hub().inventory->bGotKey);
}

}  // namespace
