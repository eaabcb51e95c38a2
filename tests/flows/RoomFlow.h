#pragma once

#include <optional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/platform/TouchScript.h"
#include "engine/render/Camera.h"
#include "engine/rooms/RoomBuilder.h"
#include "game/Game.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"
#include "tests/game/GameTestWorld.h"

// A fixture map in the game's room preview (the hub, camera and HUD), with the player and the camera at the
// map's entrance as the executable's --room puts them, played by a touch script at 60 frames a second.
class RoomFlow : public GameTestWorld {
  protected:
    RoomFlow(const std::string& map, const std::string& touches) {
        world.LoadSceneFromJson(game::RoomPreviewScene(map), "the preview scene of " + map, "RoomPreview");
        if (const std::optional<eng::Vec2> entrance = eng::RoomBuilder::EntrancePosition(world.maps().Get(map))) {
            hub().assets->player->Teleport(eng::Vec3(entrance->x, entrance->y, 0.0f));
            eng::SceneObject& camera = hub().assets->mainCam->object();
            camera.SetPosition(eng::Vec3(entrance->x, entrance->y, camera.position().z));
        }
        script = eng::TouchScript::Load(touches);
    }
    // A file of tests/flows/fixtures.
    static std::string Fixture(const std::string& name) {
        return std::string(RUNEDASH_TEST_DIR) + "/flows/fixtures/" + name;
    }

    // Plays frames until game time `until`, calling AfterFrame after each.
    void PlayUntil(double until) {
        while (now + kScreenFrame / 2 < until) {
            now += kScreenFrame;
            script.Feed(world.input(), now);
            world.RunFrame(static_cast<float>(kScreenFrame));
            AfterFrame();
        }
    }
    virtual void AfterFrame() {}

    static constexpr double kScreenFrame = 1.0 / 60.0;
    eng::TouchScript script;
    double now = 0.0;
};
