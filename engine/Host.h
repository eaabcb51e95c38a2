#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/Platform.h"

namespace eng {

class Audio;
class Physics;
class Registry;
class Renderer;
class SpriteLibrary;
class Storage;
class TestAdService;
class UiSystem;
class World;

// What a Host builds. Every service is optional except physics, the UI system and the world.
struct HostConfig {
    // The platform: a window or, headless, an off-screen canvas, with the Renderer drawing into it. Without
    // one there is no renderer and no SDL at all (tests of game logic).
    std::optional<PlatformConfig> platform;
    // The sound output, opened with this driver ("" for SDL's choice, "dummy" for a device that plays to
    // nowhere, Audio::kNoOutput for no device and no synthesis); no audio service when absent. A driver that does not open leaves a silent service and the reason in Host::audioError().
    std::optional<std::string> audioDriver;
    // The persistent data folder (saved progress); no storage service when empty.
    std::string saveFolder;
    // Folder holding scenes/, templates/, sprites/ and music/. When set, the sprites (if `loadSprites`) and
    // the templates are read from it at construction; when empty nothing is read.
    std::string assetRoot;
    bool loadSprites = true;
    // Registers the components besides the engine's own (the game's), before the templates are read.
    std::function<void(Registry&)> registerComponents;
    // Game time and the tick count advance only with the frames run (headless runs, tests).
    bool virtualClock = false;
};

// Owns the platform services and the world that uses them, and builds and tears them down in the one order
// that is safe for all of them. The desktop and browser apps and the test worlds all run on one.
//
// Built in this order (each may use those before it): platform, audio, storage, physics, sprite library,
// renderer, world (with every service in world.services(), physics as a system, the engine's
// and the registered components, the templates), UI system, advert service (the local test one, drawing
// through the renderer over the game). Torn down in the reverse order: the advert service and the UI system
// leave the world's systems (listeners still registered are let go), the world's components are destroyed
// while every service they reach is still there, then the services, the platform (and SDL) last.
//
// Scenes are not loaded here: the owner loads the first one when it has finished its own set-up.
class Host {
  public:
    // Throws DataError for bad sprite or template data (the message names the file and the place) and
    // std::runtime_error when the platform cannot open.
    explicit Host(HostConfig config);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    [[nodiscard]] World& world() { return *world_; }
    [[nodiscard]] const World& world() const { return *world_; }
    [[nodiscard]] Physics& physics() { return *physics_; }
    [[nodiscard]] UiSystem& ui() { return *ui_; }
    [[nodiscard]] TestAdService& ads() { return *ads_; }
    [[nodiscard]] SpriteLibrary& sprites() { return *sprites_; }
    // Null when not configured.
    [[nodiscard]] Platform* platform() { return platform_.get(); }
    [[nodiscard]] Renderer* renderer() { return renderer_.get(); }
    [[nodiscard]] Audio* audio() { return audio_.get(); }
    [[nodiscard]] Storage* storage() { return storage_.get(); }
    // Why the configured audio driver did not open (empty when it did, or without audio).
    [[nodiscard]] const std::string& audioError() const { return audioError_; }
    [[nodiscard]] const HostConfig& config() const { return config_; }

  private:
    void TearDown();

    HostConfig config_;
    std::string audioError_;
    // Declared in the order of construction, so that a constructor that throws half-way also tears down in
    // the right order.
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<SpriteLibrary> sprites_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<World> world_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<TestAdService> ads_;
};

}  // namespace eng
