#include <set>
#include <string>
#include <vector>

#include "engine/core/DataError.h"
#include "engine/core/Random.h"
#include "game/actors/CharacterMotor.h"
#include "game/actors/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/dungeon/MarkedObjectOrganizer.h"
#include "game/dungeon/TimerManager.h"
#include "game/items/AssetManager.h"
#include "game/items/InventoryManager.h"
#include "game/score/StatsManager.h"
#include "tests/game/GameTestWorld.h"
#include "tests/game/dungeon/RoomScene.h"

namespace {

using eng::Vec3;
using game::LevelManager;
using game::LevelScript;

class LevelManagerTest : public GameTestWorld {
  protected:
    // A hub scene with the player and `rooms` (JSON text of root objects); the tutorial scene adds the
    // persistent manager and the tutorial manager ahead of the hub.
    void Load(const std::string& rooms, bool tutorial = false) {
        // Seeded before the scene loads, because loading already draws the first room; a test then
        // sees the same sequence on each run.
        eng::Random::Seed(11);
        const std::string before =
            tutorial
                ? R"({"name": "GameManager", "components": [{"type": "GameManager"}, {"type": "AdManager"},
                           {"type": "Referee"}]}, {"name": "TutManager", "components": [{"type": "TutManager"}]})"
                : "";
        LoadHub(R"("norbertTemplate": "Norbert")", rooms, "", before);
    }
    LevelManager& levels() { return *hub().levels; }
    game::StatsManager& stats() { return *hub().stats; }
    // Dereferences the lookup at once, so the name must belong to a loaded object that carries a
    // LevelScript.
    LevelScript& RoomNamed(const std::string& name) { return *world.Find(name)->GetComponent<LevelScript>(); }
    // Gives "-" when no room is current, so a failed comparison prints readable text instead of
    // following a null.
    std::string Current() { return levels().CurrentRoom() ? levels().CurrentRoom()->object().name() : "-"; }
    // The names of a bucket's rooms (or of the bin) in order.
    static std::string Names(const std::vector<eng::Ref<LevelScript>>& rooms) {
        std::string names;
        for (const auto& r : rooms)
            names += (names.empty() ? "" : " ") + r->object().name();
        return names;
    }
    // The names of the rooms that are active.
    std::string ActiveRooms() {
        std::vector<LevelScript*> active;
        world.FindAll(active);
        std::string names;
        for (const LevelScript* r : active)
            names += (names.empty() ? "" : " ") + r->object().name();
        return names;
    }
    Vec3 Player() { return hub().assets->player->position(); }
};

TEST_F(LevelManagerTest, InitPlacesTheRoomsInBucketsAndEntersTheFirstAtItsEntrance) {
    Load(Room("A", 0, 12.0f, 9) + ", " + Room("B", 1, 20.0f, 9) + ", " + Room("C", 0, 15.0f, 9));
    EXPECT_EQ(levels().RoomCount(), 3);
    // A bucket keeps the scene order of its rooms, so C follows A although B stands between them
    // in the scene.
    EXPECT_EQ(Names(levels().Bucket(0)), "A C");
    EXPECT_EQ(Names(levels().Bucket(1)), "B");
    EXPECT_TRUE(levels().Bucket(2).empty());
    const char* names[] = {"A", "B", "C"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(names[k]);
        EXPECT_EQ(RoomNamed(names[k]).id, k);  // the authored id is replaced by the collection index
        // Rooms are spaced by their index across all buckets, 35 units apart: A at 0, B at 35, C
        // at 70.
        EXPECT_EQ(world.Find(names[k])->position(), Vec3(35.0f * static_cast<float>(k), 0.0f, 0.0f));
    }
    // Bucket 0 holds two rooms: the draw can only give its first.
    EXPECT_EQ(levels().CurrentDifficulty, 0);
    EXPECT_EQ(levels().CurrentLevel, 0);
    EXPECT_EQ(ActiveRooms(), "A");
    EXPECT_EQ(hub().timer->GetTimer(), 12.0f);
    // Room A stands at the origin, so the player's position equals the entrance's own offset of
    // (1, -3).
    EXPECT_EQ(Player(), Vec3(1.0f, -3.0f, 0.0f));
}

TEST_F(LevelManagerTest, ARoomWithoutEntrancePutsThePlayerAtItsOwnPosition) {
    // A goes into bucket 1 so that B is alone in bucket 0 and has to be entered. B has index 1,
    // hence x = 35, and without an entrance the (1, -3) offset is not added.
    Load(Room("A", 1, 10.0f, 0) + ", " + Room("B", 0, 10.0f, 0, false));
    EXPECT_EQ(Current(), "B");
    EXPECT_EQ(Player(), Vec3(35.0f, 0.0f, 0.0f));
}

