/*
 * Checks how mistakes in UI scene data are reported and how button bindings find their targets.
 * The parameterized part loads one faulty scene per case and expects a DataError that names the
 * file, the JSON path and the reason, with no root objects left behind. The remaining tests load
 * valid scenes, press or click buttons from code and watch an ActiveSwitch turn a "Mark" object on
 * and off. Two of them also collect warnings, since a binding whose target disappears after the
 * load is reported at the time of the click and does not throw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/DataError.h"
#include "engine/core/Warning.h"
#include "engine/core/World.h"
#include "engine/render/PixelArt.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/ActiveSwitch.h"
#include "engine/ui/Button.h"
#include "tests/support/JsonText.h"

namespace {

// One faulty scene and the error expected from it. The text in what also becomes the test's name,
// so it must stay unique after its non-alphanumeric characters turn into underscores.
struct BadData {
    const char* what;
    const char* objects;  // the scene's "objects" array
    const char* path;     // the JSON path the message must name
    const char* detail;   // and what it must say
};

// A canvas with a target object and one button whose settings are the case's.
constexpr const char* kTarget = R"({"name": "Panel", "components": [{"type": "ActiveSwitch"}]})";

// Panel comes first, so the canvas is object 1 and the button's component is at
// /objects/1/children/0/components/0, the prefix of the expected paths. The argument is pasted in
// after the "type" entry, so it must be one or more key-value pairs without surrounding braces or
// a leading comma.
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
    // The sheet "ui" has the single frame "dot", so "ui/dot" is the name that resolves; "dot"
    // without its sheet and "ui/dots" are the near misses that the cases use.
    sprites.AddSheet("ui", eng::ParseSpriteSheet(R"({"palette": {"w": "#ffffff"}, "frames": {"dot": ["w"]}})",
                                                 "ui.sprite"));
    world.services().sprites = &sprites;
    const BadData& c = GetParam();
    // A case that starts with '[' supplies the whole object list; otherwise its text is the
    // settings of the standard button. Settings start with a quoted key, so the first character is
    // enough to tell the two apart.
    const std::string objects = c.objects[0] == '[' ? c.objects : ButtonScene(c.objects);
    try {
        world.LoadSceneFromJson(eng::test::Parse("{\"objects\": " + objects + "}"), "scenes/Bad.json", "Bad");
        // FAIL returns from the test body, so the check of the roots below is skipped when the
        // load did not throw.
        FAIL() << "no error for " << c.what;
    } catch (const eng::DataError& e) {
        const std::string message = e.what();
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this tests for a prefix.
        EXPECT_EQ(message.rfind("scenes/Bad.json: ", 0), 0u) << message;
        // The separators on both sides make the whole path count. If the message stopped at
        // ".../onPress/0" where ".../onPress/0/object" is expected, or named a deeper key than
        // expected, the search would fail.
        EXPECT_NE(message.find(std::string(": ") + c.path + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(c.detail), std::string::npos) << message;
    }
    // A load that fails must leave nothing half built: the objects that come before the faulty one
    // may not stay in the world either.
    EXPECT_TRUE(world.roots().empty());
}

// The path of the binding itself, used where a key is missing and there is no deeper value to
// point at.
constexpr const char* kPress = "/objects/1/children/0/components/0/onPress/0";

// Cases that concern a binding also expect the control's path in the message, such as "Canvas/B",
// because the JSON path consists of indices that are hard to match to an object. Cases about
// sprites, alignment or numeric limits check just the path and the reason.
INSTANTIATE_TEST_SUITE_P(
    Bindings, UiDataError,
    ::testing::Values(
        BadData{"unknown object", R"("onPress": [{"object": "Nope", "component": "ActiveSwitch",
                                                 "operation": "Show"}])",
                "/objects/1/children/0/components/0/onPress/0/object",
                "control \"Canvas/B\": no object \"Nope\" in this file"},
        BadData{"unknown component class", R"("onPress": [{"object": "Panel", "component": "Switch",
                                                          "operation": "Show"}])",
                "/objects/1/children/0/components/0/onPress/0/component",
                "control \"Canvas/B\": unknown component \"Switch\""},
        BadData{"object without the component",
                R"("onRelease": [{"object": "Canvas", "component": "ActiveSwitch",
                                                                 "operation": "Show"}])",
                "/objects/1/children/0/components/0/onRelease/0/component",
                "control \"Canvas/B\": object \"Canvas\" has no ActiveSwitch"},
        BadData{"unknown operation", R"("onPress": [{"object": "Panel", "component": "ActiveSwitch",
                                                   "operation": "Open"}])",
                "/objects/1/children/0/components/0/onPress/0/operation",
                "control \"Canvas/B\": ActiveSwitch has no operation \"Open\""},
        BadData{"missing key", R"("onPress": [{"object": "Panel", "component": "ActiveSwitch"}])", kPress,
                "without \"operation\""},
        BadData{"unknown key", R"("onPress": [{"object": "Panel", "component": "ActiveSwitch",
                                             "operation": "Show", "delay": 1}])",
                "/objects/1/children/0/components/0/onPress/0/delay", "unknown key \"delay\""},
        BadData{"not a list", R"("onPress": {"object": "Panel"})",
                "/objects/1/children/0/components/0/onPress", "expected an array"},
        BadData{
            "persistent object that is no root",
            R"([{"name": "Keeper", "children": [{"name": "Panel", "components": [{"type": "ActiveSwitch"}]}]},
                    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                      {"name": "B", "components": [{"type": "Button", "onClick": [
                        {"object": "Keeper/Panel", "persistent": true, "component": "ActiveSwitch",
                         "operation": "Show"}]}]}]}])",
            "/objects/1/children/0/components/0/onClick/0/persistent",
            "control \"Canvas/B\": \"Keeper/Panel\" is not a root object"},
        BadData{"persistent not a flag",
                R"("onClick": [{"object": "Panel", "persistent": "yes", "component": "ActiveSwitch",
                                "operation": "Show"}])",
                "/objects/1/children/0/components/0/onClick/0/persistent", "expected true or false"},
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
        // GoogleTest accepts letters, digits and underscores in a parameter name, so "unknown
        // object" becomes "unknown_object".
        std::string name = param.param.what;
        for (char& ch : name) {
            // The cast is needed because isalnum has undefined behaviour for negative values,
            // which a plain char can hold.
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
    // The paths "." and "./Mark" are relative to the template's own root. The instance ends up at
    // Canvas/Toggle, so they must resolve there and not from the top of the scene.
    world.templates().Add("Toggle", eng::test::Parse(R"({
        "components": [{"type": "RectWidget"}, {"type": "UiImage", "sprite": "ui/dot"},
                       {"type": "ActiveSwitch", "target": "./Mark"},
                       {"type": "Button", "onPress": [{"object": ".", "component": "ActiveSwitch",
                                                       "operation": "Toggle"}]}],
        "children": [{"name": "Mark"}]})"),
                          "templates/Toggle.json");
    world.LoadSceneFromJson(eng::test::Parse(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"template": "Toggle"}]}]})"),
                            "scenes/T.json", "T");
    eng::SceneObject* mark = world.Find("Canvas/Toggle/Mark");
    ASSERT_NE(mark, nullptr);
    auto* button = world.Find("Canvas/Toggle")->GetComponent<eng::Button>();
    ASSERT_NE(button, nullptr);
    // Mark starts active, so the first press hides it and the second shows it again; checking both
    // rules out a binding that works once or can switch in one direction only.
    button->Press();
    EXPECT_FALSE(mark->activeSelf());
    button->Press();
    EXPECT_TRUE(mark->activeSelf());
}

// A scene whose "Keeper" root holds a switch of the object "Keeper/Mark", and a button bound to that switch,
// as each scene of a game holds its copy of a manager kept for the whole process.
std::string KeeperScene(bool persistent) {
    // The sole difference between the two variants is the "persistent" key. Keeper is object 0 and
    // the canvas object 1, which gives the binding the path
    // /objects/1/children/0/components/0/onClick/0 seen in the warning.
    return std::string(R"({"objects": [
        {"name": "Keeper", "components": [{"type": "ActiveSwitch", "target": "Keeper/Mark"}],
         "children": [{"name": "Mark"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "B", "components": [{"type": "Button", "onClick": [
            {"object": "Keeper", )") +
           (persistent ? R"("persistent": true, )" : "") +
           R"("component": "ActiveSwitch", "operation": "Toggle"}]}]}]}]})";
}

// Collects the warnings for the test's duration.
struct Warnings {
    std::vector<std::string> said;
    Warnings() {
        // The sink keeps a pointer to this object, so an instance must not be copied or moved
        // while it is installed.
        eng::SetWarningSink([this](const std::string& m) { said.push_back(m); });
    }
    // The sink is shared by the whole process; leaving it set would make a later warning write
    // into a destroyed vector.
    ~Warnings() { eng::SetWarningSink(nullptr); }
};

// The first scene's copy is kept; the second scene's copy gives way to it (destroys itself, as a duplicate
// manager does). A persistent binding then reaches the kept copy; a plain one reaches nothing and says so
// once, naming the file, the binding and the control.
TEST(UiBindings, APersistentBindingReachesTheKeptObjectWhenTheScenesOwnCopyHasGone) {
    for (const bool persistent : {true, false}) {
        SCOPED_TRACE(persistent ? "persistent" : "plain");
        // Declared before the world so that it is destroyed after it, and warnings given while the
        // world shuts down still have a place to go.
        Warnings warnings;
        eng::World world;
        eng::RegisterEngineComponents(world.registry());
        world.LoadSceneFromJson(eng::test::Parse(KeeperScene(persistent)), "scenes/First.json", "First");
        eng::SceneObject* kept = world.Find("Keeper");
        world.DontDestroyOnLoad(*kept);
        // Taken before the second load, because from then on two roots are called Keeper and the
        // path no longer says which one is meant.
        eng::SceneObject* mark = world.Find("Keeper/Mark");
        world.LoadSceneFromJson(eng::test::Parse(KeeperScene(persistent)), "scenes/Second.json", "Second");
        eng::SceneObject* copy = nullptr;
        // Both Keepers are roots with the same name, so the second scene's copy is told apart by
        // its address.
        for (eng::SceneObject* root : world.roots())
            if (root->name() == "Keeper" && root != kept) copy = root;
        ASSERT_NE(copy, nullptr);
        // The button was loaded together with this copy. With the copy gone, a plain binding has
        // no target left, while a persistent one has to find the kept Keeper.
        world.Destroy(*copy);
        auto* button = world.Find("Canvas/B")->GetComponent<eng::Button>();
        ASSERT_NE(button, nullptr);

        ASSERT_TRUE(mark->activeSelf());
        // An odd number of clicks leaves the switch flipped: active, inactive, active, inactive.
        // In the plain case the same three clicks show that the warning is not repeated.
        button->Click();
        button->Click();
        button->Click();
        if (persistent) {
            EXPECT_FALSE(mark->activeSelf()) << "three toggles of the kept switch";
            EXPECT_TRUE(warnings.said.empty());
        } else {
            // The kept Mark must stay untouched: a plain binding may not fall back to another
            // object that happens to have the same name.
            EXPECT_TRUE(mark->activeSelf());
            ASSERT_EQ(warnings.said.size(), 1u);
            EXPECT_EQ(
                warnings.said[0],
                "scenes/Second.json: /objects/1/children/0/components/0/onClick/0: the click of Canvas/B "
                "finds no ActiveSwitch.Toggle on Keeper and does nothing");
        }
    }
}

// In the first scene of the process its own copy is the kept one.
TEST(UiBindings, APersistentBindingReachesTheScenesOwnCopyWhileItIsTheOneKept) {
    Warnings warnings;
    eng::World world;
    eng::RegisterEngineComponents(world.registry());
    world.LoadSceneFromJson(eng::test::Parse(KeeperScene(true)), "scenes/First.json", "First");
    eng::SceneObject* mark = world.Find("Keeper/Mark");
    auto* button = world.Find("Canvas/B")->GetComponent<eng::Button>();
    button->Click();
    EXPECT_FALSE(mark->activeSelf()) << "not kept yet: the file's own copy";
    // Keeping the object does not replace it, so the next click toggles the same Mark back on.
    world.DontDestroyOnLoad(*world.Find("Keeper"));
    button->Click();
    EXPECT_TRUE(mark->activeSelf());
    // Now neither a kept copy nor the file's own one exists. Two clicks follow to show that the
    // warning comes once.
    world.Destroy(*world.Find("Keeper"));
    button->Click();
    button->Click();
    ASSERT_EQ(warnings.said.size(), 1u);
    // The text differs from that of a plain binding: "kept across scenes" tells the reader where
    // the target was looked for.
    EXPECT_NE(warnings.said[0].find("finds no ActiveSwitch.Toggle on Keeper kept across scenes"),
              std::string::npos)
        << warnings.said[0];
}

}  // namespace
