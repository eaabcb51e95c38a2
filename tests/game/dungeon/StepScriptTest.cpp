#include <string>

#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/MonsterScript.h"
#include "game/dungeon/StepScript.h"
#include "game/items/PoolManager.h"
#include "tests/game/GameTestWorld.h"

namespace {

using game::StepScript;

// A room with the real step at the origin linked to a gate, the real weight beside it, and a probe body whose
// tag the test sets; the player waits below the room.
class StepScriptTest : public GameTestWorld {
  protected:
    void Load(bool gateShown = true) {
        LoadHub(R"("norbertTemplate": "Norbert", "parentTemplate": "Pools", "dummyTemplate": "Dummy")",
                R"({"name": "Room", "children": [
                     {"name": "Step", "template": "Step", "settings": {"StepScript": {"SwitchObject": "Room/Gate"}}},
                     {"name": "Gate", "template": "Barrier", "position": [0, 4], "active": )" +
                    std::string(gateShown ? "true" : "false") + R"(},
                     {"name": "Weight", "template": "Weight", "position": [4, 0]}]},
                   {"name": "Probe", "position": [-6, -6], "components": [
                     {"type": "Rigidbody", "bodyType": "Dynamic"},
                     {"type": "CircleCollider", "radius": 0.2, "isTrigger": true}]},
                   {"name": "Pusher", "position": [6, 0], "components": [
                     {"type": "Rigidbody", "bodyType": "Kinematic"},
                     {"type": "BoxCollider", "size": [0.8, 0.8]}]})");
        // Moves the player off the step, so that each test starts with a count of zero.
        MovePlayer(kAway);
        Frame();
    }
    StepScript& step() { return *world.Find("Room/Step")->GetComponent<StepScript>(); }
    eng::SceneObject& player() { return *hub().assets->player; }
    eng::SceneObject* poolParent() { return hub().assets->pools.get(); }
    // Reads the object's own flag, so the gate's state can be checked even while its room is
    // switched off.
    bool Shown(const std::string& path) { return world.Find(path)->activeSelf(); }
    void MovePlayer(eng::Vec3 at) {
        player().Teleport(at);
        // The contacts come from physics, so frames have to run before the step's count is read.
        Frames(2);
    }
    void MoveProbe(const std::string& tag, eng::Vec3 at) {
        eng::SceneObject& probe = *world.Find("Probe");
        // The tag is set before the move, so both the arrival on the new spot and the departure
        // from the old one are judged by the new tag.
        probe.SetTag(tag);
        probe.Teleport(at);
        Frames(2);
    }
    // Pressed, with the pressed look alone on show.
    void ExpectPressed(bool pressed) {
        EXPECT_EQ(step().IsPressed(), pressed);
        EXPECT_EQ(Shown("Room/Step/Pressed"), pressed);
        EXPECT_EQ(Shown("Room/Step/Released"), !pressed);
    }

    static constexpr eng::Vec3 kOn{0.0f, 0.0f, 0.0f};
    static constexpr eng::Vec3 kAway{0.0f, -8.0f, 0.0f};
};

TEST_F(StepScriptTest, APlayerAndAMonsterPressItOnceAndItReleasesOnlyWhenBothHaveLeft) {
    // The gate is flipped, not just opened: one that starts hidden appears while the step is
    // pressed.
    for (const bool gateShown : {true, false}) {
        SCOPED_TRACE(gateShown ? "gate shown" : "gate hidden");
        Load(gateShown);
        ExpectPressed(false);
        EXPECT_EQ(Shown("Room/Gate"), gateShown);

        MovePlayer(kOn);
        EXPECT_EQ(step().nSteps, 1);
        ExpectPressed(true);
        EXPECT_EQ(Shown("Room/Gate"), !gateShown);
        EXPECT_EQ(player().parent(), world.Find("Room/Step"));

        MoveProbe("Enemy", kOn);
        EXPECT_EQ(step().nSteps, 2);
        ExpectPressed(true);
        EXPECT_EQ(Shown("Room/Gate"), !gateShown);  // flipped once, not twice

        MovePlayer(kAway);
        EXPECT_EQ(step().nSteps, 1);
        // The monster is still on the step, so the count falls from 2 to 1 and the step stays
        // pressed.
        ExpectPressed(true);
        EXPECT_EQ(player().parent(), poolParent());

        MoveProbe("Enemy", kAway);
        EXPECT_EQ(step().nSteps, 0);
        ExpectPressed(false);
        EXPECT_EQ(Shown("Room/Gate"), gateShown);
    }
}

TEST_F(StepScriptTest, OtherTagsAreNotCountedAndAStrayDepartureKeepsTheCountAtZero) {
    Load();
    MoveProbe("Coin", kOn);
    EXPECT_EQ(step().nSteps, 0);
    ExpectPressed(false);
    // Leaving as a monster it never arrived as: nothing to take away.
    MoveProbe("Enemy", kAway);
    EXPECT_EQ(step().nSteps, 0);
    ExpectPressed(false);
    // So the next arrival presses the step at once.
    MovePlayer(kOn);
    // Had the stray departure taken the count to -1, this arrival would bring it to 0 and the step
    // would not be pressed.
    EXPECT_EQ(step().nSteps, 1);
    ExpectPressed(true);
    EXPECT_FALSE(Shown("Room/Gate"));
}

