/*
 * Builds the services a HostConfig asks for, gives the world raw pointers to them, and reads the
 * templates last, once the component types are registered. Services left unconfigured stay null,
 * and the world sees the same nulls. TearDown frees everything from the last built to the first,
 * so the world goes before the services it points at.
 */
#include "engine/Host.h"

#include "engine/Engine.h"
#include "engine/ads/TestAdService.h"
#include "engine/audio/Audio.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/storage/Storage.h"
#include "engine/ui/UiSystem.h"

namespace eng {

// The parameter is moved from here, so the body reads only config_.
Host::Host(HostConfig config) : config_(std::move(config)) {
    if (config_.platform) {
        platform_ = std::make_unique<Platform>();
        platform_->Open(*config_.platform);
    }
    // This tests the optional and not its text: an empty driver string still opens audio.
    if (config_.audioDriver) {
        audio_ = std::make_unique<Audio>();
        if (!config_.assetRoot.empty()) audio_->SetClipFolder(config_.assetRoot + "/music");
        audio_->Open(*config_.audioDriver, &audioError_);
    }
    if (!config_.saveFolder.empty()) storage_ = std::make_unique<Storage>(config_.saveFolder);
    physics_ = std::make_unique<Physics>();
    sprites_ = std::make_unique<SpriteLibrary>();
    const bool spritesRead = !config_.assetRoot.empty() && config_.loadSprites;
    // The library object exists even when nothing is read into it, so sprites() can always return
    // a reference.
    if (spritesRead) sprites_->LoadDirectory(config_.assetRoot + "/sprites");
    if (platform_) renderer_ = std::make_unique<Renderer>(platform_->renderer());

    world_ = std::make_unique<World>();
    World& world = *world_;
    Services& services = world.services();
    services.physics = physics_.get();
    services.renderer = renderer_.get();
    services.audio = audio_.get();
    services.storage = storage_.get();
    // Data is checked against the sprite names only when they have been read (or will be drawn).
    if (spritesRead || renderer_) services.sprites = sprites_.get();
    world.AddSystem(physics_.get());
    RegisterEngineComponents(world.registry());
    if (config_.registerComponents) config_.registerComponents(world.registry());
    world.UseVirtualClock(config_.virtualClock);
    if (platform_) world.input().SetScreenSize(platform_->OutputSize());
    ui_ = std::make_unique<UiSystem>(world);
    ads_ = std::make_unique<TestAdService>(world);
    if (!config_.assetRoot.empty()) {
        // LoadTemplates takes no path, so the root is set first.
        world.SetAssetRoot(config_.assetRoot);
        world.LoadTemplates();
    }
}

// Defined here because destroying the unique_ptr members needs the complete types, which the
// header only forward-declares.
Host::~Host() {
    TearDown();
}

void Host::TearDown() {
    // The reverse of the construction order (see the class comment).
    ads_.reset();
    ui_.reset();
    world_.reset();
    renderer_.reset();
    sprites_.reset();
    physics_.reset();
    storage_.reset();
    audio_.reset();
    platform_.reset();
}

}  // namespace eng
