#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "tests/engine/TempFolder.h"
#include "tests/game/GameTestWorld.h"

namespace {

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(RUNEDASH_ASSET_DIR) + "/scenes")) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every control of every scene file reaches a live target however the scene was entered: as the first
// scene of the process, after the home screen and after itself. A scene's copy of an object that lives for
// the whole process gives way to the one kept from an earlier scene, so a control bound to that copy
// instead of the kept object reaches nothing from the second scene on.
TEST(SceneBindings, EveryControlOfEverySceneReachesALiveTargetHoweverTheSceneIsEntered) {
    const std::vector<std::string> scenes = SceneNames();
    ASSERT_GE(scenes.size(), 3u);
    for (const std::string& scene : scenes) {
        for (const std::string& before : {std::string(), std::string("Homescreen"), scene}) {
            SCOPED_TRACE(scene + (before.empty() ? " first" : " after " + before));
            TempFolder folder;
            eng::HostConfig config = RealGameConfig();
            config.platform.emplace();
            config.platform->headless = true;
            config.saveFolder = folder.path();
            eng::Host host(config);
            eng::World& world = host.world();
            if (!before.empty()) {
                world.LoadSceneNow(before);
                world.RunFrame(1.0f / 60.0f);
            }
            world.LoadSceneNow(scene);
            world.RunFrame(1.0f / 60.0f);
            std::vector<eng::Button*> buttons;
            world.FindAll(buttons, true);
            int bindings = 0;
            for (const eng::Button* button : buttons) {
                for (const auto* list : {&button->onPress(), &button->onRelease(), &button->onClick()}) {
                    for (const eng::UiBinding& binding : *list) {
                        ++bindings;
                        const eng::Component* target = button->Target(binding);
                        EXPECT_TRUE(target && target->IsAlive())
                            << button->object().Path() << " -> " << binding.description;
                    }
                }
            }
            EXPECT_GT(bindings, 0);
        }
    }
}

}  // namespace
