#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/TouchScript.h"
#include "engine/render/Camera.h"
#include "engine/rooms/TiledMap.h"
#include "engine/ui/RectWidget.h"
#include "game/actors/MonsterSpawn.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/DoorScript.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/items/AssetManager.h"
#include "game/ui/RoomWipe.h"
#include "tests/engine/TempFolder.h"
#include "tests/game/GameTestWorld.h"

namespace {

// The first active object tagged "Door" under `object`.
const eng::SceneObject* FindExit(const eng::SceneObject& object) {
    for (const eng::SceneObject* child : object.children()) {
        if (!child->activeInHierarchy()) continue;
        if (child->tag() == "Door") return child;
        if (const eng::SceneObject* found = FindExit(*child)) return found;
    }
    return nullptr;
}

// From touching a room's exit to the next room in view, the way a player gets there: from the home screen
// into the tutorial and through its rooms, and through the rooms of a game run. A room is in view once the
// camera is within kInView of where it comes to rest over the player and the veil over the way between the
// rooms is clear; until then every frame shows either the veil (nearly opaque) or a view whose middle lies on
// the room.
class RoomChangeTest : public ::testing::Test {
  protected:
    static constexpr float kInView = 0.5f;      // units: under 4 % of the view's height
    static constexpr double kMaxChange = 0.35;  // seconds

    static eng::HostConfig Config(const std::string& saveFolder) {
        eng::HostConfig config = RealGameConfig();
        config.platform.emplace();
        config.platform->headless = true;  // 540x960
        config.saveFolder = saveFolder;
        return config;
    }
    game::GameMaster& hub() { return *game::GameMaster::master; }
    void Step() {
        now += kFrame;
        script.Feed(world.input(), now);
        world.RunFrame(static_cast<float>(kFrame));
    }
    void Tap(const std::string& path) {
        eng::SceneObject* object = world.Find(path);
        ASSERT_NE(object, nullptr) << path;
        const eng::Vec2 c = object->GetComponent<eng::RectWidget>()->screenRect().center();
        script =
            eng::TouchScript::Parse(std::to_string(now + 0.05) + " down 1 " + std::to_string(c.x) + " " +
                                        std::to_string(c.y) + "\n" + std::to_string(now + 0.15) + " up 1\n",
                                    "tap.touch");
    }
    float CameraOffset() {
        const eng::Vec3 eye = hub().assets->mainCam->object().position();
        return eng::Distance(eye.xy(), hub().assets->player->position().xy());
    }
    game::RoomWipe& Wipe() {
        std::vector<game::RoomWipe*> wipes;
        world.FindAll(wipes, true);
        EXPECT_EQ(wipes.size(), 1u);
        return *wipes.front();
    }
    // Whether the middle of the view lies inside the current room's map.
    bool ViewOnRoom() {
        const game::LevelScript* room = hub().levels->CurrentRoom();
        if (!room) return false;
        const eng::TiledMap& map =
            world.maps().Get(std::string(RUNEDASH_ASSET_DIR) + "/rooms/" + room->object().name() + ".tmj");
        const eng::Vec3 view = hub().assets->mainCam->ViewCenter(world.input().screenSize());
        const eng::Vec3 at = room->object().position();
        return std::abs(view.x - at.x) < static_cast<float>(map.width) * 0.5f &&
               std::abs(view.y - at.y) < static_cast<float>(map.height) * 0.5f;
    }
    // Plays frames from a room change (the frame whose physics step took the exit has just run) until the
    // next room is in view; returns the seconds it took, checking every frame on the way.
    double MeasureChange(const std::string& what) {
        const double start = now - kFrame;  // the exit came in the last frame's physics step
        game::RoomWipe& wipe = Wipe();
        while (CameraOffset() > kInView || wipe.cover() > 0.0f) {
            EXPECT_TRUE(wipe.cover() > 0.95f || ViewOnRoom())
                << what << ": at " << now - start
                << " s the view shows the way between rooms with the veil at " << wipe.cover();
            if (now - start > 2.0) break;
            Step();
        }
        // The figure, for whoever tunes the camera.
        std::printf("room change (%s): %.3f s to the next room in view\n", what.c_str(), now - start);
        return now - start;
    }

