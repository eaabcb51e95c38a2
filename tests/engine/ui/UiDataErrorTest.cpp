/*
 * Checks that bad values in scene data stop the load with a DataError naming the file, the JSON
 * path and the problem, and that correct button bindings work once loaded. Each table row supplies
 * either a whole objects array or only the settings of one button, which ButtonScene wraps in a
 * standard scene; one parameterised test loads the result and examines the message. The last test
 * loads a template with relative binding paths and presses its button. Component types, sprites
 * and templates have to be in place before the scene is loaded, since names are resolved during
 * the load.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/Engine.h"
#include "engine/core/DataError.h"
#include "engine/core/World.h"
#include "engine/render/PixelArt.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/ActiveSwitch.h"
#include "engine/ui/Button.h"

namespace {

// A row of the table. When objects does not begin with '[' it holds the members of a Button
// component instead of an array, and the test builds the scene around them.
struct BadData {
    const char* what;
    const char* objects;  // the scene's "objects" array
    const char* path;     // the JSON path the message must name
    const char* detail;   // and what it must say
};

// A canvas with a target object and one button whose settings are the case's.
constexpr const char* kTarget = R"({"name": "Panel", "components": [{"type": "ActiveSwitch"}]})";

// The text is pasted in after the type member, so it must be one or more complete JSON members
// without a trailing comma. Panel comes first and Canvas second, which fixes the button's path as
// /objects/1/children/0/components/0; the rows depend on that order.
std::string ButtonScene(const std::string& button) {
    return std::string("[") + kTarget +
           R"(, {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "B", "components": [{"type": "Button", )" +
           button + "}]}]}]";
}

class UiDataError : public ::testing::TestWithParam<BadData> {};

TEST_P(UiDataError, StopsTheLoadWithTheFileAndPath) {
    eng::World world;
    eng::RegisterEngineComponents(world.registry());
    eng::SpriteLibrary sprites;
    sprites.AddSheet("ui", eng::ParseSpriteSheet(R"({"palette": {"w": "#ffffff"}, "frames": {"dot": ["w"]}})",
                                                 "ui.sprite"));
    // Set before the load, because the sprite rows expect the load itself to reject names the
    // library lacks; ui/dot is the one name it holds.
    world.services().sprites = &sprites;
    const BadData& c = GetParam();
    const std::string objects = c.objects[0] == '[' ? c.objects : ButtonScene(c.objects);
    try {
        world.LoadSceneFromJson(nlohmann::json::parse("{\"objects\": " + objects + "}"), "scenes/Bad.json",
                                "Bad");
        // FAIL returns from the test, so the check after the try block runs only when a DataError
        // was caught; another exception type escapes to GoogleTest, which reports it as a failure.
        FAIL() << "no error for " << c.what;
    } catch (const eng::DataError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("scenes/Bad.json: ", 0), 0u) << message;
        // The separators on both sides make the path match whole: an error at .../onPress/0/object
        // does not pass for .../onPress/0.
        EXPECT_NE(message.find(std::string(": ") + c.path + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(c.detail), std::string::npos) << message;
    }
    // A failed load must leave no partly built objects in the world.
    EXPECT_TRUE(world.roots().empty());
}

// A missing key has no location of its own, so the error names the binding entry that lacks it.
constexpr const char* kPress = "/objects/1/children/0/components/0/onPress/0";

// In the row that pairs Canvas with ActiveSwitch both names are valid on their own and only the
// pairing is wrong. The names ui/dots and dot differ from the loaded ui/dot by one letter and by
// the missing sheet name.
INSTANTIATE_TEST_SUITE_P(
    Bindings, UiDataError,
    ::testing::Values(
        BadData{"unknown object", R"("onPress": [{"object": "Nope", "component": "ActiveSwitch",
                                                 "operation": "Show"}])",
                "/objects/1/children/0/components/0/onPress/0/object", "no object \"Nope\""},
        BadData{"unknown component class", R"("onPress": [{"object": "Panel", "component": "Switch",
                                                          "operation": "Show"}])",
                "/objects/1/children/0/components/0/onPress/0/component", "unknown component \"Switch\""},
        BadData{"object without the component",
                R"("onRelease": [{"object": "Canvas", "component": "ActiveSwitch",
                                                                 "operation": "Show"}])",
                "/objects/1/children/0/components/0/onRelease/0/component", "has no ActiveSwitch"},
        BadData{"unknown operation", R"("onPress": [{"object": "Panel", "component": "ActiveSwitch",
                                                   "operation": "Open"}])",
                "/objects/1/children/0/components/0/onPress/0/operation", "no operation \"Open\""},
        BadData{"missing key", R"("onPress": [{"object": "Panel", "component": "ActiveSwitch"}])", kPress,
                "without \"operation\""},
        BadData{"unknown key", R"("onPress": [{"object": "Panel", "component": "ActiveSwitch",
                                             "operation": "Show", "delay": 1}])",
                "/objects/1/children/0/components/0/onPress/0/delay", "unknown key \"delay\""},
        BadData{"not a list", R"("onPress": {"object": "Panel"})",
                "/objects/1/children/0/components/0/onPress", "expected an array"},
        BadData{"null object",
                R"("onPress": [{"object": null, "component": "ActiveSwitch", "operation": "Show"}])",
                "/objects/1/children/0/components/0/onPress/0/object", "expected an object path"},
        BadData{"unknown sprite of a sprite renderer",
                R"([{"name": "S", "components": [{"type": "SpriteRenderer", "sprite": "ui/dots"}]}])",
                "/objects/0/components/0/sprite", "unknown sprite \"ui/dots\""},
        BadData{"unknown sprite of an image",
                R"([{"name": "C", "components": [{"type": "Canvas"}], "children": [
                    {"name": "I", "components": [{"type": "UiImage", "sprite": "dot"}]}]}])",
                "/objects/0/children/0/components/0/sprite", "unknown sprite \"dot\""},
        BadData{"unknown alignment",
                R"([{"name": "T", "components": [{"type": "UiText", "alignment": "Middle"}]}])",
                "/objects/0/components/0/alignment", "unknown member \"Middle\""},
        BadData{"unknown pressed sprite", R"("pressedSprite": "ui/pressed")",
                "/objects/1/children/0/components/0/pressedSprite", "unknown sprite \"ui/pressed\""},
        BadData{"zero font size", R"([{"name": "T", "components": [{"type": "UiText", "fontSize": 0}]}])",
                "/objects/0/components/0/fontSize", "greater than 0"},
        BadData{"negative camera size",
                R"([{"name": "C", "components": [{"type": "Camera", "orthographicSize": -5}]}])",
                "/objects/0/components/0/orthographicSize", "greater than 0"},
        BadData{"switch target path",
                R"([{"name": "T", "components": [{"type": "ActiveSwitch", "target": "T/Missing"}]}])",
                "/objects/0/components/0/target", "no object \"T/Missing\""}),
    [](const ::testing::TestParamInfo<BadData>& param) {
        // GoogleTest accepts only letters, digits and underscores in these names and requires them
        // to be unique, so the rows' texts must stay distinct after the replacement: "unknown
        // object" becomes unknown_object.
        std::string name = param.param.what;
        for (char& ch : name) {
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(UiBindings, ResolveWithinTemplatesAndCallKnownSprites) {
    eng::World world;
    eng::RegisterEngineComponents(world.registry());
    eng::SpriteLibrary sprites;
    sprites.AddSheet("ui", eng::ParseSpriteSheet(R"({"palette": {"w": "#ffffff"}, "frames": {"dot": ["w"]}})",
                                                 "ui.sprite"));
    world.services().sprites = &sprites;
    // Paths beginning with a dot are resolved from the object that carries the component, so the
    // template does not depend on where it is placed. The instance gives no name of its own and is
    // found under the template's name, Toggle.
    world.templates().Add("Toggle", nlohmann::json::parse(R"({
        "components": [{"type": "RectWidget"}, {"type": "UiImage", "sprite": "ui/dot"},
                       {"type": "ActiveSwitch", "target": "./Mark"},
                       {"type": "Button", "onPress": [{"object": ".", "component": "ActiveSwitch",
                                                       "operation": "Toggle"}]}],
        "children": [{"name": "Mark"}]})"),
                          "templates/Toggle.json");
    world.LoadSceneFromJson(nlohmann::json::parse(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"template": "Toggle"}]}]})"),
                            "scenes/T.json", "T");
    eng::SceneObject* mark = world.Find("Canvas/Toggle/Mark");
    ASSERT_NE(mark, nullptr);
    auto* button = world.Find("Canvas/Toggle")->GetComponent<eng::Button>();
    ASSERT_NE(button, nullptr);
    // Press runs the binding: the ActiveSwitch on the same object toggles its target, Mark, which
    // starts active, so the first press hides it and the second shows it again.
    button->Press();
    EXPECT_FALSE(mark->activeSelf());
    button->Press();
    EXPECT_TRUE(mark->activeSelf());
}

}  // namespace
