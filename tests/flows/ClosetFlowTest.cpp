#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectWidget.h"
#include "game/core/SaveData.h"
#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"
#include "tests/game/GameTestWorld.h"

namespace {

// Where the widgets at `paths` stand on the app's 540x960 screen once `scene` has run a frame: the real
// scene laid out by the engine, so the scripted taps follow the layout.
std::vector<eng::Vec2> Centres(const std::string& scene, const std::vector<std::string>& paths) {
    eng::HostConfig config = RealGameConfig();
    config.platform.emplace();
    config.platform->headless = true;
    eng::Host host(config);
    host.world().LoadSceneNow(scene);
    host.world().RunFrame(1.0f / 60.0f);
    std::vector<eng::Vec2> centres;
    for (const std::string& path : paths) {
        const eng::SceneObject* object = host.world().Find(path);
        EXPECT_NE(object, nullptr) << scene << ": " << path;
        centres.push_back(object ? object->GetComponent<eng::RectWidget>()->screenRect().center()
                                 : eng::Vec2{});
    }
    return centres;
}

// A tap of 0.1 s at `at`, `t` seconds into the run, as touch script lines.
std::string Tap(double t, eng::Vec2 at) {
    const std::string where = std::to_string(at.x) + " " + std::to_string(at.y);
    return std::to_string(t) + " down 1 " + where + "\n" + std::to_string(t + 0.1) + " up 1\n";
}

game::SaveData ReadSave(const std::string& path) {
    const std::string bytes = ReadFile(path);
    const auto record = game::SaveData::Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(record) << path;
    return record ? *record : game::SaveData(0);
}

// The game's executable from a save with 25 coins on a first start: the closet buys the second skin for 20
// (5 coins left, saved at once), refuses the third (30), steps back to the bought skin, and Play leads to the
// tutorial with that skin, whose first note opens and is closed by a tap. Screenshots of the home screen and
// the closet go to the build folder's shots/.
TEST(ClosetFlowTest, BuyASkinThenPlayLeadsToTheTutorialFirst) {
    const std::vector<eng::Vec2> home =
        Centres("Homescreen", {"Canvas/Left", "Canvas/Right", "Canvas/Buy", "Canvas/Play"});
    const std::vector<eng::Vec2> note = Centres("Tutorial", {"Notes/Walk/Card/Close"});
    ASSERT_FALSE(HasFailure());
    const eng::Vec2 left = home[0], right = home[1], buy = home[2], play = home[3], close = note[0];
    // Buy is hidden on the first skin, which is owned: the tap on it lands after the step to skin 1.
    const std::string script = Tap(0.3, right) + Tap(0.6, buy) + Tap(0.9, right) + Tap(1.2, buy) +
                               Tap(1.5, left) + Tap(1.8, play) + Tap(3.6, close);

    TempFolder folder;
    std::ofstream(folder / "closet.touch") << script;
    game::SaveData saved(13);
    saved.Coins = 25;
    const std::vector<uint8_t> bytes = saved.Encode();
    auto prepare = [&](const std::string& dir) {
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/sav.sav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };

    // Stopped just after the purchase, before any scene change: the file already holds it.
    prepare(folder / "bought");
    RunResult r = Runedash({"--headless", "--frames", "50", "--touch-script", folder / "closet.touch",
                            "--save-dir", folder / "bought"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("runedash: scene Homescreen, 50 frames", 0), 0u) << r.out;
    game::SaveData file = ReadSave(folder / "bought/sav.sav");
    EXPECT_EQ(file.Coins, 5);
    EXPECT_TRUE(file.OwningSkin[1]);
    EXPECT_EQ(file.iterator, 1);

    // The whole flow.
    const std::string shots = std::string(RUNEDASH_BUILD_DIR) + "/shots";
    std::filesystem::create_directories(shots);
    prepare(folder / "flow");
    r = Runedash({"--headless", "--frames", "240", "--touch-script", folder / "closet.touch", "--save-dir",
                  folder / "flow", "--trace-ui", "--screenshot-every", "15", shots + "/closet-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const size_t summary = r.out.find("runedash: ");
    EXPECT_EQ(r.out.substr(0, summary),
              "ui: click Canvas/Right -> ClosetManager.GoRight on Closet\n"
              "ui: click Canvas/Buy -> ClosetManager.CheckOut on Closet\n"
              "ui: click Canvas/Right -> ClosetManager.GoRight on Closet\n"
              "ui: click Canvas/Buy -> ClosetManager.CheckOut on Closet\n"
              "ui: click Canvas/Left -> ClosetManager.GoLeft on Closet\n"
              "ui: click Canvas/Play -> ClosetManager.Play on Closet\n"
              "ui: click Notes/Walk/Card/Close -> TutNotes.Close on Notes/TutNote\n");
    EXPECT_EQ(r.out.find("runedash: scene Tutorial (from Homescreen), 240 frames"), summary) << r.out;
    file = ReadSave(folder / "flow/sav.sav");
    EXPECT_EQ(file.Coins, 5) << "the refused purchase cost nothing";
    EXPECT_EQ(file.OwningSkin, (std::vector<bool>{true, true, false, false, false, false, false, false, false,
                                                  false, false, false, false}));
    EXPECT_EQ(file.iterator, 1) << "the run starts with the bought skin";
    EXPECT_FALSE(file.tutorial);
    EXPECT_TRUE(file.joystick);
    for (const char* frame : {"00015", "00030", "00045", "00090", "00195", "00240"})
        EXPECT_EQ(PngSize(ReadFile(shots + "/closet-" + frame + ".png")), std::make_pair(540, 960)) << frame;
}

}  // namespace
