#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/dungeon/RoomCheck.h"
#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"
#include "tests/game/GameTestWorld.h"
#include "tests/support/JsonText.h"

namespace {

namespace fs = std::filesystem;
using eng::Json;

const std::string kRooms = std::string(RUNEDASH_ASSET_DIR) + "/rooms";

// A room drawn in characters, one a cell: '#' wall, '.' floor, 'E' the entrance, 'X' the exit, and letters
// for objects by the templates in `kinds`. `variants` are the layers of one organizer "Props", each drawn the
// same way over the room (only their letters count). Steps ('S') flip the barrier or chasm ('B') of the map.
struct Sketch {
    std::vector<std::string> rows;
    std::vector<std::pair<std::string, std::vector<std::string>>> variants;
};

const std::map<char, std::string> kinds = {{'E', "Entrance"},
                                           {'X', "Exit"},
                                           {'c', "Coin"},
                                           {'W', "Weight"},
                                           {'S', "Step"},
                                           {'B', "Barrier"},
                                           {'p', "Pot"},
                                           {'x', "Crate"},
                                           {'P', "EnergyPortal"},
                                           {'r', "EnergyRunePickup"},
                                           {'f', "FireRunePickup"},
                                           {'K', "KeyPickup"},
                                           {'D', "LockedDoor"},
                                           {'C', "Chest"},
                                           {'m', "Dummy"},
                                           {'b', "BombPickup"},
                                           {'F', "FirePortal"},
                                           {'q', "Pot"}};

std::string WriteRoom(const TempFolder& folder, const std::string& name, const Sketch& sketch) {
    const int h = static_cast<int>(sketch.rows.size());
    const int w = static_cast<int>(sketch.rows[0].size());
    Json floor = Json::MakeArray(), walls = Json::MakeArray();
    int nextId = 1;
    int entrance = 0, barrier = 0;
    std::vector<Json*> steps;
    auto objects = [&](const std::vector<std::string>& rows) {
        Json list = Json::MakeArray();
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                const auto kind = kinds.find(rows[static_cast<size_t>(r)][static_cast<size_t>(c)]);
                if (kind == kinds.end()) continue;
                const int id = nextId++;
                Json& placed = list.PushBack({{"id", id},
                                              {"name", kind->second == "Entrance" ? "Entrance" : ""},
                                              {"type", kind->second},
                                              {"point", true},
                                              {"x", c * 16 + 8},
                                              {"y", r * 16 + 8}});
                if (kind->first == 'q') {  // an elemental pot: breaking it sends a fire wave up
                    placed["properties"] = {
                        {{"name", "BreakableObject.elemental"}, {"type", "bool"}, {"value", true}},
                        {{"name", "BreakableObject.element"}, {"type", "string"}, {"value", "Fire"}}};
                }
                if (kind->first == 'E') entrance = id;
                if (kind->first == 'B') barrier = id;
            }
        }
        return list;
    };
    for (const std::string& row : sketch.rows) {
        for (char ch : row) {
            floor.PushBack(ch == '#' ? 0 : 1);
            walls.PushBack(ch == '#' ? 6 : 0);
        }
    }
    Json layers = Json::MakeArray();
    layers.PushBack({{"id", 1},
                     {"name", "Floor"},
                     {"type", "tilelayer"},
                     {"width", w},
                     {"height", h},
                     {"x", 0},
                     {"y", 0},
                     {"opacity", 1},
                     {"visible", true},
                     {"data", floor}});
    layers.PushBack({{"id", 2},
                     {"name", "Walls"},
                     {"type", "tilelayer"},
                     {"width", w},
                     {"height", h},
                     {"x", 0},
                     {"y", 0},
                     {"opacity", 1},
                     {"visible", true},
                     {"data", walls}});
    Json main = objects(sketch.rows);
    Json group = Json::MakeArray();
    for (const auto& [variant, rows] : sketch.variants) {
        group.PushBack({{"id", 10 + static_cast<int>(group.Size())},
                        {"name", variant},
                        {"type", "objectgroup"},
                        {"opacity", 1},
                        {"visible", true},
                        {"x", 0},
                        {"y", 0},
                        {"properties", {{{"name", "template"}, {"type", "string"}, {"value", "Variant"}}}},
                        {"objects", objects(rows)}});
    }
    for (Json& o : main) {
        if (o["type"] == "Step")
            o["properties"] = {{{"name", "StepScript.SwitchObject"}, {"type", "object"}, {"value", barrier}}};
    }
    layers.PushBack({{"id", 3},
                     {"name", "Objects"},
                     {"type", "objectgroup"},
                     {"opacity", 1},
                     {"visible", true},
                     {"x", 0},
                     {"y", 0},
                     {"objects", main}});
    if (!group.Empty()) {
        layers.PushBack({{"id", 4},
                         {"name", "Props"},
                         {"type", "group"},
                         {"opacity", 1},
                         {"visible", true},
                         {"x", 0},
                         {"y", 0},
                         {"properties", {{{"name", "template"}, {"type", "string"}, {"value", "Organizer"}}}},
                         {"layers", group}});
    }
    const Json map = {{"type", "map"},
                      {"version", "1.8"},
                      {"orientation", "orthogonal"},
                      {"renderorder", "right-down"},
                      {"width", w},
                      {"height", h},
                      {"tilewidth", 16},
                      {"tileheight", 16},
                      {"infinite", false},
                      {"nextlayerid", 20},
                      {"nextobjectid", nextId},
                      {"tilesets", {{{"firstgid", 1}, {"source", "dungeon.tsj"}}}},
                      {"properties",
                       {{{"name", "template"}, {"type", "string"}, {"value", "Room"}},
                        {{"name", "entrance"}, {"type", "object"}, {"value", entrance}},
                        {{"name", "iDifficulty"}, {"type", "int"}, {"value", 0}},
                        {{"name", "fTime"}, {"type", "float"}, {"value", 20.0}}}},
                      {"layers", layers}};
    if (!fs::exists(folder / "dungeon.tsj")) {
        fs::copy_file(kRooms + "/dungeon.tsj", folder / "dungeon.tsj");
        fs::copy_file(kRooms + "/dungeon.png", folder / "dungeon.png");
    }
    const std::string file = folder / (name + ".tmj");
    std::ofstream(file) << eng::WriteJsonIndented(map, 1);
    return file;
}