    TempFolder folder;
    eng::Host host{Config(folder.path())};
    eng::World& world = host.world();
    eng::TouchScript script;
    double now = 0.0;
    static constexpr double kFrame = 1.0 / 60.0;
};

TEST_F(RoomChangeTest, FromTheHomeScreenIntoTheTutorialAndThroughItsRoomsEachNextRoomIsInViewAtOnce) {
    world.LoadSceneNow("Homescreen");
    Step();
    Tap("Canvas/Play");
    while (world.sceneName() != "Tutorial" && now < 5.0)
        Step();
    ASSERT_EQ(world.sceneName(), "Tutorial");
    // The scene opens on its first room: the camera starts where the scene puts it and glides to the player
    // behind the veil, which clears as quickly as after an exit.
    Step();
    EXPECT_LE(MeasureChange("the tutorial's start"), kMaxChange);

    // Each room: the player steps onto its exit.
    int changes = 0;
    while (world.sceneName() == "Tutorial" && changes < 10) {
        const game::LevelScript* room = hub().levels->CurrentRoom();
        ASSERT_NE(room, nullptr);
        // The player has done what the room asks: its locked doors and portals are open.
        std::vector<game::DoorScript*> doors;
        room->object().GetComponentsInChildren(doors);
        for (game::DoorScript* door : doors)
            door->Lock(false);
        std::vector<game::PortalDoorScript*> portals;
        room->object().GetComponentsInChildren(portals);
        for (game::PortalDoorScript* portal : portals)
            portal->OpenPortal();
        const eng::SceneObject* exit = FindExit(room->object());
        ASSERT_NE(exit, nullptr) << room->object().name();
        hub().assets->player->Teleport(exit->position());
        // The exit comes in the next physics step (a frame of 1/60 s holds at most one step of 0.02 s).
        for (int i = 0; i < 3 && world.sceneName() == "Tutorial" && hub().levels->CurrentRoom() == room; ++i)
            Step();
        if (world.sceneName() != "Tutorial" || hub().levels->CurrentRoom() == room) break;
        if (!hub().levels->CurrentRoom()) break;  // the last exit: the tutorial ends, the game scene loads
        const double took = MeasureChange(room->object().name());
        EXPECT_LE(took, kMaxChange) << "after " << room->object().name();
        ++changes;
    }
    // The rooms entered are the even ids: all but the last exit lead to another room of the tutorial.
    EXPECT_EQ(changes, static_cast<int>(hub().levels->RoomCount() / 2) - 1);
    // The last one ends the tutorial behind the scene load's wipe; the game's first room comes into view as
    // quickly as any other.
    while (world.sceneName() == "Tutorial" && now < 60.0)
        Step();
    ASSERT_EQ(world.sceneName(), "GameScene");
    Step();
    EXPECT_LE(MeasureChange("the game's first room"), kMaxChange);
}

TEST_F(RoomChangeTest, ThroughTheExitsOfAGameRunEachNextRoomIsInViewAtOnce) {
    world.LoadSceneNow("GameScene");
    std::vector<game::MonsterSpawn*> spawners;
    world.FindAll(spawners, true);
    for (game::MonsterSpawn* spawner : spawners)
        spawner->SetEnabled(false);
    Step();
    EXPECT_LE(MeasureChange("the run's start"), kMaxChange);
    // One finger holds the stick up: the player walks through the exits of the first rooms.
    script = eng::TouchScript::Load(std::string(RUNEDASH_TEST_DIR) + "/flows/fixtures/RoomRun.touch");
    now = 0.0;
    const game::LevelScript* room = hub().levels->CurrentRoom();
    int changes = 0;
    while (now < 12.5) {
        Step();
        if (hub().levels->CurrentRoom() == room) continue;
        EXPECT_LE(MeasureChange(room->object().name()), kMaxChange) << "after " << room->object().name();
        room = hub().levels->CurrentRoom();
        ++changes;
    }
    EXPECT_GE(changes, 3);
}

}  // namespace