TEST_F(StepScriptTest, AKilledMonsterReleasesTheStep) {
    Load();
    hub().pools->ActivateNPC(game::AssetManager::MonsterIDs::Dummy, kOn, eng::Vec3(0.0f, 1.0f, 0.0f));
    Frames(2);
    ASSERT_EQ(step().nSteps, 1);
    ExpectPressed(true);
    auto* monster = world.FindFirst<game::MonsterScript>();
    ASSERT_NE(monster, nullptr);
    // The monster dies where it stands and never walks off, yet its place in the count has to be
    // given back.
    monster->Die();
    Frames(2);
    EXPECT_EQ(step().nSteps, 0);
    ExpectPressed(false);
    EXPECT_TRUE(Shown("Room/Gate"));
}

TEST_F(StepScriptTest, AWeightPushedOnRidesTheStepAndGoesUnderThePoolParentWhenPushedOff) {
    Load();
    eng::SceneObject& weight = *world.Find("Room/Weight");
    // A block sliding in from the right shoves the weight onto the step with real physics.
    auto& pusher = *world.Find("Pusher")->GetComponent<eng::Rigidbody>();
    pusher.SetVelocity({-2.0f, 0.0f});
    // Runs until the weight is nearly centred on the step or 200 frames have passed; the assertion
    // below catches the case where the frames ran out.
    for (int i = 0; i < 200 && weight.position().x > 0.1f; ++i)
        Frame();
    // Stopped here so that the weight is not shoved on across the step.
    pusher.SetVelocity({0.0f, 0.0f});
    ASSERT_LT(weight.position().x, 0.3f);
    Frames(2);
    EXPECT_EQ(weight.parent(), world.Find("Room/Step"));
    EXPECT_EQ(step().nSteps, 1);
    ExpectPressed(true);

    // Put to the left, away from the pusher on the right.
    weight.Teleport(eng::Vec3(-4.0f, 0.0f, 0.0f));
    Frames(2);
    EXPECT_EQ(weight.parent(), poolParent());
    EXPECT_EQ(step().nSteps, 0);
    ExpectPressed(false);
}

// A weight pushed off its step is under the pool parent, outside its room; when the room is put away it goes
// home, and each entry of the room starts it at its authored place, whether it left the step, still rode it,
// or was only pushed about.
TEST_F(StepScriptTest, AWeightPushedOffItsStepGoesBackToItsRoomAndItsPlaceWhenTheRoomComesBack) {
    Load();
    eng::SceneObject& weight = *world.Find("Room/Weight");
    eng::SceneObject& room = *world.Find("Room");
    const eng::Vec3 authored{4.0f, 0.0f, 0.0f};
    for (const char* left : {"pushed off", "on the step", "pushed about"}) {
        SCOPED_TRACE(left);
        if (std::string(left) != "pushed about") {
            weight.Teleport(kOn);
            Frames(2);
            ASSERT_EQ(weight.parent(), world.Find("Room/Step"));
        }
        if (std::string(left) != "on the step") {
            weight.Teleport(eng::Vec3(-5.0f, 3.0f, 0.0f));
            Frames(2);
        }
        room.SetActive(false);
        EXPECT_FALSE(weight.activeInHierarchy()) << "nothing of the room stays in play";
        room.SetActive(true);
        Frames(2);
        EXPECT_EQ(weight.parent(), &room);
        EXPECT_TRUE(weight.activeInHierarchy());
        EXPECT_EQ(weight.position(), authored);
        EXPECT_EQ(step().nSteps, 0);
        ExpectPressed(false);
    }
}

TEST_F(StepScriptTest, ACarriedPlayerStaysInPlayWhenItsRoomIsPutAwayAndTheRoomComesBackReleased) {
    Load();
    MovePlayer(kOn);
    ASSERT_EQ(player().parent(), world.Find("Room/Step"));
    ASSERT_FALSE(Shown("Room/Gate"));

    world.Find("Room")->SetActive(false);
    // No frame has run since the room was switched off, so the release happens within that call.
    // Still a child of the step, the player would have gone inactive with the room.
    EXPECT_TRUE(player().activeInHierarchy());
    EXPECT_EQ(player().parent(), poolParent());
    EXPECT_TRUE(Shown("Room/Gate"));
    EXPECT_FALSE(step().IsPressed());

    // Moved while the room is off, so nobody stands on the step when it returns and the count must
    // be 0, not a leftover 1.
    MovePlayer(kAway);
    world.Find("Room")->SetActive(true);
    Frames(2);
    EXPECT_EQ(step().nSteps, 0);
    ExpectPressed(false);
    EXPECT_TRUE(Shown("Room/Gate"));
    EXPECT_TRUE(player().activeInHierarchy());
}

}  // namespace
