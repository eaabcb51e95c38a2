#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TileLayerRenderer.h"
#include "engine/rooms/TiledMap.h"
#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"
#include "tests/game/GameTestWorld.h"
#include "tests/support/JsonText.h"
#include "tests/support/StbImage.h"

namespace {

namespace fs = std::filesystem;
using eng::Json;

const std::string kRooms = std::string(RUNEDASH_ASSET_DIR) + "/rooms";

std::vector<fs::path> FilesIn(const std::string& folder, const std::string& extension) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == extension) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The game's rooms with the game's templates, sprites and physics.
class RoomMapsTest : public GameTestWorld {};

TEST_F(RoomMapsTest, EveryRoomMapLoadsWithTheGameLoader) {
    const std::vector<fs::path> maps = FilesIn(kRooms, ".tmj");
    ASSERT_FALSE(maps.empty());
    for (const fs::path& map : maps) {
        const std::string name = map.stem().string();
        EXPECT_NO_THROW(world.LoadSceneFromJson(Json{{"objects", {{{"room", name}}}}}, "test.json", "Test"))
            << name;
        EXPECT_NE(world.Find(name), nullptr) << name;
    }
}

TEST(RoomEditorTest, EveryRoomMapOpensInTheRoomEditor) {
    ASSERT_EQ(std::system("command -v tiled >/dev/null"), 0)
        << "tiled is not installed: run scripts/install-deps.sh";
    TempFolder out;
    for (const fs::path& map : FilesIn(kRooms, ".tmj")) {
        const std::string exported = out / (map.stem().string() + ".json");
        const std::string command = "QT_QPA_PLATFORM=offscreen tiled --export-map Json " +
                                    Quote(map.string()) + " " + Quote(exported) + " >" + Quote(out / "log") +
                                    " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << map << ": " << ReadFile(out / "log");
        EXPECT_TRUE(fs::is_regular_file(exported)) << map;
    }
}

// Each depth has its own look: a room draws with the tileset of its bucket (tools/tileset/retarget_rooms.py
// sets them all).
TEST(RoomLookTest, EveryRoomDrawsWithTheTilesetOfItsDepth) {
    const char* kTilesets[] = {"dungeon.tsj", "moss.tsj", "bone.tsj", "ember.tsj", "violet.tsj"};
    for (const fs::path& file : FilesIn(kRooms, ".tmj")) {
        const Json map = eng::test::Parse(ReadFile(file.string()));
        int depth = -1;
        if (const Json* properties = map.Find("properties")) {
            for (const Json& p : *properties) {
                if (p["name"].AsString() == "iDifficulty") depth = static_cast<int>(p["value"].AsInt64());
            }
        }
        if (depth < 0 || depth >= 5) continue;
        for (const Json& set : map.At("tilesets")) {
            const std::string source = set.Contains("source") ? set["source"].AsString() : "";
            bool depthTileset = false;
            for (const char* t : kTilesets)
                depthTileset = depthTileset || source == t;
            if (!depthTileset) continue;
            EXPECT_EQ(source, kTilesets[depth]) << file.filename() << " is a room of depth " << depth
                                                << ": run python3 tools/tileset/retarget_rooms.py";
        }
    }
}

// A designer opens a fresh clone in the editor: the committed tilesets and their images must be what
// scripts/make-tilesets.sh draws from the pixel art now.
TEST(RoomEditorTest, EveryTilesetIsWhatTheScriptDraws) {
    ASSERT_EQ(std::system("command -v python3 >/dev/null"), 0)
        << "python3 is not installed: run scripts/install-deps.sh";
    TempFolder out;
    const std::string script = std::string(RUNEDASH_ASSET_DIR) + "/../tools/tileset/make_tilesets.py";
    const std::string command =
        "python3 " + Quote(script) + " --out " + Quote(out.path()) + " >" + Quote(out / "log") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(out / "log");
    const std::vector<fs::path> drawn = FilesIn(out.path(), ".tsj");
    ASSERT_FALSE(drawn.empty());
    const auto pixels = [](const std::string& png, int* w, int* h) {
        int channels = 0;
        stbi_uc* data = stbi_load(png.c_str(), w, h, &channels, 4);
        std::vector<uint8_t> rgba;
        if (data) rgba.assign(data, data + static_cast<size_t>(*w) * static_cast<size_t>(*h) * 4);
        stbi_image_free(data);
        return rgba;
    };
    for (const fs::path& file : drawn) {
        const fs::path committed = fs::path(kRooms) / file.filename();
        EXPECT_EQ(eng::test::Parse(ReadFile(file.string())), eng::test::Parse(ReadFile(committed.string())))
            << committed << " is out of date: run scripts/make-tilesets.sh";
        const std::string png = file.stem().string() + ".png";
        int w = 0, h = 0, cw = 0, ch = 0;
        const std::vector<uint8_t> expected = pixels((file.parent_path() / png).string(), &w, &h);
        const std::vector<uint8_t> actual = pixels(kRooms + "/" + png, &cw, &ch);
        EXPECT_FALSE(expected.empty()) << png;
        EXPECT_TRUE(cw == w && ch == h && actual == expected)
            << kRooms << "/" << png << " is out of date: run scripts/make-tilesets.sh";
    }
}