class RoomCheckTest : public GameTestWorld {
  protected:
    // The problems found, without the map's path.
    std::vector<std::string> Check(const std::string& name, const Sketch& sketch,
                                   const Json& carried = Json::MakeArray()) {
        const std::string file = WriteRoom(folder, name, sketch);
        std::vector<std::string> lines = game::CheckRoomMap(world, file, carried).lines;
        for (std::string& line : lines)
            line = line.substr(file.size() + 2);
        return lines;
    }
    TempFolder folder;
};

// Each sketch shows one fault (or none) and the one line that names it.
TEST_F(RoomCheckTest, EachFaultIsOneLineNamingTheVariantAndTheCell) {
    struct Case {
        const char* name;
        Sketch sketch;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"Clean", {{"#####", "#.X.#", "#.c.#", "#.E.#", "#####"}, {}}, {}},
        {"Walled",
         {{"#####", "#.X.#", "#####", "#cE.#", "#####"}, {}},
         {"the only variant: cell (2, 1): the exit cannot be reached"}},
        // A crate of one variant fills the corridor; the other variant is clean.
        {"Variants",
         {{"#####", "#.X.#", "##.##", "#.E.#", "#####"},
          {{"A", {".....", ".....", "..x..", ".....", "....."}},
           {"B", {".....", ".....", ".....", ".x...", "....."}}}},
         {"variant Props A: cell (2, 1): the exit cannot be reached"}},
        // The portal is the exit; its rune lies behind a wall.
        {"NoRune",
         {{"#####", "#.P.#", "#...#", "#.E##", "###r#", "#####"}, {}},
         {"the only variant: cell (3, 4): EnergyRunePickup cannot be reached",
          "the only variant: cell (2, 1): EnergyPortal: no Energy rune or crossbow can be had in the room"}},
        {"Rune", {{"#####", "#.P.#", "#...#", "#.Er#", "#####"}, {}}, {}},
        // A fire pot below the fire portal bursts into the wave that opens it, once a bomb breaks it.
        {"Burst", {{"#####", "#.F.#", "#.q.#", "#bE.#", "#####"}, {}}, {}},
        {"NoBomb",
         {{"#####", "#.F.#", "#.q.#", "#.E.#", "#####"}, {}},
         {"the only variant: cell (2, 1): FirePortal: no Fire rune or crossbow can be had in the room"}},
        // A key opens the door from below, never from beside.
        {"Door", {{"#####", "##X##", "##D##", "#KE.#", "#####"}, {}}, {}},
        {"DoorFromBeside",
         {{"######", "#X####", "#D..K#", "####E#", "######"}, {}},
         {"the only variant: cell (1, 1): the exit cannot be reached",
          "the only variant: cell (1, 2): LockedDoor cannot be opened: it needs a key the player can pick up "
          "and "
          "the cell below it reached"}},
        // The chest closes the only way, and the one monster that could open it is not enough.
        {"Chest",
         {{"#####", "#.X.#", "##C##", "#mEr#", "#####"}, {}},
         {"the only variant: cell (2, 1): the exit cannot be reached",
          "the only variant: cell (2, 2): Chest opens after 2 kills but only 1 monster can get to the "
          "player"}},
        // A weight pushed left onto its step lifts the barrier on the only way to the exit.
        {"Guard", {{"########", "##X#####", "##B#####", "##..####", "##S.W.E#", "########"}, {}}, {}},
        // The same with a way round the barrier.
        {"Around",
         {{"########", "##X...##", "##B##.##", "##..#.##", "##S.W.E#", "########"}, {}},
         {"the only variant: cell (2, 2): Barrier can be walked around: the exit is reached without pressing "
          "the "
          "step at (2, 4)"}},
        // Pushed up out of its lane, the weight never comes back to the step below it.
        {"Lane",
         {{"#######", "###X###", "###B###", "#.....#", "#.#W#.#", "#.#.#.#", "#.#S#.#", "#.#E..#", "#######"},
          {}},
         {"the only variant: cell (3, 4): Weight can be pushed where it never again reaches a step: 4 cells, "
          "(1, 3), "
          "(2, 3), (3, 3), (3, 7)"}},
        // Nothing in the room hurts the dummy, so its chest never opens.
        {"Unarmed",
         {{"#####", "#.X.#", "#.C.#", "#mE.#", "#####"}, {}},
         {"the only variant: cell (2, 2): Chest opens after 2 kills but the room holds nothing to kill with "
          "(a "
          "rune, a crossbow, a bomb or instant fire the player can pick up)"}},
        // One key for two doors: the player opens the one before the exit, and the coin stays shut away.
        {"OneKey",
         {{"#######", "#c###X#", "#D###D#", "#..K..#", "#..E..#", "#######"}, {}},
         {"the only variant: cell (1, 1): Coin cannot be reached",
          "the only variant: cell (1, 2): LockedDoor cannot be opened: it needs a key the player can pick up "
          "and the cell below it reached"}},
        // A pot before the exit breaks with a bomb that can be picked up.
        {"Bomb", {{"#####", "#.X.#", "##p##", "#bE.#", "#####"}, {}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check(c.name, c.sketch), c.expected);
    }
}

