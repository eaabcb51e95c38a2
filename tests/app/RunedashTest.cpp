// The runedash executable run as a user runs it: exit codes, the summary, data errors, the command line,
// scripted touches reaching the UI and screenshots.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/TouchScript.h"
#include "game/Game.h"
#include "game/core/SaveData.h"
#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"
#include "tests/support/StbImage.h"

namespace {

// Starts the built program in child processes and judges it by exit code, by the text on its two
// output streams and by the files it leaves. Most tests loop over a table that pairs arguments
// with expected text, pass the arguments to Runedash() and compare the RunResult that comes back.
// The expected codes follow one scheme: 0 for a finished run, 1 for bad data or a failing
// environment, 2 for a bad command line. Scripts, saves and screenshots live in a TempFolder made
// by the test, and screenshots are compared by size, by bytes or, through LoadPng, pixel by pixel.
std::string Fixture(const std::string& name) {
    return std::string(RUNEDASH_TEST_DIR) + "/app/fixtures/" + name;
}

// A PNG file as RGBA rows, top first; empty when it cannot be read.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};
// Asks stb_image for 4 channels whatever the file holds, so `channels` reports the file's own
// count and must not be used to size the buffer. A missing file reads as an empty string, fails to
// decode and gives a Picture of width 0.
Picture LoadPng(const std::string& path) {
    const std::string bytes = ReadFile(path);
    Picture p;
    int channels = 0;
    unsigned char* data =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size()), &p.width, &p.height, &channels, 4);
    if (!data) return {};
    // The cast makes the whole product a size_t. The pixels are copied out first because stb_image
    // owns `data` until the free below.
    p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
    return p;
}

