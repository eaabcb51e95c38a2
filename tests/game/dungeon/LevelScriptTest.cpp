/*
 * Checks how a room is set up on entry and restored on later visits, calling ActivateLevel and
 * DeactivateLevel directly instead of going through a level manager. The room starts inactive, so
 * its lists of dungeon objects and organizers are still empty when a test begins. The entry tests
 * then switch objects off as a visit would, leave and re-enter, and read back which scene paths
 * are active.
 */
#include <string>

#include "game/dungeon/DungeonObjects.h"
#include "game/dungeon/LevelScript.h"
#include "game/dungeon/MarkedObjectOrganizer.h"
#include "tests/game/GameTestWorld.h"
#include "tests/game/dungeon/RoomScene.h"
#include "tests/support/JsonText.h"

namespace {

using game::LevelScript;

// A room that is inactive when its scene loads, so its creation waits for its first entry.
class LevelScriptTest : public GameTestWorld {
  protected:
    void SetUp() override {
        const std::string content =
            R"({"name": "Crate", "components": [{"type": "DungeonObjects"}]},
               {"name": "Lever", "components": [{"type": "DungeonObjects", "ActivateOnEnable": false}]},
               {"name": "Hidden", "active": false, "components": [{"type": "DungeonObjects"}]}, )" +
            Organizer("Decor", {"A", "B"});
        eng::Json scene =
            eng::test::Parse(R"({"objects": [)" + Room("Room", 0, 10.0f, 0, true, content) + "]}");
        // Switched off in the parsed scene, before loading, because the tests need a room that has
        // never been active.
        scene["objects"][0]["active"] = false;
        world.LoadSceneFromJson(scene, "Test.json", "Test");
        room = world.Find("Room")->GetComponent<LevelScript>();
        ASSERT_NE(room, nullptr);
    }
    // Counts the parents too: Room/Decor reads as off once the room is left, even if its own flag
    // is still on.
    bool Active(const char* path) const { return world.Find(path)->activeInHierarchy(); }

    LevelScript* room = nullptr;
};

TEST_F(LevelScriptTest, ARoomIsSetUpAtItsFirstEntryWithWhatIsActiveThen) {
    EXPECT_TRUE(room->children.empty());
    room->ActivateLevel();
    EXPECT_TRUE(Active("Room"));
    ASSERT_EQ(room->children.size(), 2u);  // Hidden was off: it never joins
    EXPECT_EQ(room->children[0]->object().name(), "Crate");
    EXPECT_EQ(room->children[1]->object().name(), "Lever");
    ASSERT_EQ(room->mos.size(), 1u);
    EXPECT_EQ(room->mos[0]->MarkingCount(), 2);
    // Two unequal flags mean exactly one is on, so the check holds whichever variant is drawn.
    EXPECT_NE(Active("Room/Decor/A"), Active("Room/Decor/B"));  // one variant
}

TEST_F(LevelScriptTest, EachEntryBringsTheDungeonObjectsBackUnlessTheyStayOff) {
    room->ActivateLevel();
    // The second round shows that an object restored once is restored again after another visit.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        world.Find("Room/Crate")->SetActive(false);  // broken during the visit
        world.Find("Room/Lever")->SetActive(false);
        room->DeactivateLevel();
        EXPECT_FALSE(Active("Room"));
        EXPECT_FALSE(Active("Room/Decor"));
        room->ActivateLevel();
        EXPECT_TRUE(Active("Room/Crate"));
        EXPECT_FALSE(Active("Room/Lever"));
        EXPECT_FALSE(Active("Room/Hidden"));
        EXPECT_NE(Active("Room/Decor/A"), Active("Room/Decor/B"));
    }
    // The room is still active here, so the variants are off because of this call and not because
    // the room was left.
    room->DeactivateMos();
    EXPECT_FALSE(Active("Room/Decor/A") || Active("Room/Decor/B"));
}

TEST_F(LevelScriptTest, SetPositionMovesAlongXEachTime) {
    world.Find("Room")->SetPosition({2.0f, 3.0f, 0.0f});
    room->SetPosition(35.0f);
    room->SetPosition(35.0f);
    // The offset is added to the current x on each call: 2 + 35 + 35 = 72, while y stays 3.
    EXPECT_EQ(world.Find("Room")->position(), eng::Vec3(72.0f, 3.0f, 0.0f));
    room->SetID(4);
    EXPECT_EQ(room->id, 4);
}

}  // namespace