// The test room as the game builds it from its map: a root with one object per tile layer, each drawn by one
// renderer, and its walls as five boxes (top, bottom, two sides and the pillar) whose inner faces are where
// the player walk test expects them.
TEST_F(RoomMapsTest, TheTestRoomIsTwoLayerObjectsWithFiveWallBoxes) {
    world.LoadSceneFromJson(eng::test::Parse(R"({"objects": [{"name": "Room", "room": "TestRoom"}]})"),
                            "test.json", "Test");
    const eng::SceneObject& room = *world.Find("Room");
    ASSERT_EQ(room.children().size(), 2u);
    std::vector<eng::TileLayerRenderer*> layers;
    room.GetComponentsInChildren(layers);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->tiles().size(), 117u);  // the floor, 9 x 13
    EXPECT_EQ(layers[0]->sortingOrder(), -10);
    EXPECT_EQ(layers[1]->tiles().size(), 200u);  // the walls around it and the pillar
    EXPECT_EQ(layers[1]->sortingOrder(), -5);

    std::vector<eng::Collider*> colliders;
    room.GetComponentsInChildren(colliders);
    ASSERT_EQ(colliders.size(), 5u);
    float north = 1e9f, south = -1e9f, west = -1e9f, east = 1e9f;
    int pillars = 0;
    for (const eng::Collider* c : colliders) {
        const auto* box = dynamic_cast<const eng::BoxCollider*>(c);
        ASSERT_NE(box, nullptr);
        const eng::Vec2 lo = box->offset() - box->size() * 0.5f, hi = box->offset() + box->size() * 0.5f;
        if (lo.x > -7.5f && hi.x < 7.5f && lo.y > -10.5f && hi.y < 10.5f) {  // inside the outer wall
            EXPECT_EQ(lo, (eng::Vec2{-2.5f, 0.5f}));
            EXPECT_EQ(hi, (eng::Vec2{-1.5f, 2.5f}));
            ++pillars;
        } else if (box->size().x == 15.0f) {
            if (lo.y > 0) north = lo.y;
            if (hi.y < 0) south = hi.y;
        } else {
            if (hi.x < 0) west = hi.x;
            if (lo.x > 0) east = lo.x;
        }
    }
    EXPECT_EQ(physics.bodyCount(), 5);  // where one object per tile would have made hundreds
    EXPECT_EQ(pillars, 1);
    EXPECT_EQ(north, 5.5f);
    EXPECT_EQ(south, -7.5f);
    EXPECT_EQ(west, -4.5f);
    EXPECT_EQ(east, 4.5f);
}

// Drawn through a camera that sees the whole room: all 317 tiles in a single batch (both layers' sprites are
// on one atlas page), where one object per tile used to make 317 renderables.
TEST(TestRoomDrawTest, TheTestRoomDrawsItsTilesInOneBatch) {
    eng::HostConfig config = RealGameConfig();
    config.platform.emplace();
    config.platform->headless = true;
    eng::Host host(std::move(config));
    host.world().LoadSceneFromJson(eng::test::Parse(R"({"objects": [
        {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 19}]},
        {"name": "Room", "room": "TestRoom"}]})"),
                                   "test.json", "Test");
    ASSERT_NE(host.renderer(), nullptr);
    host.renderer()->Render(host.world());
    EXPECT_EQ(host.renderer()->lastQuads(), 317);
    EXPECT_EQ(host.renderer()->lastDrawCalls(), 1);
}