TEST_F(LevelManagerTest, TheBucketDrawCoversZeroToTheRunsDifficultyAndTheRoomDrawSkipsTheLastRoom) {
    // Buckets of 4, 1, 2 and 3 rooms.
    const int sizes[] = {4, 1, 2, 3};
    std::string rooms;
    for (int d = 0; d < 4; ++d) {
        for (int i = 0; i < sizes[d]; ++i)
            rooms += (rooms.empty() ? "" : ", ") + Room("R" + std::to_string(d) + std::to_string(i), d);
    }
    Load(rooms);
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        // Set by hand for this pass. Bucket d holds a room, so the draws must leave the value
        // alone, which the check after them confirms.
        stats().iDifficulty = d;
        std::set<int> drawn;
        // With at most four possible values, 400 draws leave practically no chance that a
        // reachable one is missed.
        for (int i = 0; i < 400; ++i) {
            levels().CalcCurrentDifficulty();
            drawn.insert(levels().CurrentDifficulty);
        }
        std::set<int> expected;
        for (int e = 0; e <= d; ++e)
            expected.insert(e);
        EXPECT_EQ(drawn, expected);
        EXPECT_EQ(stats().iDifficulty, d);
    }
    // With more than one room the draw leaves out the last position: 4 rooms give 0 to 2, 3 rooms
    // give 0 and 1, and 2 rooms give just 0. A single room is still drawn, at position 0.
    const std::set<int> positions[] = {{0, 1, 2}, {0}, {0}, {0, 1}};
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        std::set<int> drawn;
        for (int i = 0; i < 400; ++i) {
            // Set again before each draw, because CalcCurrentLevel moves CurrentDifficulty when
            // the bucket it names is empty.
            levels().CurrentDifficulty = d;
            levels().CalcCurrentLevel();
            EXPECT_EQ(levels().CurrentDifficulty, d);
            drawn.insert(levels().CurrentLevel);
        }
        EXPECT_EQ(drawn, positions[d]);
    }
}

TEST_F(LevelManagerTest, AnEmptyBucketAtTheRunsDifficultyLowersItByOneForTheDraw) {
    Load(Room("A", 0) + ", " + Room("B", 0) + ", " + Room("C", 1) + ", " + Room("D", 3));
    stats().iDifficulty = 2;
    // Buckets 0 to 3 hold 2, 1, 0 and 1 rooms. This call finds bucket 2 empty and lowers the run's
    // difficulty from 2 to 1, so the loop below starts from the lowered value.
    levels().CalcCurrentDifficulty();
    EXPECT_EQ(stats().iDifficulty, 1);
    std::set<int> drawn;
    for (int i = 0; i < 200; ++i) {
        levels().CalcCurrentDifficulty();
        drawn.insert(levels().CurrentDifficulty);
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1}));
    EXPECT_EQ(stats().iDifficulty, 1);  // bucket 1 holds a room: no further lowering
}

TEST_F(LevelManagerTest, OneLoweringPerCallAndTheRoomDrawGoesOnToAnOccupiedBucket) {
    // Buckets 1 and 2 are both empty. The call below steps from 2 to 1 and stops there, so the
    // bucket it settles on may itself hold no room.
    Load(Room("A", 0) + ", " + Room("B", 0) + ", " + Room("D", 3));
    stats().iDifficulty = 2;
    levels().CalcCurrentDifficulty();
    EXPECT_EQ(stats().iDifficulty, 1);
    // Forces the room draw onto the empty bucket 1. It has to move on to bucket 0, whose two rooms
    // allow just position 0.
    levels().CurrentDifficulty = 1;
    levels().CalcCurrentLevel();
    EXPECT_EQ(levels().CurrentDifficulty, 0);
    EXPECT_EQ(levels().CurrentLevel, 0);
    EXPECT_GE(stats().iDifficulty, 0);
}

