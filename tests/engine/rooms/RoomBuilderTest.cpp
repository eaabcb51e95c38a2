/*
 * Checks how a Tiled map becomes a room in a scene, and which message a broken map gives. A test
 * takes the small valid map from BaseMap, changes it if it needs to, and hands it to the fixture,
 * which writes it to a temporary folder and loads a scene that refers to it. The load gives back
 * an empty string or the error's text, so the same path serves tests of the built objects and
 * tests of messages. The tests address layers, objects and properties by their index in the base
 * map, so its order matters as much as its content.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/DataError.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TileLayerRenderer.h"
#include "engine/rooms/RoomBuilder.h"
#include "tests/engine/TempFolder.h"
#include "tests/support/JsonText.h"

namespace {

using eng::Json;
using eng::SceneObject;

// Stands in for a game component whose settings a map object can override. Its three fields cover
// three ways to write a value: a number, a vector written as text in a string property, and a
// reference given as another object's id.
class Monster : public eng::Component {
  public:
    float fMaxLife = 0;
    eng::Vec2 home;
    eng::Ref<SceneObject> target;
};

// What a variant organizer and its variants carry.
class Choice : public eng::Component {};

// Sits on the room's root and receives the map's own properties. The starting values here and the
// defaults given at registration (0 and 10) both differ from the map's 2 and 20.5, so a property
// that did not arrive would show.
class Level : public eng::Component {
  public:
    int iDifficulty = 0;
    float fTime = 0;
    eng::Ref<SceneObject> entrance;
};

// Builds one entry of a Tiled property list. The type is stated apart from the value and nothing
// compares them here, so a test can make an entry whose value does not fit its declared type.
Json Property(const std::string& name, const std::string& type, Json value) {
    return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}

// A 4 x 3 room as the editor saves it: a tile layer with walls around two floor cells and a ledge (walls.tsj
// from the fixtures), an object layer with a monster, an exit and a plain marker, and a group of two
// variants.
Json BaseMap() {
    // Two 16-pixel tiles fill the 32x16 image, so this tileset owns gids 1 and 2 and the next one
    // starts at 3. Both tiles are listed so that a test can add an animation or a property to tile
    // 0 through its index.
    Json floorSet = {{"firstgid", 1},        {"name", "floor"},
                     {"tilewidth", 16},      {"tileheight", 16},
                     {"tilecount", 2},       {"columns", 2},
                     {"image", "floor.png"}, {"imagewidth", 32},
                     {"imageheight", 16},    {"tiles", Json::MakeArray({{{"id", 0}}, {{"id", 1}}})}};
    // Cells run row by row from the top left, so index = row * 4 + column: index 9 is row 2,
    // column 1. Gid 3 is the wall, 4 the ledge, and 1 the floor, which lies on cells 5, 6 and 10.
    // Gid 2 is left off the layer on purpose of the counts below: only three different tiles are
    // drawn.
    Json ground = {{"id", 1},
                   {"name", "Ground"},
                   {"type", "tilelayer"},
                   {"width", 4},
                   {"height", 3},
                   {"data", {3, 3, 3, 3, 3, 1, 1, 3, 3, 4, 1, 3}},
                   {"properties", {Property("sortingOrder", "int", -10)}}};
    // The names show the forms a property can take: component and field, a child's path before
    // them, or a bare field name. The error tests reach these entries as properties 0 to 3, so a
    // new one belongs at the end.
    Json bat = {{"id", 1},
                {"name", "Bat"},
                {"type", "Bat"},
                {"point", true},
                {"x", 24},
                {"y", 8},
                {"properties",
                 {Property("Monster.fMaxLife", "float", 5),
                  Property("Body/SpriteRenderer.color", "color", "#80ff0000"),
                  Property("target", "object", 2), Property("home", "string", "[1.5, -2]")}}};
    // A rectangle's x and y are its top-left corner in pixels, with y running down. This one
    // covers x 32 to 48 and y 16 to 48, one tile wide and two high.
    Json exit = {{"id", 2}, {"name", "Exit"}, {"class", "Door"}, {"x", 32},
                 {"y", 16}, {"width", 16},    {"height", 32}};
    // With no type or class the object copies no template and ends up as a bare object without
    // components. The map's "entrance" property points at its id, 3.
    Json marker = {{"id", 3}, {"name", "Start"}, {"point", true}, {"x", 8}, {"y", 40}};
    // The order here fixes the indices in the expected error paths: the bat is object 0, the exit
    // 1 and the marker 2. The bat's target is the exit, so that reference points forward to an
    // object listed later.
    Json things = {{"id", 2}, {"name", "Things"}, {"type", "objectgroup"}, {"objects", {bat, exit, marker}}};
    // Object ids must be unique over the whole map, not just within a layer, so they are derived
    // from the layer id: layers 4 and 5 give objects 14 and 15, clear of 1 to 3 above and of the
    // 20 that TileObject uses.
    auto variant = [](int id, const char* name, bool visible) {
        Json o = {{"id", id + 10}, {"name", "Spot"}, {"type", "Marker"},
                  {"point", true}, {"x", 16},        {"y", 16}};
        return Json{
            {"id", id}, {"name", name}, {"type", "objectgroup"}, {"visible", visible}, {"objects", {o}}};
    };
    Json variants = {{"id", 3},
                     {"name", "Variants"},
                     {"type", "group"},
                     {"layers", {variant(4, "A", true), variant(5, "B", false)}}};
    // The tests rely on these positions: tileset 0 is embedded and 1 is an external file, layers 0
    // to 2 are Ground, Things and Variants, and property 0 is the root's template. The second
    // firstgid is 3 because the floor set holds two tiles.
    return {{"type", "map"},
            {"orientation", "orthogonal"},
            {"infinite", false},
            {"width", 4},
            {"height", 3},
            {"tilewidth", 16},
            {"tileheight", 16},
            {"tilesets", {floorSet, {{"firstgid", 3}, {"source", "walls.tsj"}}}},
            {"layers", {ground, things, variants}},
            {"properties",
             {Property("template", "string", "RoomRoot"), Property("iDifficulty", "int", 2),
              Property("fTime", "float", 20.5), Property("entrance", "object", 3)}}};
}

// GoogleTest constructs this fixture anew for each test, so templates, files and loaded scenes do
// not carry over between tests. Within one test they do: the tables of cases load many maps into
// the same world and folder.
class RoomBuilderTest : public ::testing::Test {
  protected:
    // Engine components come first, then the test's own types, each registered ahead of the
    // template that names it.
    RoomBuilderTest() {
        eng::RegisterEngineComponents(world.registry());
        world.registry()
            .Register<Monster>("Monster")
            .Field("fMaxLife", &Monster::fMaxLife, 1.0f)
            .Field("home", &Monster::home, eng::Vec2{})
            .Field("target", &Monster::target, nullptr);
        // The names registered here are the ones the map's properties use, so renaming one means
        // changing BaseMap as well.
        world.registry()
            .Register<Level>("Level")
            .Field("iDifficulty", &Level::iDifficulty, 0)
            .Field("fTime", &Level::fTime, 10.0f)
            .Field("entrance", &Level::entrance, nullptr);
        // The monster is on the root and the sprite on a child, which gives the overrides one
        // target at each level. The root has no BoxCollider, and the case "shape without a
        // collider" depends on that.
        world.templates().Add("Bat", eng::test::Parse(R"({"name": "Bat", "components": [{"type": "Monster"}],
            "children": [{"name": "Body", "components": [{"type": "SpriteRenderer"}]}]})"));
        // The collider is what a map rectangle sets its size on, so an object drawn as a rectangle
        // can use this template.
        world.templates().Add("Door", eng::test::Parse(R"({"name": "Door", "tag": "Door",
            "components": [{"type": "BoxCollider", "isTrigger": true}]})"));
        world.templates().Add("Marker", eng::test::Parse(R"({"name": "Marker"})"));
        world.registry().Register<Choice>("Choice");
        world.templates().Add("Chooser",
                              eng::test::Parse(R"({"name": "Chooser", "components": [{"type": "Choice"}]})"));
        // It carries no name of its own: the object is called "Room" because the scene says so.
        world.templates().Add("RoomRoot", eng::test::Parse(R"({"components": [{"type": "Level"}]})"));
        // The map names its tilesets and images by relative path, so they have to lie beside
        // Room.tmj. Copying them also lets a test put odd files next to them without touching the
        // fixtures. A fixture that cannot be copied makes copy_file throw, which fails the test at
        // once.
        for (const char* file : {"walls.tsj", "walls.png", "floor.png"})
            std::filesystem::copy_file(std::string(RUNEDASH_TEST_DIR) + "/engine/fixtures/rooms/" + file,
                                       folder / file);
    }

    // Writes `text` as Room.tmj and loads a scene holding that room; returns the error, or "" when it loaded.
    std::string LoadText(const std::string& text) {
        // Each load writes to the same path, so a map still held from an earlier load would stand
        // in for the new text.
        world.maps().Clear();
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the load below opens the file.
        std::ofstream(folder / "Room.tmj") << text;
        try {
            // The path goes into the JSON text as it is, so the folder's path must not contain a
            // quote or a backslash.
            world.LoadSceneFromJson(eng::test::Parse(R"({"objects": [{"name": "Room", "room": ")" +
                                                     folder / "Room.tmj" + "\"}]}"),
                                    "test.json", "Test");
        } catch (const eng::DataError& e) {
            // The text is copied into the returned string, since the exception is gone once the
            // handler ends. Other exception types are not caught here and fail the test.
            return e.what();
        }
        return "";
    }
    // Takes a map built as JSON; text that a Json value cannot express, such as a repeated key,
    // goes to LoadText directly.
    std::string Load(const Json& map) { return LoadText(WriteJsonIndented(map, 1)); }

    // Throws instead of returning null, so a test can chain calls on the result and a wrong path
    // fails with its name rather than crashing.
    SceneObject& Find(const std::string& path) {
        SceneObject* o = world.Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }

    // Declared before the world and therefore destroyed after it, so the room's files outlive the
    // world that loaded them.
    TempFolder folder;
    eng::World world;
};

// Positions follow from x = pixel / 16 - 2 and y = 1.5 - pixel / 16, as the map is 4 x 3 tiles
// with its origin in the middle. The constants below can be worked out again that way if the base
// map changes.
TEST_F(RoomBuilderTest, LayersBecomeObjectsWithOneTileRendererWallBoxesAndTemplateCopies) {
    ASSERT_EQ(Load(BaseMap()), "");
    SceneObject& room = Find("Room");
    ASSERT_EQ(room.children().size(), 3u);
    EXPECT_EQ(room.children()[0]->name(), "Ground");
    EXPECT_EQ(room.children()[1]->name(), "Things");
    EXPECT_EQ(room.children()[2]->name(), "Variants");

    // The room's settings come from the map's properties, on its template's component.
    const Level* level = room.GetComponent<Level>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->iDifficulty, 2);
    EXPECT_EQ(level->fTime, 20.5f);
    EXPECT_EQ(level->entrance.get(), &Find("Room/Things/Start"));

    // All twelve tiles in one renderer; the wall cells merged into three boxes (top row, two sides), and the
    // ledge's half-tile rectangle a box of its own.
    SceneObject& ground = Find("Room/Ground");
    std::vector<eng::TileLayerRenderer*> layers;
    ground.GetComponents(layers);
    ASSERT_EQ(layers.size(), 1u);
    // Wall cells are drawn as well as solid, and no cell of the layer is empty, so the count is 4
    // x 3.
    EXPECT_EQ(layers[0]->tiles().size(), 12u);
    EXPECT_EQ(layers[0]->sortingOrder(), -10);
    // Sprites are counted once per different tile, not per cell: gids 1, 3 and 4 occur in the
    // data.
    EXPECT_EQ(layers[0]->spriteCount(), 3u);
    std::vector<eng::BoxCollider*> boxes;
    ground.GetComponents(boxes);
    // An assertion rather than an expectation, because the boxes are indexed next. The order is
    // part of what is checked: the tile's own rectangle comes before the merged wall boxes.
    ASSERT_EQ(boxes.size(), 4u);
    // One tile is one unit, y up, the origin in the middle of the map (which is 4 x 3 tiles).
    EXPECT_EQ(boxes[0]->offset(), (eng::Vec2{-0.5f, -1.25f}));  // the ledge: the lower half of its cell
    EXPECT_EQ(boxes[0]->size(), (eng::Vec2{1.0f, 0.5f}));
    EXPECT_EQ(boxes[1]->offset(), (eng::Vec2{0.0f, 1.0f}));  // the top row
    EXPECT_EQ(boxes[1]->size(), (eng::Vec2{4.0f, 1.0f}));
    EXPECT_EQ(boxes[2]->offset(), (eng::Vec2{-1.5f, -0.5f}));  // the west side, rows 1 and 2
    EXPECT_EQ(boxes[2]->size(), (eng::Vec2{1.0f, 2.0f}));
    EXPECT_EQ(layers[0]->tiles()[0].origin, (eng::Vec2{-2.0f, 0.5f}));  // the top-left cell's bottom-left

    // The monster: a copy of its template, overridden at the root and on a child, its reference by object id.
    SceneObject& bat = Find("Room/Things/Bat");
    // Pixel (24, 8) gives x = 24 / 16 - 2 = -0.5 and y = 1.5 - 8 / 16 = 1.
    EXPECT_EQ(bat.localPosition(), (eng::Vec3{-0.5f, 1.0f, 0.0f}));
    const Monster* monster = bat.GetComponent<Monster>();
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->fMaxLife, 5.0f);
    // The map holds this as the string "[1.5, -2]"; a string that starts with '[' is read as JSON
    // to fill a vector.
    EXPECT_EQ(monster->home, (eng::Vec2{1.5f, -2.0f}));
    EXPECT_EQ(monster->target.get(), &Find("Room/Things/Exit"));
    EXPECT_EQ(Find("Room/Things/Bat/Body").GetComponent<eng::SpriteRenderer>()->color(),
              (eng::Color{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));  // Tiled writes #aarrggbb

    // The exit names its template by "class" (newer editors); its rectangle sets position and collider size.
    SceneObject& exit = Find("Room/Things/Exit");
    EXPECT_EQ(exit.tag(), "Door");
    // The object sits at the middle of its rectangle, not at the corner the map stores: the centre
    // is pixel (40, 32), which gives (0.5, -0.5).
    EXPECT_EQ(exit.localPosition(), (eng::Vec3{0.5f, -0.5f, 0.0f}));
    EXPECT_EQ(exit.GetComponent<eng::BoxCollider>()->size(), (eng::Vec2{1.0f, 2.0f}));
    EXPECT_TRUE(exit.GetComponent<eng::BoxCollider>()->isTrigger());
    EXPECT_TRUE(Find("Room/Things/Start").components().empty());

    // Variants: the group's child layers, a hidden one inactive.
    EXPECT_TRUE(Find("Room/Variants/A").activeInHierarchy());
    EXPECT_FALSE(Find("Room/Variants/B").activeSelf());
    EXPECT_EQ(Find("Room/Variants/B/Spot").localPosition(), (eng::Vec3{-1.0f, 0.5f, 0.0f}));

    const eng::TiledMap& map = world.maps().Get(folder / "Room.tmj");
    // The entrance can be read from the map alone, without building a room. It must agree with
    // where the Start object ends up: pixel (8, 40) gives (-1.5, -1).
    EXPECT_EQ(eng::RoomBuilder::EntrancePosition(map), (eng::Vec2{-1.5f, -1.0f}));
}

// A variant organizer: the group layer and its variant layers name the template they are copies of.
TEST_F(RoomBuilderTest, ALayerWithATemplateIsACopyOfItUnderTheLayersName) {
    // Layer 2 is the Variants group and its own layer 0 is variant A. Variant B keeps no template,
    // so the checks on it show that neither its parent's nor its sibling's template spreads to it.
    Json map = BaseMap();
    map["layers"][2]["properties"] = {Property("template", "string", "Chooser")};
    map["layers"][2]["layers"][0]["properties"] = {Property("template", "string", "Chooser"),
                                                   Property("tag", "string", "Pick")};
    ASSERT_EQ(Load(map), "");
    SceneObject& variants = Find("Room/Variants");
    EXPECT_NE(variants.GetComponent<Choice>(), nullptr);
    SceneObject& a = Find("Room/Variants/A");
    EXPECT_NE(a.GetComponent<Choice>(), nullptr);
    EXPECT_EQ(a.tag(), "Pick");
    // The same place as without a template: making the layer a copy of one does not move what lies
    // in it.
    EXPECT_EQ(Find("Room/Variants/A/Spot").localPosition(), (eng::Vec3{-1.0f, 0.5f, 0.0f}));
    EXPECT_TRUE(Find("Room/Variants/B").components().empty());
    EXPECT_FALSE(Find("Room/Variants/B").activeSelf());

    map["layers"][2]["properties"] = {Property("template", "string", "Chosen")};
    // The message streamed after a failed expectation is evaluated only on failure, so the second
    // load just fetches the text to print.
    EXPECT_NE(
        Load(map).find("/layers/2/properties/0/value: layer 3 \"Variants\": unknown template \"Chosen\""),
        std::string::npos)
        << Load(map);
    map["layers"][2]["properties"] = {Property("template", "int", 4)};
    EXPECT_NE(Load(map).find("layer 3 \"Variants\": the layer property \"template\" must be a string"),
              std::string::npos)
        << Load(map);
}

// Each case breaks one thing in a fresh base map and lists a piece of the message that must
// appear. Those that begin with the map's path also pin what comes right after it; the rest check
// only the part that differs. The numbers in a JSON path count from 0, whereas "layer 2" and
// "object 1" are the map's ids.
TEST_F(RoomBuilderTest, ADataErrorNamesTheMapTheLayerAndTheObject) {
    const std::string map = folder / "Room.tmj";
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        std::string expected;
    } cases[] = {
        {"missing template", [](Json& m) { m["layers"][1]["objects"][0]["type"] = "Bta"; },
         map + ": /layers/1/objects/0/type: layer 2 \"Things\", object 1 \"Bat\": unknown template \"Bta\""},
        {"unknown property",
         [](Json& m) { m["layers"][1]["objects"][0]["properties"][0]["name"] = "Monster.fMaxLive"; },
         map + ": /layers/1/objects/0/properties/0/value: layer 2 \"Things\", object 1 \"Bat\": unknown "
               "property "
               "\"Monster.fMaxLive\": Monster has no setting \"fMaxLive\""},
        {"unknown component",
         [](Json& m) { m["layers"][1]["objects"][0]["properties"][0]["name"] = "Body/Monstr.fMaxLife"; },
         "object 1 \"Bat\": property \"Body/Monstr.fMaxLife\": unknown component \"Monstr\""},
        {"no such child",
         [](Json& m) { m["layers"][1]["objects"][0]["properties"][1]["name"] = "Head/SpriteRenderer.color"; },
         "object 1 \"Bat\": property \"Head/SpriteRenderer.color\": no child \"Head\" in \"Bat\""},
        {"wrong type",
         [](Json& m) {
             // The bare field name is valid and finds the monster's setting, so the load gets as
             // far as the value and fails on that.
             m["layers"][1]["objects"][0]["properties"][0] = Property("fMaxLife", "string", "lots");
         },
         map + ": /layers/1/objects/0/properties/0/value: layer 2 \"Things\", object 1 \"Bat\": expected a "
               "number"},
        {"reference to no object",
         [](Json& m) { m["layers"][1]["objects"][0]["properties"][2]["value"] = 99; },
         "/layers/1/objects/0/properties/2/value: layer 2 \"Things\", object 1 \"Bat\": no object with id "
         "99"},
        {"missing tileset", [](Json& m) { m["tilesets"][1]["source"] = "gone.tsj"; },
         map + ": /tilesets/1/source: missing tileset \"gone.tsj\""},
        // Read as it is, a FIFO would block the load for ever; a folder is no file either.
        {"tileset that is a FIFO",
         [&](Json& m) {
             // Needs only a FIFO with no writer at the other end: opening one for reading would
             // wait. An ASSERT inside this lambda leaves the lambda alone, and the loop over the
             // cases goes on.
             ASSERT_EQ(mkfifo((folder / "pipe.tsj").c_str(), 0600), 0);
             m["tilesets"][1]["source"] = "pipe.tsj";
         },
         map + ": /tilesets/1/source: tileset \"pipe.tsj\" (" + folder / "pipe.tsj" +
             "): not a regular file"},
        {"tileset that is a folder",
         [&](Json& m) {
             // What a case creates stays in the folder for the cases after it, so each uses a file
             // name of its own.
             std::filesystem::create_directory(folder / "dir.tsj");
             m["tilesets"][1]["source"] = "dir.tsj";
         },
         map + ": /tilesets/1/source: tileset \"dir.tsj\" (" + folder / "dir.tsj" +
             "): is a folder, not a file"},
        {"missing tileset image", [](Json& m) { m["tilesets"][0]["image"] = "gone.png"; },
         map + ": /tilesets/0: tileset \"floor\" (Room.tmj): image \"gone.png\" ("},
        {"tileset image of another size", [](Json& m) { m["tilesets"][0]["imagewidth"] = 48; },
         "tileset \"floor\" (Room.tmj): image \"floor.png\" is 32x16 pixels, the tileset says 48x16"},
        {"tileset image that is no PNG", [](Json& m) { m["tilesets"][0]["image"] = "walls.tsj"; },
         "tileset \"floor\" (Room.tmj): image \"walls.tsj\" ("},
        {"unknown layer property", [](Json& m) { m["layers"][0]["properties"][0]["name"] = "sortingOrdr"; },
         "/layers/0/properties/0/value: layer 1 \"Ground\": unknown layer property \"sortingOrdr\""},
        {"unknown room property", [](Json& m) { m["properties"][1]["name"] = "iDifficuly"; },
         map + ": /properties/1/value: unknown property \"iDifficuly\""},
        {"wrong layer property type", [](Json& m) { m["layers"][0]["properties"][0]["value"] = "front"; },
         "/layers/0/properties/0/value: layer 1 \"Ground\": property \"sortingOrder\" is not a valid int"},
        {"map class and template differ", [](Json& m) { m["class"] = "Marker"; },
         map +
             ": /properties/0/value: the map's class \"Marker\" and its property \"template\" name different "
             "templates"},
        // The reader's complaint about the property's own text, with the place inside it.
        {"array property beyond a double",
         [](Json& m) { m["layers"][1]["objects"][0]["properties"][3]["value"] = "[1e999]"; },
         map + ": /layers/1/objects/0/properties/3/value: layer 2 \"Things\", object 1 \"Bat\": property "
               "\"home\" starts with '[' but does not read as JSON: /0: invalid JSON at line 1, column 2: "
               "number \"1e999\" is beyond the range of a double"},
        {"array property that does not read",
         [](Json& m) { m["layers"][1]["objects"][0]["properties"][3]["value"] = "[1, 2"; },
         map + ": /layers/1/objects/0/properties/3/value: layer 2 \"Things\", object 1 \"Bat\": property "
               "\"home\" starts with '[' but does not read as JSON: /2: invalid JSON at line 1, column 6: "
               "expected ',' or ']' at the end of the text"},
        {"object layer past the masks",
         [](Json& m) { m["layers"][1]["objects"][0]["properties"].PushBack(Property("layer", "int", 99)); },
         map + ": /layers/1/objects/0/properties/4/value: layer 2 \"Things\", object 1 \"Bat\": layer 99 is "
               "outside 0 to 31"},
        {"duplicate object id", [](Json& m) { m["layers"][1]["objects"][2]["id"] = 1; },
         map + ": /layers/1/objects/2/id: layer 2 \"Things\", object 1 \"Start\": object 1 \"Bat\" has the "
               "same id"},
        {"shape without a collider",
         [](Json& m) {
             // Without "point" and with a size, the object becomes a rectangle, and its size has
             // nowhere to go as the Bat template has no collider on its root.
             Json& bat = m["layers"][1]["objects"][0];
             bat.Erase("point");
             bat["width"] = 16, bat["height"] = 16;
         },
         "object 1 \"Bat\": the object's shape needs a BoxCollider on the root of template \"Bat\""},
    };
    // The map is built again for each case so that changes do not add up. Expectations rather than
    // assertions let one run report all the cases that fail.
    for (const Case& c : cases) {
        Json m = BaseMap();
        c.change(m);
        const std::string error = Load(m);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << "\n  gave: " << error;
        EXPECT_EQ(world.Find("Room"), nullptr) << c.what << ": a failed room leaves nothing in the scene";
    }
    // A repeated key, which the parser would otherwise resolve silently.
    std::string text = WriteJsonIndented(BaseMap(), 1);
    // A Json object cannot be given the same key twice here, so the text itself is edited. The 14
    // is the length of "name": "Exit" with its quotes, colon and single space. If the writer's
    // spacing changed, find would return npos and replace would throw.
    text.replace(text.find("\"name\": \"Exit\""), 14, "\"name\": \"Exit\", \"name\": \"Way out\"");
    EXPECT_NE(LoadText(text).find(map + ": /layers/1/objects/1/name: \"name\" appears twice"),
              std::string::npos)
        << LoadText(text);
}

// Editors after 1.8 give a map a class: it names the root's template as the "template" property does.
TEST_F(RoomBuilderTest, TheMapsClassNamesTheRootsTemplate) {
    // The "template" property is removed first because a class beside a property naming a
    // different template is an error. Erasing entry 0 also moves the remaining properties up by
    // one.
    Json m = BaseMap();
    m["properties"].Erase(0);
    m["class"] = "RoomRoot";
    ASSERT_EQ(Load(m), "");
    const Level* level = Find("Room").GetComponent<Level>();
    ASSERT_NE(level, nullptr);
    // The map's settings still reach the component, so the root really is a copy of the template
    // named by the class.
    EXPECT_EQ(level->fTime, 20.5f);
}

TEST_F(RoomBuilderTest, ASceneNamesAMissingRoomByItsPlace) {
    // An empty object is valid JSON, so the failure comes from the map's content and the place
    // named is the document's root.
    EXPECT_NE(LoadText("{}").find("Room.tmj: /: missing \"orientation\""), std::string::npos);
    try {
        world.LoadSceneFromJson(eng::test::Parse(R"({"objects": [{"room": "NoSuchRoom"}]})"), "test.json",
                                "Test");
        // Reached only if the load did not throw. FAIL records a failure and returns; it does not
        // throw, so the handler below cannot swallow it.
        FAIL() << "loaded";
    } catch (const eng::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("test.json: /objects/0/room: unknown room \"NoSuchRoom\""),
                  std::string::npos)
            << e.what();
    }
}

// The map editor's features that rooms meet, each in a small map: a tile object (here on the floor tileset's
// tile 1, ids 1-2) in the "Things" layer, or a change to the base map.
Json TileObject(uint32_t gid, Json extra = Json::MakeObject()) {
    // Tiled places a tile object by its bottom-left corner, unlike a rectangle. At (16, 48) the
    // 16-pixel picture covers x 16 to 32 and y 32 to 48, so its centre is pixel (24, 40), or
    // (-0.5, -1) in the room.
    Json o = {{"id", 20}, {"name", "Deco"}, {"gid", gid},  {"x", 16},
              {"y", 48},  {"width", 16},    {"height", 16}};
    // Members of `extra` replace those of the same name and add the others, so a case states only
    // what differs.
    for (const Json::Member& m : extra.Members())
        o[m.first] = m.second;
    return o;
}

using Finder = std::function<SceneObject&(const std::string&)>;

// Each case pairs a change to the map with a check on the built room. The checks receive a Finder
// because the lambdas in the table capture nothing and so cannot call the fixture's Find
// themselves.
TEST_F(RoomBuilderTest, TiledFeaturesThatRoomsMeetAreDrawnAsTheEditorShowsThem) {
    // As constants these can be used inside the lambdas below without being captured.
    constexpr uint32_t H = eng::kTileFlipHorizontal, V = eng::kTileFlipVertical;
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        std::function<void(const Finder&)> check;
    } cases[] = {
        {"an animated tile: its frames in the layer's sprites, one animation shared by its cells",
         [](Json& m) {
             // Durations are in milliseconds. Tile 1 lies on no cell of the layer, so its sprite
             // gets into the layer's list only through this animation.
             m["tilesets"][0]["tiles"][0]["animation"] = {{{"tileid", 0}, {"duration", 100}},
                                                          {{"tileid", 1}, {"duration", 300}}};
         },
         [](const Finder& find) {
             const auto* r = find("Room/Ground").GetComponent<eng::TileLayerRenderer>();
             ASSERT_EQ(r->animations().size(), 1u);
             const eng::TileLayerRenderer::Animation& a = r->animations()[0];
             ASSERT_EQ(a.sprites.size(), 2u);
             EXPECT_EQ(a.seconds, (std::vector<float>{0.1f, 0.3f}));
             int animated = 0;
             for (const auto& tile : r->tiles())
                 animated += tile.animation == 0;
             // Cells of one tile share the animation's index, 0, instead of each having a copy.
             EXPECT_EQ(animated, 3);  // the three floor cells
             const std::string second = r->spriteName(static_cast<size_t>(a.sprites[1]));
             EXPECT_EQ(second.substr(second.rfind('/')), "/1");  // tile 1 of the tileset
         }},
        {"a tile object flipped both ways: one tile drawn on the object, centred on it",
         [](Json& m) { m["layers"][1]["objects"].PushBack(TileObject(2 | H | V)); },
         [](const Finder& find) {
             SceneObject& deco = find("Room/Things/Deco");
             EXPECT_EQ(deco.localPosition(), (eng::Vec3{-0.5f, -1.0f, 0.0f}));  // the image's centre
             const auto* r = deco.GetComponent<eng::TileLayerRenderer>();
             ASSERT_NE(r, nullptr);
             ASSERT_EQ(r->tiles().size(), 1u);
             EXPECT_EQ(r->tiles()[0].flips, eng::TileLayerRenderer::kFlipX | eng::TileLayerRenderer::kFlipY);
             // The tile's bottom-left corner relative to the object, which stands at the centre:
             // half a unit back on both axes.
             EXPECT_EQ(r->tiles()[0].origin, (eng::Vec2{-0.5f, -0.5f}));
             EXPECT_EQ(r->pixelsPerUnit(), (eng::Vec2{16.0f, 16.0f}));
         }},
        {"a tile object stretched to two tiles and turned a quarter clockwise about its bottom-left corner",
         [](Json& m) {
             m["layers"][1]["objects"].PushBack(TileObject(2, {{"width", 32}, {"rotation", 90}}));
         },
         [](const Finder& find) {
             SceneObject& deco = find("Room/Things/Deco");
             const auto* r = deco.GetComponent<eng::TileLayerRenderer>();
             ASSERT_NE(r, nullptr);
             // The 16-pixel picture is stretched over 2 units in width, which is 8 pixels per
             // unit, while its height stays at 16 pixels over 1 unit.
             EXPECT_EQ(r->pixelsPerUnit(), (eng::Vec2{8.0f, 16.0f}));
             EXPECT_EQ(r->tiles()[0].origin, (eng::Vec2{-1.0f, -0.5f}));
             // Tiled turns clockwise in degrees; the room's y axis points up and its angles run
             // counter-clockwise in radians, hence the minus sign.
             EXPECT_NEAR(deco.localRotation(), -1.5707963f, 1e-6f);
             // Turned about (16, 48): its centre, 1 right and 0.5 up of that corner, goes 0.5 right and 1
             // down.
             EXPECT_NEAR(deco.localPosition().x, -1.0f + 0.5f, 1e-5f);
             EXPECT_NEAR(deco.localPosition().y, -1.5f - 1.0f, 1e-5f);
         }},
        {"a tile object whose template draws itself: the tile is only the editor's picture of it",
         [](Json& m) {
             // The Bat template draws through a sprite on its child, not on its root. It has no
             // collider either, yet the room must load: a tile object's size is that of its
             // picture, not a shape that calls for a BoxCollider.
             m["layers"][1]["objects"].PushBack(TileObject(2, {{"type", "Bat"}, {"name", "Deco"}}));
         },
         [](const Finder& find) {
             EXPECT_EQ(find("Room/Things/Deco").GetComponent<eng::TileLayerRenderer>(), nullptr);
         }},
        {"tint and opacity of a group carry over to its layers' tiles, with the layers' own",
         [](Json& m) {
             // Copied before layer 0 is overwritten with the group that holds both copies.
             Json ground = m["layers"][0];
             ground["opacity"] = 0.5;
             Json things = m["layers"][1];
             things["objects"].PushBack(TileObject(2));
             m["layers"][0] = {{"id", 8},        {"name", "Dim"},          {"type", "group"},
                               {"opacity", 0.5}, {"tintcolor", "#ff8000"}, {"layers", {ground, things}}};
             // Removes the original Things layer, whose objects would otherwise repeat the ids of
             // the copy inside the group.
             m["layers"].Erase(1);
         },
         [](const Finder& find) {
             const auto* ground = find("Room/Dim/Ground").GetComponent<eng::TileLayerRenderer>();
             EXPECT_NEAR(ground->color().g, 128.0f / 255.0f, 1e-6f);
             EXPECT_EQ(ground->color().b, 0.0f);
             // Opacities multiply down the tree: the group's 0.5 times the layer's 0.5. The Things
             // layer has none of its own, so its tile object keeps the group's 0.5.
             EXPECT_EQ(ground->color().a, 0.25f);
             const auto* deco = find("Room/Dim/Things/Deco").GetComponent<eng::TileLayerRenderer>();
             EXPECT_EQ(deco->color().a, 0.5f);
             EXPECT_EQ(deco->color().r, 1.0f);
         }},
        {"an object layer's sorting goes to its tile objects",
         [](Json& m) {
             m["layers"][1]["objects"].PushBack(TileObject(2));
             m["layers"][1]["properties"] = {Property("sortingLayer", "int", 1),
                                             Property("sortingOrder", "int", 3)};
         },
         [](const Finder& find) {
             const auto* r = find("Room/Things/Deco").GetComponent<eng::TileLayerRenderer>();
             EXPECT_EQ(r->sortingLayer(), 1);
             EXPECT_EQ(r->sortingOrder(), 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json m = BaseMap();
        c.change(m);
        // Ends the whole test if a map does not load, since the checks would have no room to look
        // at. An ASSERT inside a check ends only that check.
        ASSERT_EQ(Load(m), "");
        // The return type has to be written out: a deduced one would drop the reference and try to
        // copy the object.
        c.check([this](const std::string& path) -> SceneObject& { return Find(path); });
    }
}

TEST_F(RoomBuilderTest, AFlippedTilesCollisionRectangleTurnsWithItsPicture) {
    // The ledge (the lower half of its tile, on the cell centred at (-0.5, -1)) under every combination of
    // the editor's flips: the diagonal flip swaps the axes first, then the other two mirror.
    constexpr uint32_t H = eng::kTileFlipHorizontal, V = eng::kTileFlipVertical, D = eng::kTileFlipDiagonal;
    struct Case {
        uint32_t flags;
        eng::Vec2 centre, size;
    } cases[] = {
        {0, {-0.5f, -1.25f}, {1.0f, 0.5f}},     {H, {-0.5f, -1.25f}, {1.0f, 0.5f}},
        {V, {-0.5f, -0.75f}, {1.0f, 0.5f}},     {H | V, {-0.5f, -0.75f}, {1.0f, 0.5f}},
        {D, {-0.25f, -1.0f}, {0.5f, 1.0f}},     {D | H, {-0.75f, -1.0f}, {0.5f, 1.0f}},
        {D | V, {-0.25f, -1.0f}, {0.5f, 1.0f}}, {D | H | V, {-0.75f, -1.0f}, {0.5f, 1.0f}},
    };
    for (const Case& c : cases) {
        // The shift keeps the top three bits, a number from 0 to 7 that tells the combinations
        // apart in a failure's trace.
        SCOPED_TRACE(c.flags >> 29);
        Json m = BaseMap();
        // Cell 9 is the ledge. The flags share the number with the tile's gid, so they are
        // combined with the 4 by a bitwise or.
        m["layers"][0]["data"][9] = 4u | c.flags;
        ASSERT_EQ(Load(m), "");
        std::vector<eng::BoxCollider*> boxes;
        Find("Room/Ground").GetComponents(boxes);
        ASSERT_EQ(boxes.size(), 4u);
        EXPECT_EQ(boxes[0]->offset(), c.centre);
        EXPECT_EQ(boxes[0]->size(), c.size);
        const auto* layer = Find("Room/Ground").GetComponent<eng::TileLayerRenderer>();
        // No cell is empty, so the tile at index 9 of the renderer is the cell at index 9 of the
        // data.
        EXPECT_EQ(layer->tiles()[9].flips, ((c.flags & H) ? eng::TileLayerRenderer::kFlipX : 0) |
                                               ((c.flags & V) ? eng::TileLayerRenderer::kFlipY : 0) |
                                               ((c.flags & D) ? eng::TileLayerRenderer::kFlipDiagonal : 0));
    }
}

// The last two cases follow from the image's 32x16 pixels: 32 / 16 leaves room for 2 columns, not
// 3, and 3 tiles in 2 columns take 2 rows, or 32 pixels of height, so tile 2 would start at the
// bottom edge.
TEST_F(RoomBuilderTest, TiledFeaturesARoomCannotShowAreOneMessageNamingTheMapAndThePlace) {
    const std::string map = folder / "Room.tmj";
    constexpr uint32_t D = eng::kTileFlipDiagonal, Hex = eng::kTileRotateHexagonal;
    struct Case {
        std::function<void(Json&)> change;
        std::string expected;
    } cases[] = {
        {[](Json& m) { m["layers"][1]["objects"].PushBack(TileObject(2 | D)); },
         map + ": /layers/1/objects/3/gid: layer 2 \"Things\", object 20 \"Deco\": a tile object cannot be "
               "flipped "
               "diagonally: turn it instead"},
        {[](Json& m) { m["layers"][0]["data"][5] = 1 | Hex; },
         map + ": /layers/0/data/5: layer 1 \"Ground\": the cell at column 1, row 1 is turned by 120 "
               "degrees, which "
               "only hexagonal maps can do"},
        {[](Json& m) {
             // The floor tileset has only tiles 0 and 1, so the frame refers to a tile outside it.
             m["tilesets"][0]["tiles"][0]["animation"] = {{{"tileid", 7}, {"duration", 100}}};
         },
         map + ": /tilesets/0/tiles: tileset \"floor\", tile 0: the animation shows tile 7, which the "
               "tileset does not "
               "hold"},
        {[](Json& m) {
             m["tilesets"][0]["tiles"][0]["animation"] = {{{"tileid", 1}, {"duration", 0}}};
         },
         "tileset \"floor\", tile 0: an animation frame needs a duration above 0 ms"},
        {[](Json& m) { m["tilesets"][0]["objectalignment"] = "center"; },
         "tileset \"floor\": object alignment \"center\" is not supported"},
        {[](Json& m) {
             // Tile 0 already has its picture from the tileset's image, so a property naming
             // another sprite is refused rather than ignored.
             m["tilesets"][0]["tiles"][0]["properties"] = {Property("sprite", "string", "test/floor")};
         },
         "tileset \"floor\", tile 0: tiles are drawn from the tileset's image: remove the property "
         "\"sprite\""},
        {[](Json& m) { m["tilesets"][0]["columns"] = 3; },
         "tileset \"floor\": the image is 32 pixels wide: it holds 2 columns of 16-pixel tiles (margin 0, "
         "spacing 0), "
         "not 3"},
        {[](Json& m) { m["tilesets"][0]["tilecount"] = 3; },
         "tileset \"floor\": 3 tiles in 2 columns need an image 32 pixels high; it is 16: tile 2 lies past "
         "its "
         "bottom edge"},
    };
    for (const Case& c : cases) {
        Json m = BaseMap();
        c.change(m);
        const std::string error = Load(m);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.expected << "\n  gave: " << error;
        // A message must stay on one line, so a line break anywhere in it fails the case even when
        // the expected text is there.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
