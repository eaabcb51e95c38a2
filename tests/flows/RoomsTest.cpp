#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/Game.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/DoorScript.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/dungeon/MarkedObjectOrganizer.h"
#include "game/dungeon/Marking.h"
#include "game/items/AssetManager.h"
#include "tests/game/GameTestWorld.h"

namespace {

// The game's own rooms as the scenes hold them.
class RoomsTest : public GameTestWorld {
  protected:
    std::vector<game::LevelScript*> AllRooms() {
        std::vector<game::LevelScript*> rooms;
        world.FindAll(rooms, true);
        return rooms;
    }
    // The room's objects tagged "Door".
    // The exits shown when the room starts: an elemental portal's exit stays hidden until the portal opens.
    static void Doors(const eng::SceneObject& o, std::vector<const eng::SceneObject*>& out) {
        if (!o.activeSelf()) return;
        if (o.CompareTag("Door")) out.push_back(&o);
        for (const eng::SceneObject* child : o.children())
            Doors(*child, out);
    }
};

TEST_F(RoomsTest, TheGameSceneHasRoomsInEveryBucket) {
    world.LoadSceneNow("GameScene");
    const game::LevelManager& levels = *hub().levels;
    EXPECT_GE(levels.RoomCount(), 40);
    // Eight rooms in each bucket (the current room is still in its bucket), so that a run does not meet the
    // same few rooms again and again at any depth.
    EXPECT_GE(levels.Bucket(0).size(), 8u);
    EXPECT_GE(levels.Bucket(1).size(), 8u);
    EXPECT_GE(levels.Bucket(2).size(), 8u);
    EXPECT_GE(levels.Bucket(3).size(), 8u);
    EXPECT_GE(levels.Bucket(4).size(), 8u);
    EXPECT_EQ(levels.mo.size(), 1u);  // the threshold dressing, carried from room to room
    EXPECT_EQ(levels.mo[0]->object().position(), levels.CurrentRoom()->object().position());
    std::vector<game::MarkedObjectOrganizer*> organizers;
    world.FindAll(organizers, true);
    EXPECT_GE(organizers.size(), 24u);  // a set of variants in most rooms, and the dressing
}

TEST_F(RoomsTest, TheTutorialWalksItsRoomsFromIdZero) {
    world.LoadSceneNow("Tutorial");
    const game::LevelManager& levels = *hub().levels;
    // Eight rooms that teach at the even ids the walk enters, each with its short alternate at the odd id
    // after it, where a revival moves to.
    ASSERT_EQ(levels.RoomCount(), 16);
    for (int id = 0; id < 16; ++id)
        EXPECT_EQ(levels.Bucket(0)[static_cast<size_t>(id)]->id, id);
    EXPECT_EQ(levels.CurrentRoom()->id, 0);
    EXPECT_EQ(levels.mo.size(), 1u);
}

// Every room has an entrance, one exit (or, in a room whose way out is an elemental portal, none shown at the
// start) and variants that show one at a time. In the game's rooms that a run
// draws first (buckets 0 and 1) the way from the entrance straight up to the exit is open, wide enough for
// the player: the run through the executable walks it.
TEST_F(RoomsTest, EveryRoomHasAnEntranceAndAnExitAndTheEasyOnesAStraightWayUp) {
    std::vector<std::pair<std::string, bool>> names;  // and whether it is a room of the game scene
    for (const char* scene : {"GameScene", "Tutorial"}) {
        world.LoadSceneNow(scene);
        for (const game::LevelScript* room : AllRooms())
            names.emplace_back(room->object().name(), scene == std::string("GameScene"));
    }
    ASSERT_GE(names.size(), 40u + 16u);
    for (const auto& [name, game] : names) {
        SCOPED_TRACE(name);
        world.LoadSceneFromJson(game::RoomPreviewScene(name), "the preview of " + name, "RoomPreview");
        const game::LevelScript* room = hub().levels->CurrentRoom();
        ASSERT_NE(room, nullptr);
        ASSERT_TRUE(room->entrance);
        std::vector<const eng::SceneObject*> doors;
        Doors(room->object(), doors);
        std::vector<game::PortalDoorScript*> portals;
        room->object().GetComponentsInChildren(portals);
        ASSERT_TRUE(doors.size() == 1u || (doors.empty() && !portals.empty())) << doors.size() << " exits";
        EXPECT_GT(room->fTime, 0.0f);
        for (const auto& organizer : room->mos) {
            EXPECT_GE(organizer->MarkingCount(), 2) << organizer->object().Path();
            int shown = 0;
            for (const auto& marking : organizer->markings)
                shown += marking->object().activeSelf() ? 1 : 0;
            EXPECT_EQ(shown, 1) << organizer->object().Path();
        }
        if (!game || room->iDifficulty > 1 || doors.empty()) continue;
        const eng::Vec3 from = room->entrance->position();
        const eng::Vec3 to = doors[0]->position();
        EXPECT_EQ(from.x, to.x);
        const eng::SceneObject* player = hub().assets->player.get();
        for (float y = from.y; y < to.y - 0.5f; y += 0.25f) {
            std::vector<eng::Collider*> hits;
            physics.OverlapCircle({from.x, y}, 0.45f, hits);
            for (const eng::Collider* hit : hits) {
                EXPECT_TRUE(hit->isTrigger() || &hit->object() == player)
                    << hit->object().Path() << " blocks the way up at y " << y;
            }
        }
    }
}

}  // namespace
