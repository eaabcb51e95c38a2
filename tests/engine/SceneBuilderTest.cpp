/*
 * Loads scenes and templates from JSON text into a World and checks what objects and settings come
 * out, or which message stops the load. The fixture registers two component types and a template
 * named Box; Load wraps a list of objects into a scene and returns the error text. Speed counts
 * its OnCreate calls in a counter shared by the tests, which shows whether a refused load or a
 * mere template check brought components to life. The scene from before a failed load has to stay
 * as it was.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/DataError.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/data/JsonReader.h"
#include "tests/support/JsonText.h"

namespace {

using eng::Component;
using eng::Json;
using eng::SceneObject;
using eng::World;

// Lives as long as the process, unlike the fixture's world, so SetUp has to set it back to 0
// before each test.
int& Creations() {
    static int count = 0;
    return count;
}

class Speed : public Component {
  public:
    // Differs on purpose from the 1.5 registered in SetUp: reading 1.5 proves that the registered
    // default was applied.
    float speed = 0.0f;
    eng::Ref<SceneObject> target;

  protected:
    void OnCreate() override { ++Creations(); }
};

// Registered but not part of Box, so settings that address it on a Box instance must be refused.
class Other : public Component {};

class SceneBuilderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Creations() = 0;
        world.registry()
            .Register<Speed>("Speed")
            .Field("speed", &Speed::speed, 1.5f)
            .Field("target", &Speed::target, nullptr);
        world.registry().Register<Other>("Other");
        // Gives its Speed no values, so an instance shows the registered defaults unless it
        // overrides them. The child Lid serves as a target for references and shows whether
        // children are copied.
        world.templates().Add("Box", eng::test::Parse(R"({"name": "Box", "components": [{"type": "Speed"}],
            "children": [{"name": "Lid", "position": [0, 1, 0]}]})"));
    }
    // Loads `objects` as the scene "test.json"; returns the error message, or "" when it loaded.
    std::string Load(const std::string& objects) {
        try {
            // Adds the "objects" key around the list, which is why the paths in the expected
            // messages start with /objects/0.
            world.LoadSceneFromJson(eng::test::Parse(R"({"objects": )" + objects + "}"), "test.json", "Test");
        } catch (const eng::DataError& e) {
            return e.what();
        }
        return "";
    }
    World world;
};

class Noted : public Component {};

// A setting that notes when it is read, to see the order in which a component's settings are applied.
class NotedSetting final : public eng::SettingBase {
  public:
    // Keeps a reference to the log, so the vector must outlive every load that reads this setting.
    NotedSetting(std::string name, std::vector<std::string>& log) : SettingBase(std::move(name)), log_(log) {}
    // Writes nothing to the log, so the log holds only settings that the file spells out.
    void ApplyDefault(Component&) const override {}
    void Read(Component&, const eng::Json&, eng::LoadContext&, const std::string&) const override {
        log_.push_back(name());
    }

  private:
    std::vector<std::string>& log_;
};

TEST_F(SceneBuilderTest, SettingsApplyInTheOrderTheFileWritesThem) {
    std::vector<std::string> log;
    auto noted = world.registry().Register<Noted>("Noted");
    for (const char* name : {"alpha", "beta", "gamma"})
        noted.info().AddSetting(std::make_unique<NotedSetting>(name, log));
    const std::string text =
        R"({"objects": [{"components": [{"type": "Noted", "gamma": 0, "alpha": 0, "beta": 0}]}]})";
    world.LoadSceneFromJson(eng::ParseJson(text, "order.json"), "order.json", "Order");
    // The settings were registered as alpha, beta, gamma, so neither that order nor the
    // alphabetical one would pass.
    EXPECT_EQ(log, (std::vector<std::string>{"gamma", "alpha", "beta"}));
}

TEST_F(SceneBuilderTest, TemplateInstancesTakeOverridesOnADeepCopy) {
    ASSERT_EQ(Load(R"([{"template": "Box", "name": "Fast", "position": [2, 3],
                        "settings": {"Speed": {"speed": 4, "target": "Fast/Lid"}},
                        "children": [{"name": "Handle"}]},
                       {"template": "Box"}])"),
              "");
    SceneObject* fast = world.Find("Fast");
    ASSERT_NE(fast, nullptr);
    // The file gives two numbers, and z stays 0.
    EXPECT_EQ(fast->position(), (eng::Vec3{2, 3, 0}));
    EXPECT_EQ(fast->GetComponent<Speed>()->speed, 4.0f);
    // The path uses the overriding name "Fast" and leads to a child that comes from the template,
    // so the reference has to be resolved against the finished instance.
    EXPECT_EQ(fast->GetComponent<Speed>()->target.get(), world.Find("Fast/Lid"));
    EXPECT_NE(world.Find("Fast/Handle"), nullptr);
    // The second copy has the template's own settings and children only.
    SceneObject* plain = world.Find("Box");
    ASSERT_NE(plain, nullptr);
    // Had the override of 4 been written into the template itself, this second instance would show
    // it; the same goes for Handle and the child count below.
    EXPECT_EQ(plain->GetComponent<Speed>()->speed, 1.5f);
    EXPECT_EQ(plain->GetComponent<Speed>()->target.get(), nullptr);
    EXPECT_EQ(plain->children().size(), 1u);
    // One Speed for each of the two instances.
    EXPECT_EQ(Creations(), 2);
}

TEST_F(SceneBuilderTest, BadDescriptionsStopTheLoadNamingFileAndPath) {
    // Add takes these broken templates without complaint; the error comes when a scene uses them,
    // and it names the template instead of the scene file.
    world.templates().Add("BadKey", eng::test::Parse(R"({"name": "BadKey", "extra": 1})"));
    world.templates().Add("BadRef",
                          eng::test::Parse(R"({"components": [{"type": "Speed", "target": "./Nowhere"}]})"));
    world.templates().Add("Loop", eng::test::Parse(R"({"children": [{"template": "Loop"}]})"));
    // The scene that must survive the failed loads. Its one Speed is the single creation expected
    // at the end.
    ASSERT_EQ(Load(R"([{"name": "Before", "components": [{"type": "Speed"}]}])"), "");
    struct Case {
        const char* objects;
        const char* message;
    };
    const Case cases[] = {
        {R"([{"name": "A", "colour": 1}])",
         "test.json: /objects/0/colour: unknown key \"colour\" of an object"},
        {R"([{"template": "Box", "components": []}])",
         "test.json: /objects/0/components: unknown key \"components\" of a template instance"},
        {R"([{"template": "BadKey"}])", "template BadKey: /extra: unknown key \"extra\" of a template"},
        {R"([{"components": [{"type": "Speed", "sped": 2}]}])",
         "test.json: /objects/0/components/0/sped: unknown field \"sped\" of Speed"},
        {R"([{"template": "Box", "settings": {"Speed": {"sped": 2}}}])",
         "test.json: /objects/0/settings/Speed/sped: unknown field \"sped\" of Speed"},
        {R"([{"template": "Box", "settings": {"Other": {}}}])",
         "test.json: /objects/0/settings/Other: the template has no Other on its root"},
        {R"([{"name": "a/b"}])", "test.json: /objects/0/name: object names cannot contain '/'"},
        {R"([{"children": [{"template": "BadRef"}]}])",
         "template BadRef: /components/0/target: no object \"./Nowhere\" in this template"},
        {R"([{"template": "Loop"}])",
         "template Loop: /children/0/template: template \"Loop\" contains itself (Loop -> Loop)"},
    };
    for (const Case& c : cases) {
        const std::string message = Load(c.objects);
        // Looks for the text anywhere in the message, so a row may leave out what follows, such as
        // a list of allowed keys.
        EXPECT_NE(message.find(c.message), std::string::npos) << c.objects << "\n" << message;
        // Nothing of the bad file was made or created; the scene before it stays.
        ASSERT_EQ(world.roots().size(), 1u) << c.objects;
        EXPECT_EQ(world.roots()[0]->name(), "Before");
    }
    // Still the one from "Before": a count above 1 would mean that a refused file got as far as
    // OnCreate.
    EXPECT_EQ(Creations(), 1);
    // The world must still run a frame after the refused loads.
    world.RunFrame(0.02f);
}

TEST_F(SceneBuilderTest, CheckingATemplateBuildsNothingThatStays) {
    world.ValidateTemplate(*world.templates().Find("Box"));
    EXPECT_TRUE(world.roots().empty());
    // The check finds errors without OnCreate being called on the template's components.
    EXPECT_EQ(Creations(), 0);

    // A text where a number belongs. Add stores the template all the same, so both ways of using
    // it can be tried below.
    const eng::Template& bad = world.templates().Add(
        "Bad", eng::test::Parse(R"({"components": [{"type": "Speed", "speed": "fast"}]})"));
    EXPECT_THROW(world.ValidateTemplate(bad), eng::DataError);
    EXPECT_THROW(world.Instantiate(bad), eng::DataError);
    // Instantiate threw partway, and no root may be left behind from it.
    EXPECT_TRUE(world.roots().empty());

    SceneObject& box = world.Instantiate(*world.templates().Find("Box"));
    EXPECT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(box.children().size(), 1u);
    // Comes from the Instantiate just above; neither the checks nor the failed attempt added to
    // it.
    EXPECT_EQ(Creations(), 1);
    world.RunFrame(0.02f);
}

}  // namespace
