#include <string>

#include "engine/core/SceneObject.h"
#include "game/actors/CharacterMotor.h"
#include "game/actors/MonsterScript.h"
#include "game/dungeon/TwinPortalScript.h"
#include "game/items/PoolManager.h"
#include "tests/game/GameTestWorld.h"
#include "tests/support/JsonText.h"

namespace {

// The real twin ends at (-4, 0) and (4, 3), paired by a twin portal, in a room the player stays away from.
class TwinPortalScriptTest : public GameTestWorld {
  protected:
    void Load(const std::string& objects = "") {
        // Effects that stay where they are put, one that may pass a twin end and one that may not.
        for (const bool teleportable : {true, false}) {
            const std::string name = teleportable ? "Traveller" : "Stopped";
            world.templates().Add(name, eng::test::Parse(R"({"name": ")" + name + R"(", "components": [
                {"type": "Rigidbody", "bodyType": "Dynamic"},
                {"type": "CircleCollider", "radius": 0.2, "isTrigger": true},
                {"type": "EffectScript", "bStatic": true, "fLifePeriod": 100, "bTeleportable": )" +
                                                         (teleportable ? "true" : "false") + "}]}"));
        }
        LoadHub(R"("norbertTemplate": "Norbert", "parentTemplate": "Pools", "dummyTemplate": "Dummy")",
                R"({"name": "Room", "children": [
                     {"name": "A", "template": "TwinEnd", "position": [-4, 0]},
                     {"name": "B", "template": "TwinEnd", "position": [4, 3]},
                     {"name": "Portal", "template": "TwinPortal",
                      "settings": {"TwinPortalScript": {"A": "Room/A", "B": "Room/B"}}}]},
                   {"name": "Traveller", "template": "Traveller", "position": [-8, -8]},
                   {"name": "Stopped", "template": "Stopped", "position": [-8, -6]})" +
                    (objects.empty() ? "" : ", " + objects));
        hub().assets->player->Teleport(eng::Vec3(0.0f, -20.0f, 0.0f));
        Frame();
    }
    eng::Vec3 At(const std::string& path) { return world.Find(path)->position(); }
};

void ExpectNear(eng::Vec3 actual, eng::Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(TwinPortalScriptTest, AMonsterComesOutHalfAUnitBeyondTheOtherEndInItsFacingAndStaysThere) {
    Load();
    // Entering B it comes out beside A; entering A it comes out beside B.
    for (const bool intoA : {true, false}) {
        SCOPED_TRACE(intoA ? "into A" : "into B");
        const eng::Vec3 from = intoA ? At("Room/A") : At("Room/B");
        const eng::Vec3 to = intoA ? At("Room/B") : At("Room/A");
        hub().pools->ActivateNPC(game::AssetManager::MonsterIDs::Dummy, from + eng::Vec3(0.0f, 2.0f, 0.0f),
                                 eng::Vec3(1.0f, 0.0f, 0.0f));
        auto* monster = world.FindFirst<game::MonsterScript>();
        ASSERT_NE(monster, nullptr);
        eng::SceneObject& m = monster->object();
        Frame();
        // Frozen, so that it does not walk on after coming out; it may still turn toward the player a little
        // after the jump, so its heading is compared loosely and its distance exactly.
        game::CharacterMotor& motor = *m.GetComponent<game::CharacterMotor>();
        motor.SetFrozen(true);
        const eng::Vec3 heading = motor.GetForward();
        m.Teleport(from);
        Frames(2);
        const eng::Vec3 offset = m.position() - to;
        EXPECT_NEAR(offset.Length(), 0.5f, 1e-3f);
        EXPECT_GT(offset.x * heading.x + offset.y * heading.y, 0.45f);
        motor.SetFrozen(false);
        Frames(10);
        EXPECT_GT((m.position() - from).Length(), 3.0f) << "sent back";
        monster->Die();
        Frames(2);
    }
}

TEST_F(TwinPortalScriptTest, ATeleportableEffectComesOutOneUnitAboveTheOtherEndAndAnotherIsNotMoved) {
    Load();
    eng::SceneObject& traveller = *world.Find("Traveller");
    eng::SceneObject& stopped = *world.Find("Stopped");
    traveller.Teleport(At("Room/A"));
    stopped.Teleport(At("Room/B"));
    Frames(2);
    ExpectNear(traveller.position(), At("Room/B") + eng::Vec3(0.0f, 1.0f, 0.0f), 1e-3f);
    ExpectNear(stopped.position(), At("Room/B"), 1e-3f);
}

TEST_F(TwinPortalScriptTest, SomethingTooWideToComeOutClearIsNotSentBackAndTravelsAgainOnceItHasLeft) {
    // Facing up, with a trigger wider than the half unit it comes out beyond the end.
    Load(R"({"name": "Wide", "position": [0, -8], "components": [
              {"type": "Rigidbody", "bodyType": "Dynamic"},
              {"type": "CircleCollider", "radius": 0.55, "isTrigger": true},
              {"type": "CharacterMotor"}]})");
    eng::SceneObject& wide = *world.Find("Wide");
    wide.Teleport(At("Room/A"));
    Frames(10);
    ExpectNear(wide.position(), At("Room/B") + eng::Vec3(0.0f, 0.5f, 0.0f), 1e-3f);
    // It leaves the end it came out of and walks in again: back to the first end.
    wide.Teleport(At("Room/B") + eng::Vec3(0.0f, 3.0f, 0.0f));
    Frames(2);
    wide.Teleport(At("Room/B"));
    Frames(2);
    ExpectNear(wide.position(), At("Room/A") + eng::Vec3(0.0f, 0.5f, 0.0f), 1e-3f);
}

TEST_F(TwinPortalScriptTest, AnArrivalThatLandedClearDoesNotKeepTheEndFromSendingItLater) {
    Load(R"({"name": "Narrow", "position": [0, -8], "components": [
              {"type": "Rigidbody", "bodyType": "Dynamic"},
              {"type": "CircleCollider", "radius": 0.3, "isTrigger": true},
              {"type": "CharacterMotor"}]})");
    eng::SceneObject& narrow = *world.Find("Narrow");
    narrow.Teleport(At("Room/A"));
    Frames(5);
    ExpectNear(narrow.position(), At("Room/B") + eng::Vec3(0.0f, 0.5f, 0.0f), 1e-3f);
    narrow.Teleport(At("Room/B"));
    Frames(2);
    ExpectNear(narrow.position(), At("Room/A") + eng::Vec3(0.0f, 0.5f, 0.0f), 1e-3f);
}

TEST_F(TwinPortalScriptTest, AnEndWithoutASiblingMovesNothing) {
    Load(R"({"name": "Lone", "template": "TwinEnd", "position": [0, 6]})");
    eng::SceneObject& traveller = *world.Find("Traveller");
    traveller.Teleport(eng::Vec3(0.0f, 6.0f, 0.0f));
    Frames(2);
    ExpectNear(traveller.position(), eng::Vec3(0.0f, 6.0f, 0.0f), 1e-3f);
}

}  // namespace