TEST_F(LevelManagerTest, RecyclingReturnsThePlayedRoomsInTheOrderTheyWereLeft) {
    Load(Room("A", 0) + ", " + Room("B", 0) + ", " + Room("C", 0));
    std::vector<std::string> left;
    for (int exit = 0; exit < 2; ++exit) {
        left.push_back(Current());
        // A count the exit has to clear. Kills do not feed the score either: it ends at 3 after
        // three exits, one point each.
        stats().iKillCount = 3;
        levels().EnterNextLevel();
        EXPECT_EQ(stats().iKillCount, 0);
        EXPECT_EQ(ActiveRooms(), Current());
    }
    EXPECT_EQ(Names(levels().levelBin), left[0] + " " + left[1]);
    // Two of the three rooms are binned, and the one being played is still listed in its bucket.
    EXPECT_EQ(Names(levels().Bucket(0)), Current());
    // Leaving the last unplayed room fills the bin with every room: all return, in the order they were left,
    // and the next room is drawn from the refilled bucket.
    left.push_back(Current());
    levels().EnterNextLevel();
    EXPECT_TRUE(levels().levelBin.empty());
    EXPECT_EQ(Names(levels().Bucket(0)), left[0] + " " + left[1] + " " + left[2]);
    // The room just left comes back last, and the draw skips the last position, so it cannot
    // follow itself here.
    EXPECT_TRUE(Current() == left[0] || Current() == left[1]) << Current();
    EXPECT_EQ(stats().iScore, 3);

    // At game over the binned rooms go behind the rooms still in their bucket.
    const std::string binned = Current();
    levels().EnterNextLevel();
    // Read before the recycling, while two rooms are in the bucket and one is in the bin; the
    // expected order is those two and then the binned one.
    const std::string inBucket = Names(levels().Bucket(0));
    levels().RecycleBin();
    EXPECT_EQ(Names(levels().Bucket(0)), inBucket + " " + binned);
}

TEST_F(LevelManagerTest, WithNoRoomUpToTheRunsDifficultyTheBinIsRecycledAndTheDifficultyKept) {
    // The three times differ, so the timer check after the first exit also shows that A was
    // started anew.
    Load(Room("A", 0, 11.0f) + ", " + Room("B", 1, 12.0f) + ", " + Room("C", 2, 13.0f));
    EXPECT_EQ(Current(), "A");
    // Score 1 keeps difficulty 0, whose only room has just been played.
    levels().EnterNextLevel();
    EXPECT_EQ(stats().iScore, 1);
    EXPECT_EQ(stats().iDifficulty, 0);
    EXPECT_EQ(Current(), "A");
    EXPECT_TRUE(levels().levelBin.empty());
    EXPECT_EQ(hub().timer->GetTimer(), 11.0f);
    // Score 2 raises the difficulty to 1: bucket 0 is empty, B is drawn.
    levels().EnterNextLevel();
    EXPECT_EQ(stats().iDifficulty, 1);
    EXPECT_EQ(Current(), "B");
    // Score 3: A and B are played, C lies above the difficulty: both come back and the difficulty stays.
    levels().EnterNextLevel();
    EXPECT_EQ(stats().iDifficulty, 1);
    EXPECT_TRUE(Current() == "A" || Current() == "B") << Current();
    // C is still waiting: bringing played rooms back comes before reaching above the run's
    // difficulty.
    EXPECT_EQ(Names(levels().Bucket(2)), "C");
}

TEST_F(LevelManagerTest, ASceneWithoutEasyRoomsStartsInTheEasiestBucketThatHasOne) {
    Load(Room("A", 3) + ", " + Room("B", 2) + ", " + Room("C", 2));
    // Buckets 0 and 1 are empty, so bucket 2 is taken, not bucket 3, although A comes first in the
    // scene. Of its two rooms the draw can give just the first, B.
    EXPECT_EQ(Current(), "B");
    EXPECT_EQ(levels().CurrentDifficulty, 2);
    // Reaching up to bucket 2 for a room leaves the run's own difficulty where it was.
    EXPECT_EQ(stats().iDifficulty, 0);
    levels().EnterNextLevel();  // B binned: bucket 2 still holds C
    EXPECT_EQ(Current(), "C");
    // Score 2, difficulty 1: the played rooms come back before a harder one is taken.
    levels().EnterNextLevel();
    EXPECT_EQ(Current(), "B");
    EXPECT_EQ(stats().iDifficulty, 1);
    // Both rooms are back in the order they were left, and with two rooms the draw gives position
    // 0, which is B.
    EXPECT_EQ(Names(levels().Bucket(2)), "B C");
    EXPECT_EQ(Names(levels().Bucket(3)), "A");
}