TEST(RunedashTest, HeadlessRunLoadsTheFirstSceneAndSaysSo) {
    const RunResult r = Runedash({"--headless", "--frames", "120"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // rfind with position 0 can match only at the very start, so this is a "starts with" check.
    // The tests below use it the same way.
    EXPECT_EQ(r.out.rfind("runedash: scene ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(game::FirstScene()), std::string::npos) << r.out;
    // No --frame-time is given, so this also pins the default step: 120 frames in 2.0 s is 1/60 s
    // a frame. Other tests rely on that step to turn frame counts into times.
    EXPECT_NE(r.out.find("120 frames, 2.0 s game time"), std::string::npos) << r.out;
}

TEST(RunedashTest, SummaryNamesTheSceneAndWhereThePlayerIs) {
    TempFolder folder;
    const RunResult r = Runedash({"--headless", "--frames", "30", "--frame-time", "0.05", "--assets",
                                  Fixture("assets"), "--scene", "Arena", "--seed", "7", "--size", "600x1400",
                                  "--screenshot", folder / "tall.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // 30 frames of 0.05 s make the 1.5 s. The whole output is compared, so an extra line or a
    // change in number format fails here.
    EXPECT_EQ(r.out, "runedash: scene Arena, 30 frames, 1.5 s game time, player at (1.50, -2.25)\n");
    EXPECT_EQ(PngSize(ReadFile(folder / "tall.png")), std::make_pair(600, 1400));
}

TEST(RunedashTest, BrokenAssetsStopWithOneMessageNamingFileAndPlace) {
    struct Case {
        std::string assets;
        std::string message;
    };
    // Each message is only the beginning of the expected error. The template case stops at the
    // colon after the field, which leaves the wording of the reason free.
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
        EXPECT_EQ(r.err.rfind("runedash: " + c.message, 0), 0u) << r.err;
        // Exactly one newline means one message: an error reported again by a caller further up
        // would fail here.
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
        {{"--frame-time", "1e-50"}, "--frame-time: \"1e-50\" is not"},  // zero as a float
        {{"--frames", "100000001"}, "--frames: \"100000001\" is not a number of frames from 1 to 100000000"},
        {{"--seed", "-1"}, "--seed: \"-1\" is not"},
        {{"--seed", "4294967296"}, "--seed: \"4294967296\" is not"},
        {{"--screenshot", "shot.bmp"}, "--screenshot: \"shot.bmp\" is not a .png file name"},
        {{"--screenshot-every", "10"}, "--screenshot-every needs a file name prefix"},
        {{"--scene", "../etc/passwd"}, "--scene: \"../etc/passwd\" is not a scene name"},
        {{"--room", "room.json"}, "--room: \"room.json\" is not a .tmj map file"},
        {{"--room", "a.tmj", "--scene", "GameScene"}, "--room and --scene cannot be combined"},
        {{"--size", "540"}, "--size: \"540\" is not a size WxH"},
        {{"--size", "540x0"}, "--size: \"540x0\" is not a size WxH"},
        {{"--ad-mode", "video"}, "--ad-mode: \"video\" is not PLACEMENT=MODE"},
        {{"--ad-mode", "video=Sometimes"}, "--ad-mode: \"video=Sometimes\" is not PLACEMENT=MODE"},
        {{"--show-ad", ""}, "--show-ad: \"\" is not a placement id"},
        {{"--variant", "1"}, "--variant needs --room"},
        {{"--whole-room"}, "--whole-room needs --room"},
        {{"--room", "a.tmj", "--variant", "-1"}, "--variant: \"-1\" is not a variant number from 0"},
        {{"--show-screen", "shop"}, "--show-screen: \"shop\" is not pause, gameover or revival"},
        {{"--show-screen", "pause", "--record", "a.replay"},
         "--variant, --whole-room and --show-screen are for a look"},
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

TEST(RunedashTest, ATestAdvertPreviewEndsAsItsModeSays) {
    struct Case {
        std::vector<std::string> args;
        std::string ending;
    };
    // The first two rows bracket the advert's length at the default 1/60 s step: 300 frames are 5
    // s, so 301 frames see it finish and 299 do not. An advert still running adds nothing to the
    // summary, which then ends with the player's position. In the fourth row the same placement
    // gets two modes and the later one wins; the last two rows show that modes may be written in
    // lower case.
    const std::vector<Case> cases = {
        {{"--frames", "301", "--show-ad", "rewardedVideo"}, ", advert rewardedVideo Finished\n"},
        {{"--frames", "299", "--show-ad", "rewardedVideo"}, "player at (1.50, -2.25)\n"},
        {{"--frames", "2", "--show-ad", "video", "--ad-mode", "video=NotReady"}, ", advert video Failed\n"},
        {{"--frames", "2", "--show-ad", "video", "--ad-mode", "video=Fail", "--ad-mode",
          "video=FinishAtOnce"},
         ", advert video Finished\n"},
        {{"--frames", "2", "--show-ad", "video", "--ad-mode", "video=finish"}, ", advert video Finished\n"},
        {{"--frames", "2", "--show-ad", "video", "--ad-mode", "video=notready"}, ", advert video Failed\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--assets", Fixture("assets"), "--scene", "Arena"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = Runedash(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Guards the subtraction below: with shorter output the unsigned difference would wrap
        // round and substr would throw instead of reporting a failure.
        ASSERT_GE(r.out.size(), c.ending.size());
        EXPECT_EQ(r.out.substr(r.out.size() - c.ending.size()), c.ending) << r.out;
    }
}

TEST(RunedashTest, ScriptedTouchesPressAndReleaseTheButton) {
    TempFolder folder;
    {
        // The inner block closes the stream, so the script is completely on disk before the child
        // process opens it.
        std::ofstream script(folder / "press.txt");
        script << "# press the Showcase button, let go half a second later\n"
                  "0.2 down 1 270 180\n"
                  "0.7 up 1\n";
    }
    // At 1/60 s a frame the press at 0.2 s falls near frame 12 and the lift at 0.7 s near frame
    // 42. Frame 30 lies between them and frame 60 after both, so changing the times or the frame
    // count can break the picture comparison below.
    const RunResult r = Runedash({"--headless", "--frames", "60", "--assets",
                                  std::string(RUNEDASH_TEST_DIR) + "/fixtures/assets", "--scene", "Showcase",
                                  "--trace-ui", "--touch-script", folder / "press.txt", "--screenshot-every",
                                  "30", folder / "frame-", "--screenshot", folder / "last.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const size_t press = r.out.find("ui: press Canvas/PressMe");
    const size_t release = r.out.find("ui: release Canvas/PressMe");
    // Both positions must be real before they are compared: npos is the largest size_t, so a
    // release that was never traced would pass the "press comes first" check.
    ASSERT_NE(press, std::string::npos) << r.out;
    ASSERT_NE(release, std::string::npos) << r.out;
    EXPECT_LT(press, release);

    // Frame 30 (0.5 s) shows the button held, frame 60 (1.0 s) after the release; the last screenshot is the
    // last frame.
    const std::string held = ReadFile(folder / "frame-00030.png");
    const std::string after = ReadFile(folder / "frame-00060.png");
    // The size checks also catch a missing file, which reads as an empty string and gives {0, 0};
    // without them two missing files would count as equal at the last check.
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
    // `/` binds tighter than `+`, so the folder and the name are joined into a path before the
    // message text is added around it.
    EXPECT_EQ(r.err, "runedash: " + folder / "bad.txt" +
                         ": line 2: unknown action \"swipe\" (expected down, move, up or drag)\n");
}

TEST(RunedashTest, ATouchScriptMustBeARegularFileOfBoundedSize) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "folder");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);  // opening it would block the game for ever
    // resize_file works only on a file that exists, so an empty one is made first.
    std::ofstream(folder / "huge").close();
    // Growing the file sets its length without writing its contents. The limit is 4194304 bytes,
    // so this one has 4194305, the smallest size that must be refused.
    std::filesystem::resize_file(folder / "huge", eng::TouchScript::kMaxFileBytes + 1);
    // The messages are complete here, and the path in front of them is added in the loop.
    // /dev/zero can be opened but never ends, so a reader that did not check the kind of file
    // would go on until the size limit or for ever.
    const std::pair<std::string, std::string> cases[] = {
        {folder / "folder", ": not a regular file"},
        {folder / "fifo", ": not a regular file"},
        {"/dev/zero", ": not a regular file"},
        {folder / "missing", ": no such file"},
        {folder / "huge", ": 4194305 bytes; a touch script has at most 4194304"},
    };
    for (const auto& [path, message] : cases) {
        const RunResult r = Runedash({"--headless", "--touch-script", path});
        // A child stuck on opening or reading is stopped by `timeout`, which then exits with 124,
        // so a hang shows up here as a wrong code.
        EXPECT_EQ(r.exitCode, 1) << path;
        EXPECT_EQ(r.err, "runedash: " + path + message + "\n");
        EXPECT_EQ(r.out, "");
    }
}

// A room to preview that is no plain file says what it is and names it, rather than that there is no map.
TEST(RunedashTest, ARoomMapMustBeARegularFile) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "folder.tmj");
    ASSERT_EQ(mkfifo((folder / "fifo.tmj").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder / "zero.tmj");
    const std::pair<std::string, std::string> cases[] = {
        {folder / "folder.tmj", ": is a folder, not a file"},
        {folder / "fifo.tmj", ": not a regular file"},
        {folder / "zero.tmj", ": not a regular file"},
        {folder / "missing.tmj", "\" (no map " + folder / "missing.tmj" + ")"},
    };
    for (const auto& [path, message] : cases) {
        const RunResult r = Runedash({"--headless", "--room", path, "--frames", "1"});
        EXPECT_EQ(r.exitCode, 1) << path;
        EXPECT_NE(r.err.find(path + message + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.rfind("runedash: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(RunedashTest, AnUnwritableScreenshotFailsBeforeTheRun) {
    TempFolder folder;
    // A folder that bears the screenshot's name: its parent can be written to, yet the picture
    // cannot be.
    std::filesystem::create_directory(folder / "shot.png");
    const std::string missing = folder / "missing";
    // For --screenshot-every the path tried is the prefix with frame number 00000, which is why
    // that name appears in the message although frame 10 would be the first one due.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--screenshot", missing + "/shot.png"},
         "runedash: --screenshot: cannot write " + missing + "/shot.png" + ": No such file or directory\n"},
        {{"--screenshot", folder / "shot.png"},
         "runedash: --screenshot: " + folder / "shot.png" + " is a folder\n"},
        {{"--screenshot-every", "10", missing + "/f-"},
         "runedash: --screenshot-every: cannot write " + missing + "/f-00000.png" +
             ": No such file or directory\n"},
    };
    for (const auto& [args, message] : cases) {
        std::vector<std::string> all = {"--headless", "--frames", "100000000"};  // hours, were it run
        all.insert(all.end(), args.begin(), args.end());
        const RunResult r = Runedash(all);
        // If the check came only when the picture is written, the run would reach the 60 s limit
        // and end with 124 instead of 1.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, message);
        EXPECT_EQ(r.out, "");
    }
    // A good path is left as it was until the run writes it.
    const RunResult r = Runedash({"--headless", "--frames", "1", "--screenshot", folder / "ok.png"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(PngSize(ReadFile(folder / "ok.png")), std::make_pair(540, 960));
}

// A seed gives the same run in a window too, however long the window takes to open and load: the first
// room, drawn when the persistent manager reseeds from the tick count, is the same every time.
TEST(RunedashTest, ASeededWindowRunRepeats) {
    std::vector<std::string> summaries;
    for (int run = 0; run < 3; ++run) {
        const RunResult r =
            Runedash({"--scene", "GameScene", "--seed", "7", "--frames", "30", "--frame-time", "0.016666668"},
                     "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LSAN_OPTIONS=detect_leaks=0");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        summaries.push_back(r.out);
    }
    EXPECT_EQ(summaries[1], summaries[0]);
    EXPECT_EQ(summaries[2], summaries[0]);
}

TEST(RunedashTest, AWindowWithoutADisplaySaysSoInOneLineAndExits) {
    // SDL would fall back to an invisible window and spin; the test's own off-screen driver choice is
    // removed so the executable sees the environment a user without a display has. Trying the display
    // loads libdbus, which keeps about 1 KB to the end of the process; in sanitizer builds that report is
    // not ours (as for the window test), so leak detection is off for this child.
    for (const std::string env :
         {"env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u DISPLAY LSAN_OPTIONS=detect_leaks=0",
          "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:4077 LSAN_OPTIONS=detect_leaks=0"}) {
        // No arguments, so the program has to open a window. The first environment names no
        // display at all and the second names one that cannot be reached; both must end in the
        // same line.
        const RunResult r = Runedash({}, env);
        EXPECT_EQ(r.exitCode, 1) << env;
        EXPECT_EQ(r.err, "runedash: no display: run with --headless, or under xvfb-run\n") << env;
        EXPECT_EQ(r.out, "");
    }
}

TEST(RunedashTest, VersionAndHelpWithTheScenes) {
    const RunResult version = Runedash({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("runedash ", 0), 0u);
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1);

    const RunResult help = Runedash({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: runedash", 0), 0u);
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    EXPECT_NE(help.out.find("the game starts in Homescreen"), std::string::npos) << help.out;
    // Looks for the name alone on an indented line, so the sentence about Homescreen above does
    // not count as its entry in the list.
    for (const char* scene : {"GameScene", "Homescreen", "Tutorial"})
        EXPECT_NE(help.out.find(std::string("\n  ") + scene + "\n"), std::string::npos) << scene;
    // With --assets, that folder's scenes.
    const RunResult fixture = Runedash({"--help", "--assets", Fixture("assets")});
    EXPECT_NE(fixture.out.find("\n  Arena\n"), std::string::npos) << fixture.out;
}

TEST(RunedashTest, TheInstalledGameFindsItsAssetsBesideItFromAnyFolder) {
    TempFolder folder;
    const std::string prefix = folder / "prefix";
    // Installs from the build folder, so the project must have been built before this test runs.
    // The paths are quoted because the command goes through a shell.
    const std::string install = "cmake --install " + Quote(RUNEDASH_BUILD_DIR) + " --prefix " + Quote(prefix);
    ASSERT_EQ(std::system((install + " >/dev/null").c_str()), 0) << install;
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix + "/share/runedash/assets/scenes/GameScene.json"));
    // Moved after installing and run from another folder: nothing points at the checkout or the prefix.
    const std::string moved = folder / "moved";
    // Both names are in the same temporary folder, so the move is a plain rename and leaves
    // nothing at the old prefix.
    std::filesystem::rename(prefix, moved);
    // The environment text is put before the command unquoted, so it can be a shell step. The
    // program and the files its output goes to are looked up after the `cd`, so their paths must
    // be absolute.
    const RunResult r = Runedash({"--headless", "--frames", "30", "--scene", "GameScene"}, "cd / &&",
                                 moved + "/bin/runedash");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("runedash: scene GameScene, 30 frames", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
}

TEST(RunedashTest, AnUnwritableSaveIsReportedOnceAndNoticedOnScreen) {
    TempFolder folder;
    {
        std::ofstream script(folder / "play.touch");
        script << "0.2 down 1 270 165\n0.3 up 1\n";  // Play: the scene load saves
    }
    std::ofstream(folder / "file").close();  // a file where the save folder should be
    // The two runs differ only in save folder and screenshot name, so a differing pixel can be put
    // down to the failed save. 150 frames are 2.5 s, which leaves time after the touch at 0.2 s
    // for the scene to load.
    auto run = [&](const std::string& saveDir, const std::string& shot) {
        return Runedash({"--headless", "--frames", "150", "--touch-script", folder / "play.touch",
                         "--save-dir", saveDir, "--screenshot", shot});
    };
    const RunResult bad = run(folder / "file", folder / "bad.png");
    const RunResult good = run(folder / "saves", folder / "good.png");
    ASSERT_EQ(bad.exitCode, 0) << bad.err;  // the game goes on
    ASSERT_EQ(good.exitCode, 0) << good.err;
    EXPECT_EQ(bad.err, "runedash: cannot save progress: " + folder / "file" + ": not a folder\n");
    EXPECT_EQ(good.err, "");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "saves/sav.sav"));

    // The same frame but for a notice across the top of the screen.
    const Picture b = LoadPng(folder / "bad.png");
    const Picture g = LoadPng(folder / "good.png");
    ASSERT_EQ(b.width, 540);
    // Equal buffer sizes let one index serve both pictures in the loop below. The width check
    // above rules out two empty pictures, which would be equal too.
    ASSERT_EQ(g.rgba.size(), b.rgba.size());
    int top = 0;
    int below = 0;
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            // Rows are stored top first with 4 bytes a pixel. At 960 rows the top band is 960 / 12
            // = 80 rows, so a difference at y = 79 counts as `top` and one at y = 80 as `below`.
            const size_t i = (static_cast<size_t>(y) * b.width + x) * 4;
            if (std::equal(&b.rgba[i], &b.rgba[i] + 4, &g.rgba[i])) continue;
            (y < b.height / 12 ? top : below) += 1;
        }
    }
    EXPECT_GT(top, 3000);  // a band a little taller than a line of small text and about half the width
    // Holds only while two runs of the same script draw identical frames; anything random or tied
    // to the real clock in this scene would fail here.
    EXPECT_EQ(below, 0);
}

// A save file that cannot be read, with no backup: the game starts afresh but keeps the damaged file aside
// under a name of its own, says so in one line on stderr and for a few seconds across the top of the
// screen, and its next save writes a new file beside the kept one.
TEST(RunedashTest, ADamagedSaveIsKeptAsideAndSaidOnceOnStderrAndOnScreen) {
    TempFolder folder;
    {
        std::ofstream script(folder / "play.touch");
        script << "0.2 down 1 270 165\n0.3 up 1\n";  // Play: the scene load saves
    }
    auto run = [&](const std::string& saves, int frames, const std::string& shot) {
        std::filesystem::create_directories(saves);
        return Runedash({"--headless", "--frames", std::to_string(frames), "--touch-script",
                         folder / "play.touch", "--save-dir", saves, "--screenshot", shot});
    };
    std::filesystem::create_directories(folder / "damaged");
    std::ofstream(folder / "damaged/sav.sav") << "not a save file";
    const RunResult damaged = run(folder / "damaged", 150, folder / "damaged.png");
    const RunResult good = run(folder / "good", 150, folder / "good.png");
    ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
    ASSERT_EQ(good.exitCode, 0) << good.err;
    std::string kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "damaged")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("sav.sav.damaged-", 0) == 0) kept = name;
    }
    ASSERT_FALSE(kept.empty()) << "the damaged file kept aside";
    EXPECT_EQ(ReadFile(folder / "damaged/" + kept), "not a save file");
    EXPECT_EQ(damaged.err, "runedash: " + folder / "damaged/sav.sav" +
                               " was damaged and no good copy of it could be read; it was kept as " +
                               folder / "damaged/" + kept + "\n");
    EXPECT_EQ(good.err, "");
    EXPECT_TRUE(game::SaveData::Decode([&] {
        const std::string bytes = ReadFile(folder / "damaged/sav.sav");
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }()))
        << "the next save wrote a new file";

    // The same frame but for the notice across the top of the screen; gone after a few seconds.
    const auto differing = [](const Picture& a, const Picture& b, int* top, int* below) {
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
                if (std::equal(&a.rgba[i], &a.rgba[i] + 4, &b.rgba[i])) continue;
                (y < a.height / 12 ? *top : *below) += 1;
            }
        }
    };
    const Picture d = LoadPng(folder / "damaged.png");
    const Picture g = LoadPng(folder / "good.png");
    ASSERT_EQ(d.width, 540);
    ASSERT_EQ(g.rgba.size(), d.rgba.size());
    int top = 0;
    int below = 0;
    differing(d, g, &top, &below);
    EXPECT_GT(top, 3000);
    EXPECT_EQ(below, 0);

    std::filesystem::remove_all(folder / "damaged");
    std::filesystem::remove_all(folder / "good");
    std::filesystem::create_directories(folder / "damaged");
    std::ofstream(folder / "damaged/sav.sav") << "not a save file";
    const RunResult later = run(folder / "damaged", 660, folder / "later.png");
    const RunResult plain = run(folder / "good", 660, folder / "plain.png");
    ASSERT_EQ(later.exitCode, 0) << later.err;
    top = below = 0;
    differing(LoadPng(folder / "later.png"), LoadPng(folder / "plain.png"), &top, &below);
    EXPECT_EQ(top + below, 0) << "the notice goes after a few seconds";
}

}  // namespace

// Every option the command line takes is in --help, under one of its groups, and the help names none that
// the command line refuses.
TEST(RunedashTest, TheHelpListsEveryOptionInItsGroup) {
    const std::string usage = Runedash({"--help"}).out;
    for (const char* group : {"Playing", "Headless and screenshots", "Scripts and replays", "Saves",
                              "Adverts", "Rooms", "Other"}) {
        EXPECT_NE(usage.find(std::string("\n") + group), std::string::npos) << group;
    }
    size_t listed = 0;
    for (size_t at = usage.find("\n  --"); at != std::string::npos; at = usage.find("\n  --", at + 1)) {
        const size_t end = usage.find_first_of(" \n", at + 3);
        const std::string option = usage.substr(at + 3, end - at - 3);
        ++listed;
        // A stray word after it makes every run stop at the command line, with or without a value taken.
        const RunResult r = Runedash({option, "1", "stray", "words"});
        EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << option << ": " << r.err;
    }
    EXPECT_GE(listed, 20u);
}