// A dressing carried into the room, like the game scene's threshold urns, draws its variants with the room's:
// a problem is named by the fewest variants that have it.
TEST_F(RoomCheckTest, AProblemIsNamedByTheVariantsThatHaveIt) {
    const Json urns = eng::test::Parse(R"([{"name": "Urns", "components": [{"type": "MarkedObjectOrganizer"}],
        "children": [
            {"name": "Left", "components": [{"type": "Marking"}], "children": [{"template": "Crate"}]},
            {"name": "Right", "components": [{"type": "Marking"}],
             "children": [{"template": "Crate", "position": [-1, -1]}]}]}])");
    const Sketch sketch{{"#####", "#.X.#", "##.##", "#.E.#", "#####"},
                        {{"A", {".....", ".....", "..x..", ".....", "....."}},
                         {"B", {".....", ".....", ".....", ".x...", "....."}}}};
    EXPECT_EQ(
        Check("Carried", sketch, urns),
        (std::vector<std::string>{"variant Props A: cell (2, 1): the exit cannot be reached",
                                  "variant Props B, Urns Left: cell (2, 1): the exit cannot be reached"}));
}

// The game's own rooms, through the checker as a designer runs it: every room and variant can be finished.
TEST(RoomCheckToolTest, EveryRoomOfTheGameCanBeFinishedInEveryVariant) {
    const RunResult r = Runedash({kRooms}, "", RUNEDASH_CHECK_ROOMS);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("variants, no problems"), std::string::npos) << r.out;
}

}  // namespace