TEST_F(LevelManagerTest, BadRoomDataStopsTheSceneWithOneMessage) {
    struct Case {
        std::string rooms;
        bool tutorial;
        const char* message;
    };
    // The first two cases step just past either end of the bucket range, with 5 and -1. In the
    // tutorial the ids must cover 0 to n - 1 without a repeat: with two rooms, a second 0 is a
    // repeat and 2 lies past the end.
    const Case cases[] = {
        {Room("A", 0) + ", " + Room("B", 5), false,
         "scene Test: room B: iDifficulty 5 is not a difficulty bucket (0 to 4)"},
        {Room("A", 0) + ", " + Room("B", -1), false, "room B: iDifficulty -1 is not"},
        {Room("T0", 0, 10.0f, 0) + ", " + Room("T1", 0, 10.0f, 0), true,
         "room T1: tutorial id 0 is not one of 0 to 1 used once"},
        {Room("T0", 0, 10.0f, 0) + ", " + Room("T1", 0, 10.0f, 2), true, "room T1: tutorial id 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            Load(c.rooms, c.tutorial);
            ADD_FAILURE() << "no error";
        } catch (const eng::DataError& e) {
            // The text is looked for anywhere in the message, so a case may list just the part
            // that names the room and the bad value.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(LevelManagerTest, AResetEntersAnotherRoomOfTheBucketWithoutAPointAndTakesTheKey) {
    Load(Room("A", 0, 11.0f) + ", " + Room("B", 0, 12.0f) + ", " + Room("C", 0, 13.0f) + ", " + Room("D", 1));
    const int level = levels().CurrentLevel;
    const std::string died = Current();
    // The first draw gives position 0 or 1 of the three rooms, so level + 1 is a valid index.
    // Binning the room at `level` moves the later ones down: at level 1, B leaves and C takes
    // position 1. The name is read now because the reset changes the bucket.
    const std::string next = Names({levels().Bucket(0)[static_cast<size_t>(level) + 1]});
    stats().iKillCount = 2;
    hub().inventory->bGotKey = true;
    levels().ResetLevel();
    EXPECT_EQ(Current(), next);  // the room that moved up into the position
    EXPECT_EQ(levels().CurrentLevel, level);
    EXPECT_EQ(Names(levels().levelBin), died);
    EXPECT_EQ(ActiveRooms(), next);
    EXPECT_EQ(stats().iScore, 0);
    EXPECT_EQ(stats().iKillCount, 0);
    EXPECT_FALSE(hub().inventory->bGotKey);
    EXPECT_EQ(hub().timer->GetTimer(), RoomNamed(next).fTime);
    EXPECT_EQ(Player(), world.Find(next)->position() + Vec3(1.0f, -3.0f, 0.0f));
}

TEST_F(LevelManagerTest, AResetInTheLastRoomOfABucketDrawsAsAfterAnExit) {
    Load(Room("A", 0) + ", " + Room("B", 1) + ", " + Room("C", 1));
    EXPECT_EQ(Current(), "A");
    // Bucket 0 is empty once A is binned. A reset earns no point that could raise the difficulty,
    // so it is set by hand to bring bucket 1 into the draw.
    stats().iDifficulty = 1;
    levels().ResetLevel();
    EXPECT_EQ(Current(), "B");  // bucket 1's first room: the only one its draw gives
    EXPECT_EQ(levels().CurrentDifficulty, 1);
    EXPECT_EQ(ActiveRooms(), "B");
    EXPECT_EQ(Names(levels().levelBin), "A");
    EXPECT_EQ(stats().iScore, 0);
}

TEST_F(LevelManagerTest, OutsideOrganizersFollowTheRoomAndRedraw) {
    Load(Room("A", 0) + ", " + Room("B", 0) + ", " + Organizer("Torches", {"L", "R"}, "[-5, 2]"));
    ASSERT_EQ(levels().mo.size(), 1u);
    EXPECT_EQ(levels().mo[0]->MarkingCount(), 2);
    eng::SceneObject& torches = *world.Find("Torches");
    // The authored position (-5, 2) is gone: an organizer outside the rooms takes the position of
    // the room entered, first A at the origin and then B at x = 35.
    EXPECT_EQ(torches.position(), Vec3());
    levels().EnterNextLevel();
    EXPECT_EQ(Current(), "B");
    EXPECT_EQ(torches.position(), Vec3(35.0f, 0.0f, 0.0f));
    EXPECT_NE(world.Find("Torches/L")->activeSelf(), world.Find("Torches/R")->activeSelf());
}

TEST_F(LevelManagerTest, ThePlayerTouchingTheExitScoresAndStartsTheNextRoomFacingUp) {
    const std::string door = R"({"name": "Exit", "tag": "Door", "position": [0, 6]})";
    Load(Room("A", 0, 10.0f, 0, true, door) + ", " + Room("B", 0, 14.0f));
    ASSERT_EQ(Current(), "A");
    game::CharacterMotor& motor = *hub().assets->playerMotor;
    // Turned away from 0 beforehand, so that the last check proves the new room resets the angle.
    motor.SetAngle(135.0f);
    // The contact is handed straight to the controller, so no physics frame has to bring the
    // player to the door.
    hub().assets->player->GetComponent<game::PlayerController>()->OnContact(*world.Find("A/Exit"));
    EXPECT_EQ(Current(), "B");
    EXPECT_EQ(stats().iScore, 1);
    EXPECT_EQ(hub().timer->GetTimer(), 14.0f);
    // B stands at x = 35 and its entrance adds (1, -3).
    EXPECT_EQ(Player(), Vec3(36.0f, -3.0f, 0.0f));
    EXPECT_EQ(motor.angle, 0.0f);
}

// The tutorial walks bucket 0 in id order: each exit removes the room, and the position moves past the room
// that took its place, so the even ids are entered and the odd ones are left to a revival.
class TutorialWalkTest : public LevelManagerTest,
                         public ::testing::WithParamInterface<std::pair<int, std::string>> {};

TEST_P(TutorialWalkTest, TheWalkEntersTheEvenIdsAndTheExitOfTheLastEndsTheTutorial) {
    const auto [n, expected] = GetParam();
    std::string rooms;
    for (int id = n - 1; id >= 0; --id)  // listed against the id order
        rooms += (rooms.empty() ? "" : ", ") + Room("T" + std::to_string(id), 0, 10.0f + id, id);
    Load(rooms, true);
    ASSERT_TRUE(hub().bTutorial);
    for (int id = 0; id < n; ++id)
        EXPECT_EQ(world.Find("T" + std::to_string(id))->position().x, 35.0f * static_cast<float>(id));
    std::string entered;
    int exits = 0;
    for (; exits < n && !game::GameManager::gm->tutorial; ++exits) {
        entered += (entered.empty() ? "" : " ") + std::to_string(levels().CurrentRoom()->id);
        EXPECT_EQ(hub().timer->GetTimer(), 10.0f + static_cast<float>(levels().CurrentRoom()->id));
        levels().EnterNextLevel();
    }
    EXPECT_EQ(entered, expected);
    EXPECT_TRUE(game::GameManager::gm->tutorial);
    EXPECT_EQ(ActiveRooms(), "");
    EXPECT_EQ(stats().iScore, exits);
}

INSTANTIATE_TEST_SUITE_P(Rooms, TutorialWalkTest,
                         ::testing::Values(std::make_pair(5, std::string("0 2 4")),
                                           std::make_pair(6, std::string("0 2 4")),
                                           std::make_pair(2, std::string("0")),
                                           std::make_pair(1, std::string("0"))),
                         [](const auto& walk) { return std::to_string(walk.param.first) + "Rooms"; });

// A revival in the tutorial moves to the odd room that took the place of the even one, and the walk goes on
// through the odd ids; in the last room of a walk with no alternate behind it the room starts again.
TEST_F(LevelManagerTest, ARevivalInTheTutorialMovesToTheAlternateAndTheWalkGoesOnThroughTheOddIds) {
    struct Case {
        int rooms;
        std::string steps;  // 'e' an exit, 'r' a revival
        std::string entered;
        int score;
    };
    const Case cases[] = {
        {6, "eree", "0 2 3 5", 3},
        {6, "reee", "0 1 3 5", 3},
        {5, "eeree", "0 2 4 4", 3},  // room 4 has no alternate: it starts again
        {2, "re", "0 1", 1},         // the bin fills with both rooms, and the walk still ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rooms) + " rooms, " + c.steps);
        std::string rooms;
        for (int id = 0; id < c.rooms; ++id)
            rooms += (id ? ", " : "") + Room("T" + std::to_string(id), 0, 10.0f, id);
        Load(rooms, true);
        game::GameManager::gm->tutorial = false;  // the persistent manager outlives the previous case
        std::string entered = std::to_string(levels().CurrentRoom()->id);
        for (const char step : c.steps) {
            if (game::GameManager::gm->tutorial) break;
            if (step == 'r') {
                hub().inventory->bGotKey = true;
                stats().iKillCount = 2;
                levels().ResetLevel();
                EXPECT_FALSE(hub().inventory->bGotKey);
                EXPECT_EQ(stats().iKillCount, 0);
            } else {
                levels().EnterNextLevel();
            }
            if (levels().CurrentRoom() && !game::GameManager::gm->tutorial) {
                entered += " " + std::to_string(levels().CurrentRoom()->id);
                EXPECT_EQ(ActiveRooms(), "T" + std::to_string(levels().CurrentRoom()->id));
            }
        }
        EXPECT_EQ(entered, c.entered);
        EXPECT_TRUE(game::GameManager::gm->tutorial);
        EXPECT_EQ(stats().iScore, c.score);
    }
}

}  // namespace
