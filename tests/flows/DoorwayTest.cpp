#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/rooms/RoomBuilder.h"
#include "engine/rooms/TiledMap.h"
#include "game/Game.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/DoorScript.h"
#include "game/dungeon/TimerManager.h"
#include "game/items/AssetManager.h"
#include "game/score/StatsManager.h"
#include "tests/game/GameTestWorld.h"

namespace {

namespace fs = std::filesystem;

// Every room map of the game, whatever rooms there are.
std::vector<std::string> RoomMaps() {
    std::vector<std::string> maps;
    for (const auto& entry : fs::directory_iterator(fs::path(RUNEDASH_ASSET_DIR) / "rooms")) {
        if (entry.path().extension() == ".tmj") maps.push_back(entry.path().string());
    }
    std::sort(maps.begin(), maps.end());
    return maps;
}

// The cells of a map that block, from all its tile layers; row 0 at the top.
struct Grid {
    int width = 0, height = 0;
    std::vector<bool> solid;
    [[nodiscard]] bool Solid(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ||
               solid[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

void AddSolid(const eng::TiledMap& map, const eng::TiledLayer& layer, Grid& grid) {
    if (layer.kind == eng::TiledLayer::Kind::Group) {
        for (const eng::TiledLayer& child : layer.layers)
            AddSolid(map, child, grid);
        return;
    }
    if (layer.kind != eng::TiledLayer::Kind::Tiles || !layer.visible) return;
    for (size_t i = 0; i < layer.cells.size(); ++i) {
        const uint32_t gid = layer.cells[i] & 0x1fffffffu;
        if (gid == 0) continue;
        int local = 0;
        const eng::TiledTileset* set = map.FindTileset(layer.cells[i], &local);
        if (set && set->tiles[static_cast<size_t>(local)].solid) grid.solid[i] = true;
    }
}

// A walk of the player, steered by one finger, straight at a doorway of a room map in the game's room
// preview, with nothing of the room's but its walls, the doorway and the exit in play.
class DoorwayTest : public GameTestWorld {
  protected:
    struct Doorway {
        std::string name;
        eng::SceneObject* object;
        bool locked;
    };

    void Load(const std::string& map) {
        world.LoadSceneFromJson(game::RoomPreviewScene(map), "the preview scene of " + map, "RoomPreview");
        const eng::TiledMap& tiled = world.maps().Get(map);
        grid = Grid{tiled.width, tiled.height,
                    std::vector<bool>(static_cast<size_t>(tiled.width * tiled.height))};
        for (const eng::TiledLayer& layer : tiled.layers)
            AddSolid(tiled, layer, grid);
        room = world.Find("Room");
        ASSERT_NE(room, nullptr);
    }
    // The exits (tag "Door") and locked doors among the room's objects, as the room starts.
    std::vector<Doorway> Doorways() {
        std::vector<Doorway> found;
        Collect(*room, found);
        return found;
    }
    void Collect(eng::SceneObject& object, std::vector<Doorway>& found) {
        for (eng::SceneObject* child : object.children()) {
            if (!child->activeInHierarchy()) continue;  // a closed portal's way through, say
            if (child->tag() == "Door") {
                found.push_back({child->name(), child, false});
            } else if (child->GetComponent<game::DoorScript>()) {
                found.push_back({child->name(), child, true});
            } else {
                Collect(*child, found);
            }
        }
    }
    // Switches off every object of the room's object layers except `keep` and the exits: props, monsters,
    // barriers and other doors stay out of the way, so the walk meets only the walls.
    void ClearRoom(const eng::SceneObject& keep) {
        for (eng::SceneObject* layer : room->children()) {
            for (eng::SceneObject* child : layer->children()) {
                if (child != &keep && child->tag() != "Door") child->SetActive(false);
            }
        }
    }
    // Walks the player from `back` units before the doorway's middle, `offset` units to the side, straight
    // along `dir`; true when the exit took it on or it got past the middle of the (unlocked) door.
    bool WalkThrough(const Doorway& doorway, eng::Vec3 dir, float offset, float back) {
        ClearRoom(*doorway.object);
        if (doorway.locked) doorway.object->GetComponent<game::DoorScript>()->Lock(false);
        // A room's clock is not meant for dozens of walks in a row: it must not end the run half-way.
        hub().timer->SetTime(kRunTime);
        const int score = hub().stats->iScore;
        const eng::Vec3 centre = doorway.object->position();
        const eng::Vec3 sideways(dir.y, -dir.x, 0.0f);
        eng::Vec3 start = centre - dir * back + sideways * offset;
        start.z = 0.0f;
        eng::SceneObject& player = *hub().assets->player;
        player.Teleport(start);
        eng::SceneObject& camera = hub().assets->mainCam->object();
        camera.SetPosition({start.x, start.y, camera.position().z});
        // A finger rests for 0.3 s, then slides the way of the walk and holds there for up to 3 s.
        const eng::Vec2 rest{270.0f, 300.0f};
        const eng::Vec2 held{rest.x + dir.x * 120.0f, rest.y + dir.y * 120.0f};
        world.input().FingerDown(1, rest);
        bool through = false;
        for (int frame = 0; frame < 200 && !through; ++frame) {
            if (frame == 18) world.input().FingerMove(1, held);
            world.RunFrame(1.0f / 60.0f);
            const eng::Vec3 p = player.position() - centre;
            through = hub().stats->iScore > score || (p.x * dir.x + p.y * dir.y) > 0.3f;
        }
        world.input().FingerUp(1, held);
        world.RunFrame(1.0f / 60.0f);
        world.RunFrame(1.0f / 60.0f);
        if (through) return true;
        ADD_FAILURE() << "stopped at " << player.position().x << ", " << player.position().y;
        return false;
    }

    // The cell of a point of the room (column from the left, row from the top).
    void CellOf(eng::Vec3 p, int* x, int* y) const {
        const eng::Vec3 local = p - room->position();
        *x = static_cast<int>(std::floor(local.x + static_cast<float>(grid.width) * 0.5f));
        *y = static_cast<int>(std::floor(static_cast<float>(grid.height) * 0.5f - local.y));
    }

    Grid grid;
    eng::SceneObject* room = nullptr;
};

TEST_F(DoorwayTest, APlayerWalkingStraightAtEveryDoorwayUpToSevenTenthsOffItsMiddleGetsThrough) {
    int walks = 0;
    for (const std::string& map : RoomMaps()) {
        Load(map);
        if (HasFatalFailure()) return;
        const std::vector<Doorway> doorways = Doorways();
        for (const Doorway& doorway : doorways) {
            int cx = 0, cy = 0;
            CellOf(doorway.object->position(), &cx, &cy);
            // The way in: the open neighbour cell, and across the doorway the wall cells on both sides.
            struct Side {
                int dx, dy;
            };
            int ways = 0;
            for (const Side side : {Side{0, 1}, Side{0, -1}, Side{1, 0}, Side{-1, 0}}) {
                // From the open cell at (cx + dx, cy + dy) towards the doorway; it must be a one-tile
                // opening: walls on both sides across the way.
                const int ox = cx + side.dx, oy = cy + side.dy;
                if (grid.Solid(ox, oy)) continue;
                // Two cells back where the floor runs on straight, else from the middle of the cell before it
                // (a doorway off a corridor).
                const float back = grid.Solid(ox + side.dx, oy + side.dy) ? 1.0f : 2.0f;
                // An exit in a one-tile opening (walls on both sides across the way) is walked into along the
                // opening, any other exit from every side with open floor; a locked door, once unlocked, is
                // walked through from any side with open floor beyond it.
                const bool across = side.dx == 0 ? grid.Solid(cx - 1, cy) && grid.Solid(cx + 1, cy)
                                                 : grid.Solid(cx, cy - 1) && grid.Solid(cx, cy + 1);
                const bool inOpening = (grid.Solid(cx - 1, cy) && grid.Solid(cx + 1, cy)) ||
                                       (grid.Solid(cx, cy - 1) && grid.Solid(cx, cy + 1));
                if (doorway.locked ? grid.Solid(cx - side.dx, cy - side.dy) : inOpening && !across) continue;
                ++ways;
                // The walk's direction in the world (rows grow downwards).
                const eng::Vec3 dir(static_cast<float>(-side.dx), static_cast<float>(side.dy), 0.0f);
                const eng::Vec3 sideways(dir.y, -dir.x, 0.0f);
                for (int step = -7; step <= 7; ++step) {
                    const float offset = 0.1f * static_cast<float>(step);
                    SCOPED_TRACE(fs::path(map).filename().string() + " " + doorway.name + " from cell (" +
                                 std::to_string(ox) + ", " + std::to_string(oy) + ") at offset " +
                                 std::to_string(offset));
                    EXPECT_TRUE(WalkThrough(doorway, dir, offset, back));
                    ++walks;
                }
            }
            EXPECT_GT(ways, 0) << fs::path(map).filename().string() << " " << doorway.name << " at cell ("
                               << cx << ", " << cy << ") has no way in from open floor";
        }
    }
    EXPECT_GT(walks, 0);
}

}  // namespace
