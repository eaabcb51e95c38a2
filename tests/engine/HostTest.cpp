#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/Host.h"
#include "engine/audio/Audio.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Storage.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/TempFolder.h"

namespace {

// Reaches the services from its destruction callback, as a component that saves or stops its sound on the
// way out does: the host must still have them when the world goes (all but the UI system, which is built
// on the world and leaves first).
class LastWords : public eng::Component {
  protected:
    void OnDestroy() override {
        eng::Services& s = world().services();
        ASSERT_TRUE(s.physics && s.renderer && s.audio && s.storage);
        // The world's objects count as gone by now: nothing is found, but the query runs.
        EXPECT_EQ(s.physics->OverlapPoint({0.0f, 0.0f}), nullptr);
        s.audio->Stop(-1);
        EXPECT_EQ(s.renderer->outputSize(), (eng::Vec2{90.0f, 160.0f}));
        s.storage->Write("last-words", {'y'});
    }
};

TEST(HostTest, BuildsEveryServiceIntoTheWorldAndTheWorldGoesBeforeThem) {
    const TempFolder folder;
    eng::HostConfig config;
    config.platform.emplace();
    config.platform->headless = true;
    config.platform->width = 90;
    config.platform->height = 160;
    config.audioDriver = "dummy";
    config.saveFolder = folder.path();
    bool registered = false;
    config.registerComponents = [&registered](eng::Registry&) { registered = true; };
    auto host = std::make_unique<eng::Host>(config);
    EXPECT_TRUE(registered);

    eng::World& world = host->world();
    const eng::Services& s = world.services();
    EXPECT_EQ(s.physics, &host->physics());
    EXPECT_EQ(s.ui, &host->ui());
    EXPECT_EQ(s.renderer, host->renderer());
    EXPECT_EQ(s.audio, host->audio());
    EXPECT_EQ(s.storage, host->storage());
    EXPECT_EQ(world.input().screenSize(), (eng::Vec2{90.0f, 160.0f}));
    EXPECT_TRUE(host->audioError().empty());
    EXPECT_TRUE(world.registry().Find("BoxCollider")) << "the engine's components are registered";

    eng::SceneObject& o = world.CreateObject("Saver");
    o.AddComponent<eng::BoxCollider>();
    o.AddComponent<LastWords>();
    world.RunFrame(0.02f);
    host.reset();

    const eng::Storage after(folder.path());
    EXPECT_EQ(after.Read("last-words"), std::optional<eng::Storage::Bytes>(eng::Storage::Bytes{'y'}));
}

TEST(HostTest, WithoutAPlatformThereIsNoRendererAndOnlyWhatWasAskedFor) {
    eng::Host host(eng::HostConfig{});
    const eng::Services& s = host.world().services();
    EXPECT_EQ(host.platform(), nullptr);
    EXPECT_EQ(s.renderer, nullptr);
    EXPECT_EQ(s.audio, nullptr);
    EXPECT_EQ(s.storage, nullptr);
    EXPECT_EQ(s.sprites, nullptr);
    EXPECT_EQ(s.physics, &host.physics());
    EXPECT_EQ(s.ui, &host.ui());
}

}  // namespace
