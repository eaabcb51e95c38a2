#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "engine/core/DataError.h"
#include "engine/core/World.h"
#include "engine/data/JsonReader.h"
#include "game/Game.h"
#include "game/core/GameManager.h"
#include "tests/support/JsonText.h"

namespace {

// A component with an enumeration and an object reference among its settings.
class EnumProbe : public eng::Component {
  public:
    game::GameManager::SceneIDs scene = game::GameManager::Game;
    eng::Ref<eng::SceneObject> target;
};

struct BadScene {
    const char* name;
    const char* path;    // the JSON path the message must name
    const char* detail;  // and what it must say
};

class SceneDataError : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneDataError, StopsTheLoadWithOneMessageNamingFileAndPath) {
    eng::World world;
    game::RegisterAll(world.registry());
    world.registry()
        .Register<EnumProbe>("EnumProbe")
        .Field("scene", &EnumProbe::scene, game::GameManager::Game)
        .Field("target", &EnumProbe::target, nullptr);
    world.SetAssetRoot(std::string(RUNEDASH_TEST_DIR) + "/engine/fixtures");
    world.LoadSceneFromJson(eng::test::Parse(R"({"objects": [{"name": "Before"}]})"), "before.json",
                            "Before");

    const BadScene& c = GetParam();
    try {
        world.LoadSceneNow(c.name);
        FAIL() << "no error for " << c.name;
    } catch (const eng::DataError& e) {
        const std::string message = e.what();
        const std::string file = std::string("fixtures/scenes/") + c.name + ".json";
        EXPECT_NE(message.find(file), std::string::npos) << message;
        EXPECT_NE(message.find(c.path), std::string::npos) << message;
        EXPECT_NE(message.find(c.detail), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
    }
    // Nothing of the bad file was created, and the scene that ran before is untouched.
    EXPECT_EQ(world.sceneName(), "Before");
    ASSERT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(world.roots()[0]->name(), "Before");
    EXPECT_FALSE(game::GameManager::gm);
    world.RunFrame(0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SceneDataError,
    ::testing::Values(
        BadScene{"UnknownComponent", "/objects/0/components/1/type", "unknown component \"LevelManagr\""},
        BadScene{"UnknownField", "/objects/1/children/0/components/0/iDificulty",
                 "unknown field \"iDificulty\""},
        // A key holding '/' or '~' is escaped in the path, so the path still points at it.
        BadScene{"SlashedField", "/objects/0/components/0/i~1Difficulty~0",
                 "unknown field \"i/Difficulty~\""},
        BadScene{"WrongEnumMember", "/objects/0/components/0/scene", "unknown member \"Games\""},
        BadScene{"WrongType", "/objects/0/components/0/nSkins", "expected an integer"},
        BadScene{"UnknownPath", "/objects/0/components/0/target", "no object \"Nowhere/Child\""},
        BadScene{"UnknownTemplate", "/objects/0/template", "unknown template \"NoSuchTemplate\""},
        // The parser would keep the second of two and drop the first silently.
        BadScene{"RepeatedKey", "/objects/0/components/0/nSkins", "\"nSkins\" appears twice"},
        BadScene{"NotJson", "NotJson.json: /objects/0: ", "invalid JSON at line 1, column 34"},
        BadScene{"Missing", "Missing.json", "cannot open"}),
    [](const ::testing::TestParamInfo<BadScene>& p) { return std::string(p.param.name); });

// A real template with one hostile change, as a fuzzer or a careless edit makes it: the load stops with one
// short line naming the file and the place, and the game does not crash.
struct MutatedTemplate {
    const char* name;
    const char* find;    // text of Norbert.json to replace
    std::string with;    // what replaces it
    std::string path;    // the JSON path the message must name
    const char* detail;  // and what it must say
};

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

std::string Nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// Loads the templates of the asset folder `root` with every component registered: the data error's message,
// or nothing when the load went through.
std::string TemplateLoadError(const std::string& root) {
    eng::World world;
    eng::RegisterEngineComponents(world.registry());
    game::RegisterAll(world.registry());
    world.SetAssetRoot(root);
    try {
        world.LoadTemplates();
    } catch (const eng::DataError& e) {
        return e.what();
    }
    return {};
}

class MutatedTemplateError : public ::testing::TestWithParam<MutatedTemplate> {};

TEST_P(MutatedTemplateError, StopsTheLoadWithOneShortMessage) {
    const MutatedTemplate& c = GetParam();
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / ("runedash_mutated_" + std::string(c.name));
    fs::create_directories(root / "templates");
    std::string text = eng::ReadTextFile(std::string(RUNEDASH_ASSET_DIR) + "/templates/Norbert.json");
    const size_t at = text.find(c.find);
    ASSERT_NE(at, std::string::npos) << c.find;
    text.replace(at, std::string(c.find).size(), c.with);
    const std::string file = (root / "templates" / "Norbert.json").string();
    std::ofstream(file, std::ios::binary) << text;

    const std::string message = TemplateLoadError(root.string());
    ASSERT_FALSE(message.empty()) << "no error for " << c.name;
    EXPECT_EQ(message.rfind(file + ": " + c.path + ": ", 0), 0u) << message.substr(0, 400);
    EXPECT_NE(message.find(c.detail), std::string::npos) << message.substr(0, 400);
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
    EXPECT_LT(message.size(), file.size() + 400) << message.substr(0, 400);
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, MutatedTemplateError,
    ::testing::Values(
        // The root, "components" and the Animator are three levels; the arrays fill the rest.
        MutatedTemplate{"DeepArrayInAnimator", "\"Idle\",", Nested(100000) + ",",
                        "/components/1/start" + Repeat("/0", eng::kMaxJsonDepth - 3),
                        "arrays and objects nest deeper than 100 levels"},
        MutatedTemplate{"RepeatedKey", "\"fSpeed\": 4", "\"fSpeed\": 4, \"fSpeed\": 5",
                        "/components/4/fSpeed", "\"fSpeed\" appears twice"},
        MutatedTemplate{"BeyondDouble", "\"fSpeed\": 4", "\"fSpeed\": 1e400", "/components/4/fSpeed",
                        "number \"1e400\" is beyond the range of a double"},
        MutatedTemplate{"BeyondFloat", "\"fSpeed\": 4", "\"fSpeed\": 1e39", "/components/4/fSpeed",
                        "number 1e+39 is beyond the range of a float setting"},
        MutatedTemplate{"BeyondInt", "\"layer\": 2", "\"layer\": 18446744073709551615", "/layer",
                        "integer 18446744073709551615 is beyond the range of an integer setting"},
        MutatedTemplate{"LayerPastTheMasks", "\"layer\": 2", "\"layer\": 99", "/layer",
                        "layer 99 is outside 0 to 31"},
        MutatedTemplate{"HugeString", "\"Dynamic\"", "\"" + std::string(1000000, 'D') + "\"",
                        "/components/2/bodyType", "unknown member \"DDDDDDDDDD"},
        MutatedTemplate{"HugeKey", "\"fSpeed\"", "\"" + std::string(1000000, 'f') + "\"",
                        "/components/4/" + std::string(40, 'f') + "...", "unknown field \"ffffffffff"}),
    [](const ::testing::TestParamInfo<MutatedTemplate>& p) { return std::string(p.param.name); });

// A cycle added to one real template fails in the file that closes it, whichever template the load checked
// first: the bomber holds a life bar, and a life bar that holds a bomber is the edit to point at.
TEST(TemplateCycleTest, TheMessageNamesTheFileThatClosesTheCycle) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / "runedash_template_cycle";
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(std::string(RUNEDASH_ASSET_DIR) + "/templates", root / "templates");
    const std::string file = (root / "templates" / "LifeBar.json").string();
    std::string text = eng::ReadTextFile(file);
    const std::string children = "\"children\": [";
    ASSERT_NE(text.find(children), std::string::npos);
    text.insert(text.find(children) + children.size(), R"({"template": "Bomber"}, )");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    const std::string message = TemplateLoadError(root.string());
    ASSERT_FALSE(message.empty()) << "no error for the cycle";
    EXPECT_EQ(
        message,
        file + ": /children/0/template: template \"Bomber\" contains itself (Bomber -> LifeBar -> Bomber)");
    fs::remove_all(root);
}

}  // namespace
