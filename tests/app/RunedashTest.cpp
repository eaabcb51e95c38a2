// The runedash executable run as a user runs it: exit codes, the summary, data errors, the command line,
// scripted touches reaching the UI and screenshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game.h"
#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"

namespace {

std::string Fixture(const std::string& name) {
    return std::string(RUNEDASH_TEST_DIR) + "/app/fixtures/" + name;
}

TEST(RunedashTest, HeadlessRunLoadsTheFirstSceneAndSaysSo) {
    const RunResult r = Runedash({"--headless", "--frames", "120"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("runedash: scene ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(game::FirstScene()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("120 frames, 2.0 s game time"), std::string::npos) << r.out;
}

TEST(RunedashTest, SummaryNamesTheSceneAndWhereThePlayerIs) {
    TempFolder folder;
    const RunResult r = Runedash({"--headless", "--frames", "30", "--frame-time", "0.05", "--assets",
                                  Fixture("assets"), "--scene", "Arena", "--seed", "7", "--size", "600x1400",
                                  "--screenshot", folder / "tall.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "runedash: scene Arena, 30 frames, 1.5 s game time, player at (1.50, -2.25)\n");
    EXPECT_EQ(PngSize(ReadFile(folder / "tall.png")), std::make_pair(600, 1400));
}

TEST(RunedashTest, BrokenAssetsStopWithOneMessageNamingFileAndPlace) {
    struct Case {
        std::string assets;
        std::string message;
    };
    const std::vector<Case> cases = {
        {Fixture("broken-scene"),
         Fixture("broken-scene") +
             "/scenes/Arena.json: /objects/1/components/0/volume: volume must be between 0 "
             "and 1\n"},
        {Fixture("broken-template"),
         Fixture("broken-template") + "/templates/Crate.json: /components/0/orthographicSize:"},
        {Fixture("missing"), Fixture("missing") + ": no such asset folder\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = Runedash({"--headless", "--assets", c.assets, "--scene", "Arena"});
        EXPECT_EQ(r.exitCode, 1) << c.assets;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // A scene that does not exist is a data error too.
    const RunResult r = Runedash({"--headless", "--assets", Fixture("assets"), "--scene", "Nowhere"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(Fixture("assets") + "/scenes/Nowhere.json"), std::string::npos) << r.err;
}

TEST(RunedashTest, BadCommandLinesShowTheUsageAndExit2) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--fly"}, "unknown option --fly"},
        {{"extra"}, "unexpected argument \"extra\""},
        {{"--frames"}, "--frames needs a number of frames"},
        {{"--frames", "0"}, "--frames: \"0\" is not"},
        {{"--frames", "12x"}, "--frames: \"12x\" is not"},
        {{"--frame-time", "0"}, "--frame-time: \"0\" is not"},
        {{"--frame-time", "inf"}, "--frame-time: \"inf\" is not"},
        {{"--seed", "-1"}, "--seed: \"-1\" is not"},
        {{"--seed", "4294967296"}, "--seed: \"4294967296\" is not"},
        {{"--screenshot", "shot.bmp"}, "--screenshot: \"shot.bmp\" is not a .png file name"},
        {{"--screenshot-every", "10"}, "--screenshot-every needs a file name prefix"},
        {{"--scene", "../etc/passwd"}, "--scene: \"../etc/passwd\" is not a scene name"},
        {{"--size", "540"}, "--size: \"540\" is not a size WxH"},
        {{"--size", "540x0"}, "--size: \"540x0\" is not a size WxH"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = Runedash(args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_EQ(r.err.rfind("runedash: " + c.message, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("usage: runedash"), std::string::npos);
    }
    const RunResult help = Runedash({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: runedash", 0), 0u);
}

TEST(RunedashTest, ScriptedTouchesPressAndReleaseTheButton) {
    TempFolder folder;
    {
        std::ofstream script(folder / "press.txt");
        script << "# press the Showcase button, let go half a second later\n"
                  "0.2 down 1 270 180\n"
                  "0.7 up 1\n";
    }
    const RunResult r = Runedash({"--headless", "--frames", "60", "--assets",
                                  std::string(RUNEDASH_TEST_DIR) + "/fixtures/assets", "--scene", "Showcase",
                                  "--trace-ui", "--touch-script", folder / "press.txt", "--screenshot-every",
                                  "30", folder / "frame-", "--screenshot", folder / "last.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const size_t press = r.out.find("ui: press Canvas/PressMe");
    const size_t release = r.out.find("ui: release Canvas/PressMe");
    ASSERT_NE(press, std::string::npos) << r.out;
    ASSERT_NE(release, std::string::npos) << r.out;
    EXPECT_LT(press, release);

    // Frame 30 (0.5 s) shows the button held, frame 60 (1.0 s) after the release; the last screenshot is the
    // last frame.
    const std::string held = ReadFile(folder / "frame-00030.png");
    const std::string after = ReadFile(folder / "frame-00060.png");
    EXPECT_EQ(PngSize(held), std::make_pair(540, 960));
    EXPECT_EQ(PngSize(after), std::make_pair(540, 960));
    EXPECT_NE(held, after);
    EXPECT_EQ(ReadFile(folder / "last.png"), after);
}

TEST(RunedashTest, BrokenTouchScriptNamesFileAndLine) {
    TempFolder folder;
    {
        std::ofstream script(folder / "bad.txt");
        script << "0.1 down 1 10 10\n0.2 swipe 1\n";
    }
    const RunResult r = Runedash({"--headless", "--touch-script", folder / "bad.txt"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              folder / "bad.txt" + ": line 2: unknown action \"swipe\" (expected down, move, up or drag)\n");
}

}  // namespace
