// Recording and replaying whole play sessions through the game's executable, as a player sending a bug
// report and a developer playing it again would run them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/Replay.h"
#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"

namespace {

std::string Fixture(const std::string& name) {
    return std::string(RUNEDASH_TEST_DIR) + "/app/fixtures/replays/" + name;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The last line of standard output.
std::string LastLine(const std::string& out) {
    std::string s = out;
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s.substr(s.rfind('\n') == std::string::npos ? 0 : s.rfind('\n') + 1);
}

// The scenes a recorded session went through, one entry per change, from its digests; a game scene's
// entry says when its run was over ("GameScene over") or waited on the revival window with no heart left
// ("GameScene revival").
std::vector<std::string> Scenes(const eng::Replay& replay) {
    std::vector<std::string> scenes;
    for (const eng::Replay::Digest& d : replay.digests) {
        std::map<std::string, std::string> f(d.fields.begin(), d.fields.end());
        std::string scene = f["scene"];
        if (f["over"] == "1") {
            scene += " over";
        } else if (f["hearts"] == "0" && f["paused"] == "1") {
            scene += " revival";
        }
        if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
    }
    return scenes;
}

// The session of Session.touch from a save with the tutorial done (see the script), recorded headless.
RunResult RecordSession(const TempFolder& folder, const std::string& seed, const std::string& file) {
    std::filesystem::create_directories(folder / "save");
    std::filesystem::copy_file(Fixture("tutorial-done.sav"), folder / "save/sav.sav",
                               std::filesystem::copy_options::overwrite_existing);
    return Runedash({"--headless", "--seed", seed, "--save-dir", folder / "save", "--frames", "5400",
                     "--ad-mode", "rewardedVideo=finish", "--touch-script", Fixture("Session.touch"),
                     "--record", file});
}

TEST(ReplayAppTest, ARecordedSessionReplaysToTheSameStatesAndFinalLine) {
    TempFolder folder;
    const RunResult recorded = RecordSession(folder, "4", folder / "session.replay");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    EXPECT_EQ(recorded.err, "");
    const eng::Replay replay = eng::Replay::Load(folder / "session.replay");
    EXPECT_EQ(replay.seed, 4u);
    EXPECT_EQ(replay.frameCount(), 5400);
    ASSERT_EQ(replay.files.size(), 1u) << "the save, no backup yet";
    EXPECT_EQ(replay.files[0].name, "sav.sav");
    EXPECT_EQ(replay.digests.size(), 90u);
    EXPECT_EQ(replay.summary, LastLine(recorded.out));
    // Home, the tutorial and back, a run with a revival to its game over, home and the closet, the next run.
    EXPECT_EQ(Scenes(replay), (std::vector<std::string>{"Homescreen", "Tutorial", "Homescreen", "GameScene",
                                                        "GameScene revival", "GameScene", "GameScene over",
                                                        "Homescreen", "GameScene"}));

    const RunResult replayed =
        Runedash({"--headless", "--replay", folder / "session.replay", "--replay-check"});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.err, "");
    EXPECT_EQ(LastLine(replayed.out), LastLine(recorded.out));
}

// A session the bot played replays without the bot: its touches are recorded like a player's, and the
// final line recorded and checked is the game's part of what the bot session printed, without the bot's
// counters, which a replay has none of.
TEST(ReplayAppTest, ABotSessionReplaysWithoutTheBotToTheGamesPartOfItsFinalLine) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "save");
    const RunResult recorded = Runedash({"--headless", "--bot", "--seed", "2", "--save-dir", folder / "save",
                                         "--frames", "1500", "--record", folder / "bot.replay"});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::string botLine = LastLine(recorded.out);
    const size_t counters = botLine.find(", runs 0, rooms cleared 0, ");
    ASSERT_NE(counters, std::string::npos) << botLine;
    const eng::Replay replay = eng::Replay::Load(folder / "bot.replay");
    EXPECT_EQ(replay.summary, botLine.substr(0, counters));
    // The bot left the home screen for the tutorial.
    EXPECT_EQ(Scenes(replay), (std::vector<std::string>{"Homescreen", "Tutorial"}));

    const RunResult replayed = Runedash({"--headless", "--replay", folder / "bot.replay", "--replay-check"});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.err, "");
    EXPECT_EQ(LastLine(replayed.out), replay.summary.value_or(""));
}