// A designer's preview of one map through the executable: the room in a plain scene with the player, and a
// broken map stopped with its message.
TEST(RoomPreviewTest, TheExecutableOpensOneMapWithThePlayerInIt) {
    TempFolder folder;
    RunResult r = Runedash({"--headless", "--room", kRooms + "/TestRoom.tmj", "--frames", "30",
                            "--screenshot", folder / "room.png"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("scene RoomPreview, 30 frames, 0.5 s game time, player at (0.00, 0.00)"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(PngSize(ReadFile(folder / "room.png")), std::make_pair(540, 960));

    // A map that names its entrance: the preview starts the player there.
    Json withEntrance = eng::test::Parse(ReadFile(kRooms + "/TestRoom.tmj"));
    withEntrance["layers"].PushBack(
        {{"id", 9},
         {"name", "Marks"},
         {"type", "objectgroup"},
         {"objects", {{{"id", 1}, {"name", "Entrance"}, {"point", true}, {"x", 152}, {"y", 216}}}}});
    withEntrance["properties"].PushBack({{"name", "entrance"}, {"type", "object"}, {"value", 1}});
    fs::copy_file(kRooms + "/dungeon.tsj", folder / "dungeon.tsj");
    fs::copy_file(kRooms + "/dungeon.png", folder / "dungeon.png");
    std::ofstream(folder / "Entrance.tmj") << eng::WriteJsonIndented(withEntrance, 1);
    r = Runedash({"--headless", "--room", folder / "Entrance.tmj", "--frames", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("player at (2.00, -3.00)"), std::string::npos) << r.out;

    std::string map = ReadFile(kRooms + "/TestRoom.tmj");
    map.replace(map.find("\"sortingOrder\""), 14, "\"sortingOrdr\"");
    const std::string broken = folder / "Broken.tmj";
    std::ofstream(broken) << map;
    r = Runedash({"--headless", "--room", broken});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(
        r.err.find(broken + ": /layers/0/properties/0/value: layer 1 \"Floor\": unknown layer property"),
        std::string::npos)
        << r.err;
}

// A look at every variant of a room, as scripts/tour.sh takes it: the whole room in one still view, the
// variant asked for; one past the last is an error that says how many there are.
TEST(RoomPreviewTest, TheExecutableShowsEachVariantOfTheWholeRoom) {
    TempFolder folder;
    const std::string map = kRooms + "/Crypt.tmj";
    RunResult r = Runedash({"--headless", "--room", map, "--whole-room", "--variant", "0", "--frames", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const size_t at = r.out.find("variant 0 of ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const int count = std::stoi(r.out.substr(at + 13));
    ASSERT_GT(count, 1) << "the crypt has no variants to look at";
    std::vector<std::string> pictures;
    for (int v = 0; v < count; ++v) {
        const std::string shot = folder / ("v" + std::to_string(v) + ".png");
        r = Runedash({"--headless", "--room", map, "--whole-room", "--variant", std::to_string(v), "--frames",
                      "2", "--screenshot", shot});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("variant " + std::to_string(v) + " of " + std::to_string(count) + " ("),
                  std::string::npos)
            << r.out;
        pictures.push_back(ReadFile(shot));
    }
    EXPECT_NE(pictures[0], pictures[1]) << "two variants drawn alike";
    r = Runedash({"--headless", "--room", map, "--variant", std::to_string(count), "--frames", "2"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(
        r.err.find("--variant " + std::to_string(count) + ": " + map + " draws " + std::to_string(count) +
                   " variant combinations (0 to " + std::to_string(count - 1) + ")"),
        std::string::npos)
        << r.err;
}

// The screens the tour shows, opened in the game scene half a second in.
TEST(ShowScreenTest, TheExecutableOpensTheGamesScreensForALook) {
    struct Case {
        const char* screen;
        std::string expected;
    } cases[] = {{"gameover", ", game over"}, {"revival", "hearts 0, countdown"}, {"pause", "hearts 3"}};
    for (const Case& c : cases) {
        const RunResult r =
            Runedash({"--headless", "--scene", "GameScene", "--show-screen", c.screen, "--frames", "40"});
        EXPECT_EQ(r.exitCode, 0) << c.screen << ": " << r.err;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.screen << ": " << r.out;
    }
    // The revival window holds the run: no game over while it is open.
    const RunResult r =
        Runedash({"--headless", "--scene", "GameScene", "--show-screen", "revival", "--frames", "40"});
    EXPECT_EQ(r.out.find("game over"), std::string::npos) << r.out;
    const RunResult home =
        Runedash({"--headless", "--scene", "Homescreen", "--show-screen", "pause", "--frames", "40"});
    EXPECT_EQ(home.exitCode, 1);
    EXPECT_NE(home.err.find("--show-screen pause: scene Homescreen has no game hub"), std::string::npos)
        << home.err;
}

}  // namespace
