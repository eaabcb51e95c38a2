// Whole play sessions through the executable, as a player reaches them: the home screen, Play, a death in
// the first room of the run and the revival window's two controls.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Host.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/Storage.h"
#include "engine/ui/RectWidget.h"
#include "game/core/GameMaster.h"
#include "game/core/SaveData.h"
#include "game/core/SaveManager.h"
#include "game/ui/UIManager.h"
#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"
#include "tests/game/GameTestWorld.h"

namespace {

// The centres of the revival window's Watch and No thanks on the executable's 540x960 screen.
struct RevivalControls {
    eng::Vec2 watch, decline;
};
RevivalControls FindRevivalControls() {
    eng::HostConfig config = RealGameConfig();
    config.platform.emplace();
    config.platform->headless = true;
    eng::Host host(config);
    host.world().LoadSceneNow("GameScene");
    game::GameMaster::master->ui->SetRevivalWindow(true);
    host.world().RunFrame(1.0f / 60.0f);
    const auto centre = [&host](const std::string& name) {
        const eng::SceneObject* o = host.world().Find("Screens/RevivalWindow/Panel/" + name);
        return o ? o->GetComponent<eng::RectWidget>()->screenRect().center() : eng::Vec2{};
    };
    return {centre("Watch"), centre("Decline")};
}

// The real assets, but for a game scene whose first room holds three fires a little above its entrance
// (Furnace, a fixture map), followed by Hall in the same bucket; and a save with the tutorial done.
class SessionFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy(RUNEDASH_ASSET_DIR, assets(), std::filesystem::copy_options::recursive);
        eng::Json scene = eng::ReadJsonFile(assets() + "/scenes/GameScene.json");
        bool placed = false;
        for (eng::Json& o : scene["objects"]) {
            const eng::Json* name = o.Find("name");
            if (!name || name->AsString() != "Rooms") continue;
            o["children"] = eng::Json::MakeArray(
                {{{"room", std::string(RUNEDASH_TEST_DIR) + "/app/fixtures/Furnace.tmj"}},
                 {{"room", "Hall"}}});
            placed = true;
        }
        ASSERT_TRUE(placed);
        std::ofstream(assets() + "/scenes/GameScene.json") << eng::WriteJsonIndented(scene, 1);

        game::SaveData saved(13);
        saved.tutorial = true;
        eng::Storage storage(saves());
        ASSERT_TRUE(game::SaveManager::SaveData(storage, saved));
    }
    std::string assets() const { return folder / "assets"; }
    std::string saves() const { return folder / "saves"; }

    // Play on the home screen; in the run, the stick held up for a second walks the player into the fires;
    // then a tap at `control`.
    RunResult Play(eng::Vec2 control, const std::vector<std::string>& extra = {}) {
        char tap[128];
        std::snprintf(tap, sizeof tap, "4.0 down 2 %.1f %.1f\n4.1 up 2\n", control.x, control.y);
        std::ofstream(folder / "session.touch") << "0.2 down 1 270 165\n0.3 up 1\n"  // Play
                                                   "2.2 down 1 270 300\n2.4 move 1 270 420\n3.4 up 1\n"
                                                << tap;
        std::vector<std::string> args = {"--headless",
                                         "--frames",
                                         "300",
                                         "--seed",
                                         "5",
                                         "--assets",
                                         assets(),
                                         "--save-dir",
                                         saves(),
                                         "--touch-script",
                                         folder / "session.touch"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Runedash(args);
    }

    TempFolder folder;
};

TEST_F(SessionFlowTest, NoThanksAfterADeathByDamageEndsTheRun) {
    const RunResult r = Play(FindRevivalControls().decline);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("scene GameScene (from Homescreen)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("hearts 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(", game over"), std::string::npos) << r.out;
}

// The advert seen to the end: three hearts, at the entrance of the other room of the bucket (rooms lie side
// by side along x, Hall the second).
TEST_F(SessionFlowTest, WatchingTheAdvertRevivesInAnotherRoomOfTheBucket) {
    const RunResult r = Play(FindRevivalControls().watch, {"--ad-mode", "rewardedVideo=finish"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("scene GameScene (from Homescreen)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("hearts 3"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("game over"), std::string::npos) << r.out;
    float x = 0.0f;
    float y = 0.0f;
    const size_t at = r.out.find("player at (");
    ASSERT_NE(at, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "player at (%f, %f)", &x, &y), 2) << r.out;
    EXPECT_GT(x, 20.0f) << "in Hall, not back in the first room: " << r.out;
}

}  // namespace
