#include <gtest/gtest.h>

#include <string>

#include "engine/core/DataError.h"
#include "engine/core/World.h"
#include "game/Game.h"
#include "game/core/GameManager.h"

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
    world.LoadSceneFromJson(nlohmann::json::parse(R"({"objects": [{"name": "Before"}]})"), "before.json",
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
        BadScene{"NotJson", "NotJson.json", "not valid JSON"},
        BadScene{"Missing", "Missing.json", "cannot open"}),
    [](const ::testing::TestParamInfo<BadScene>& p) { return std::string(p.param.name); });

}  // namespace