TEST(ReplayAppTest, AReplayThatPlaysDifferentlyStopsAtTheFirstDifferenceAndNamesIt) {
    TempFolder folder;
    ASSERT_EQ(RecordSession(folder, "3", folder / "session.replay").exitCode, 0);
    const eng::Replay replay = eng::Replay::Load(folder / "session.replay");

    // A recorded state changed by hand: the check names its line, the frame and the field.
    eng::Replay edited = replay;
    eng::Replay::Digest& d = edited.digests[9];
    for (auto& [name, value] : d.fields) {
        if (name == "scene") value = "Nowhere";
    }
    d.hash = eng::Replay::Hash(d.fields);
    WriteText(folder / "edited.replay", edited.Write());
    const eng::Replay reread = eng::Replay::Load(folder / "edited.replay");
    RunResult r = Runedash({"--headless", "--replay", folder / "edited.replay", "--replay-check"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "runedash: " + folder / "edited.replay" + ": line " +
                         std::to_string(reread.digests[9].line) +
                         ": frame 600: scene differs: recorded Nowhere, replayed " +
                         replay.digests[9].fields[1].second + "\n");
    // Without the check the replay plays to its end all the same.
    r = Runedash({"--headless", "--replay", folder / "edited.replay"});
    EXPECT_EQ(r.exitCode, 0) << r.err;

    // The first touch on the home screen (the Tutorial button) lands elsewhere: the session goes another
    // way, and the first digest after it says so.
    eng::Replay moved = replay;
    for (eng::Replay::Event& e : moved.events) {
        if (e.event.type == eng::InputEvent::Type::FingerDown ||
            e.event.type == eng::InputEvent::Type::FingerUp) {
            e.event.position.y += 300.0f;
            if (e.event.type == eng::InputEvent::Type::FingerUp) break;
        }
    }
    WriteText(folder / "moved.replay", moved.Write());
    r = Runedash({"--headless", "--replay", folder / "moved.replay", "--replay-check"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(": frame 60: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("objects differs: recorded "), std::string::npos) << r.err;

    // Only the final line differs: said at the end.
    eng::Replay ending = replay;
    ending.summary = "runedash: scene Elsewhere";
    WriteText(folder / "ending.replay", ending.Write());
    r = Runedash({"--headless", "--replay", folder / "ending.replay", "--replay-check"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "runedash: " + folder / "ending.replay" +
                         ": the final line differs: recorded \"runedash: scene Elsewhere\", "
                         "replayed \"" +
                         *replay.summary + "\"\n");
}

TEST(ReplayAppTest, ABadReplayOrCommandLineSaysSoInOneLine) {
    TempFolder folder;
    struct Case {
        std::string text;
        std::string message;  // after "runedash: FILE: "
    };
    const std::string head = "runedash-replay 1\nseed 1\nscreen 540 960\n";
    const Case cases[] = {
        {"hello\n", "line 1: not a replay (expected \"runedash-replay VERSION\" first)"},
        {head + "f 0.016 2\nd 4 1 1\nf x\n", "line 6: \"x\" is not a number from 0 to 3600"},
        {"runedash-replay 1\nseed 1\noption frames 10\n",
         "line 3: unknown option \"frames\" (scene, ad-mode or show-ad)"},
        {"runedash-replay 1\nseed 1\noption scene ../../x\n",
         "line 3: --scene: \"../../x\" is not a scene name (letters, digits, '_' and '-')"},
        {"runedash-replay 1\nseed 1\noption scene Nowhere\nf 0.1\n", ""},
    };
    for (const Case& c : cases) {
        WriteText(folder / "bad.replay", c.text);
        const RunResult r = Runedash({"--headless", "--replay", folder / "bad.replay"});
        EXPECT_EQ(r.exitCode, 1) << c.text;
        if (!c.message.empty()) {
            EXPECT_EQ(r.err, "runedash: " + folder / "bad.replay" + ": " + c.message + "\n");
        }
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    const RunResult missing = Runedash({"--headless", "--replay", folder / "none.replay"});
    EXPECT_EQ(missing.err, "runedash: " + folder / "none.replay" + ": no such file\n");
    const RunResult dir = Runedash({"--headless", "--replay", folder.path()});
    EXPECT_EQ(dir.err, "runedash: " + folder.path() + ": not a regular file\n");

    for (const std::vector<std::string>& args : {std::vector<std::string>{"--replay", "a", "--seed", "1"},
                                                 {"--replay", "a", "--touch-script", "t"},
                                                 {"--replay", "a", "--record", "b"},
                                                 {"--replay-check"},
                                                 {"--record", "a", "--room", "r.tmj"},
                                                 {"--record", ""}}) {
        const RunResult r = Runedash(args);
        EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args[1];
        EXPECT_EQ(r.err.rfind("runedash: ", 0), 0u) << r.err;
    }
    const RunResult unwritable = Runedash({"--headless", "--record", folder / "no/such/folder/x.replay"});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_EQ(unwritable.err.rfind("runedash: --record: cannot write ", 0), 0u) << unwritable.err;
}

// The recorded sessions kept in the repository still play as they were recorded. When the game's content
// or rules change on purpose, scripts/record-replays.sh records them again.
TEST(ReplayAppTest, TheKeptRecordingsStillPlayAsRecorded) {
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Fixture(""))) {
        if (entry.path().extension() != ".replay") continue;
        ++kept;
        SCOPED_TRACE(entry.path().filename().string());
        const RunResult r = Runedash({"--headless", "--replay", entry.path().string(), "--replay-check"});
        EXPECT_EQ(r.exitCode, 0) << r.err
                                 << "(if the game changed on purpose, run scripts/record-replays.sh)";
        EXPECT_EQ(LastLine(r.out), eng::Replay::Load(entry.path().string()).summary.value_or(""));
    }
    EXPECT_GE(kept, 1);
}

}  // namespace
