// The replay format, its recorder and its player, on a bare Input: what goes in through the input tap
// comes out of the replay the same, frame by frame, and damaged replay text is refused line by line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/DataError.h"
#include "engine/core/Input.h"
#include "engine/platform/Replay.h"

namespace eng {
namespace {

// Returns "" when the text is accepted. A damaged text that parses after all then fails its row,
// since "" does not begin with the expected message.
std::string ParseError(const std::string& text) {
    try {
        Replay::Parse(text, "bug.replay");
    } catch (const DataError& e) {
        return e.what();
    }
    return "";
}

// The state a recording starts from, without frames, events or digests; tests add what they need.
// The file bytes include 0 and 255 to show that binary content survives the text format, and the
// second file shows that one without bytes does too.
Replay Header() {
    Replay r;
    r.seed = 77;
    r.options.push_back({"scene", "Tutorial", 0});
    r.files.push_back({"sav.sav", {0, 1, 2, 250, 255}});
    r.files.push_back({"empty", {}});
    r.screen = {1170.0f, 2532.0f};
    r.insets = {0.0f, 0.0f, 141.0f, 102.0f};
    return r;
}

// What the game reads from an Input in one frame.
struct Seen {
    std::vector<Touch> touches;
    Vec2 keys;
    bool back;
    Vec2 screen;
    // Stands for all the insets: only the top one is compared frame by frame.
    float top;
};

// Floats are compared exactly, with no tolerance, because a replay must hand the game the very
// same values. The sizes are checked first, so the loop can index both lists, and touches must
// agree in order as well.
bool operator==(const Seen& a, const Seen& b) {
    if (a.touches.size() != b.touches.size() || !(a.keys == b.keys) || a.back != b.back ||
        !(a.screen == b.screen) || a.top != b.top) {
        return false;
    }
    for (size_t i = 0; i < a.touches.size(); ++i) {
        const Touch& x = a.touches[i];
        const Touch& y = b.touches[i];
        if (x.id != y.id || !(x.position == y.position) || x.phase != y.phase) return false;
    }
    return true;
}

// To be called after Input::BeginFrame, which makes the frame's touches current. The touches are
// copied into the result, so a stored Seen does not change when the input moves on.
Seen Look(const Input& input) {
    return {input.touches(), input.keyDirection(), input.backPressed(), input.screenSize(),
            input.safeAreaInsets().top};
}

// A few frames of play as a platform delivers them: fingers, a tap within one frame, keys, a cancel, a
// resize and odd frame times.
void Play(Input& input, const std::function<void(float)>& frame) {
    // 4294967299, which would turn into 3 if a finger number were cut to 32 bits anywhere on its
    // way through the text.
    const long long finger = (1LL << 32) + 3;
    input.FingerDown(finger, {270.25f, 180.0f});
    frame(1.0f / 60.0f);
    // 200.1 has no exact float form, so its nearest float must survive being written as decimal
    // text.
    input.FingerMove(finger, {271.0f, 200.1f});
    input.FingerMove(finger, {271.0f, 200.1f});  // no change: not recorded
    // Held from frame 2 through frame 5 and released before frame 6, so the key direction has to
    // carry over frames that have no key event.
    input.KeyDown(Key::Up);
    frame(1.0f / 60.0f);
    frame(1.0f / 60.0f);
    // Both events fall before frame 4, so this touch appears in a single frame, already ended.
    input.FingerDown(7, {10.0f, 10.0f});
    input.FingerUp(7, {12.0f, 11.0f});
    input.KeyDown(Key::Back);
    frame(0.0171f);
    // The first finger is still down and gets cancelled; the resize and the new insets belong to
    // the same frame, number 5.
    input.CancelAll();
    input.SetScreenSize({1080.0f, 1920.0f});
    input.SetSafeAreaInsets({0.0f, 0.0f, 44.5f, 0.0f});
    frame(0.5f);
    input.KeyUp(Key::Up);
    // Five frames came before, so the session ends at frame 135, the number that the summary and
    // the checks expect.
    for (int i = 0; i < 130; ++i)
        frame(1.0f / 60.0f);
}

TEST(ReplayTest, WhatTheTapSeesPlaysBackTheSameFrameByFrame) {
    TextSink text;
    std::vector<Seen> recorded;
    {
        // Declared before the input, so it is destroyed after it: the tap set below keeps a
        // reference to the recorder.
        ReplayRecorder recorder(text, Header());
        Input input;
        input.SetScreenSize(Header().screen);
        input.SetSafeAreaInsets(Header().insets);
        // Set after the screen size and the insets, so these starting values come from the header
        // and are not recorded as events too.
        input.SetTap([&recorder](const InputEvent& e) { recorder.OnEvent(e); });
        Play(input, [&](float dt) {
            // The frame is recorded before the input begins it, so the events delivered since the
            // last frame stand ahead of it in the text. The playback loop below keeps the same
            // order: time, events, then the input's own BeginFrame.
            recorder.OnFrame(dt);
            input.BeginFrame();
            recorded.push_back(Look(input));
            // 135 frames with a digest every 60 give two, at frames 60 and 120.
            if (recorder.frames() % Replay::kDigestEvery == 0) {
                recorder.OnDigest({{"frame", std::to_string(recorder.frames())}, {"touches", "0"}});
            }
        });
        recorder.End("runedash: scene Tutorial, 135 frames");
    }

    const Replay replay = Replay::Parse(text.text(), "session.replay");
    EXPECT_EQ(replay.seed, 77u);
    ASSERT_EQ(replay.options.size(), 1u);
    EXPECT_EQ(replay.options[0].value, "Tutorial");
    ASSERT_EQ(replay.files.size(), 2u);
    EXPECT_EQ(replay.files[0].bytes, (std::vector<uint8_t>{0, 1, 2, 250, 255}));
    EXPECT_TRUE(replay.files[1].bytes.empty());
    EXPECT_EQ(replay.screen, (Vec2{1170.0f, 2532.0f}));
    EXPECT_EQ(replay.insets.top, 141.0f);
    EXPECT_EQ(replay.frameCount(), 135);
    ASSERT_EQ(replay.digests.size(), 2u);
    EXPECT_EQ(replay.digests[1].frame, 120);
    EXPECT_EQ(replay.summary, std::string("runedash: scene Tutorial, 135 frames"));
    // The frames of equal time between events are one line each.
    EXPECT_LT(replay.runs.size(), 10u);
    // Byte for byte, so Parse may drop or reorder nothing that the recorder wrote, and Write must
    // form numbers and runs as the recorder does.
    EXPECT_EQ(replay.Write(), text.text()) << "written back as read";

    // The last argument turns the state checks on; without it CheckState lets a differing state
    // pass.
    ReplayPlayer player(replay, "session.replay", true);
    Input input;
    input.SetScreenSize(replay.screen);
    input.SetSafeAreaInsets(replay.insets);
    std::vector<float> times;
    std::vector<Seen> played;
    while (!player.finished()) {
        // Read before player.BeginFrame, so that times[f] belongs to the same frame as played[f].
        // The player then feeds the recorded events into the input, and input.BeginFrame turns
        // them into touches.
        times.push_back(player.NextFrameTime());
        player.BeginFrame(input);
        input.BeginFrame();
        played.push_back(Look(input));
        // Called after each frame, though it compares only where a digest stands. The fields must
        // be built just as they were while recording, or it throws ReplayMismatch.
        player.CheckState({{"frame", std::to_string(player.framesPlayed())}, {"touches", "0"}});
    }
    // An assertion, because the loop below indexes both lists by the same number.
    ASSERT_EQ(played.size(), recorded.size());
    for (size_t f = 0; f < played.size(); ++f)
        EXPECT_TRUE(played[f] == recorded[f]) << "frame " << f + 1;
    // Index 3 is the fourth frame, since the list counts from 0 and frames from 1.
    EXPECT_EQ(times[3], 0.0171f);
    EXPECT_EQ(times[4], 0.5f);
    EXPECT_EQ(times[5], 1.0f / 60.0f);
    EXPECT_NO_THROW(player.CheckSummary("runedash: scene Tutorial, 135 frames"));
    EXPECT_THROW(player.CheckSummary("runedash: scene Homescreen, 135 frames"), ReplayMismatch);
}

TEST(ReplayTest, ACheckNamesTheFrameAndEveryFieldThatDiffers) {
    Replay r = Header();
    // One run of 120 equal frames, just enough to reach both digests.
    r.runs.push_back({1.0f / 60.0f, 120});
    const StateFields state = {{"scene", "GameScene"}, {"hearts", "3"}, {"score", "2"}};
    // The last number is the line of the digest in its file. Nothing is parsed here, so it is
    // given by hand, and the messages below repeat it.
    r.digests.push_back({60, Replay::Hash(state), state, 9});
    r.digests.push_back({120, Replay::Hash(state), state, 11});
    // Plays the given number of frames with a fresh player and checks the state once, at the end.
    // The replay is captured by reference, so the change to the hash further down reaches the
    // later call.
    auto mismatch = [&](const StateFields& now, long long frames, bool check = true) -> std::string {
        ReplayPlayer player(r, "bug.replay", check);
        Input input;
        for (long long i = 0; i < frames; ++i)
            player.BeginFrame(input);
        try {
            player.CheckState(now);
        } catch (const ReplayMismatch& e) {
            return e.what();
        }
        return "";
    };
    EXPECT_EQ(mismatch(state, 60), "");
    EXPECT_EQ(mismatch({{"scene", "GameScene"}, {"hearts", "2"}, {"score", "2"}}, 59), "")
        << "no digest there";
    EXPECT_EQ(mismatch({{"scene", "GameScene"}, {"hearts", "2"}, {"score", "2"}}, 60, false), "");
    // Differing fields are listed in one message, and scene, which agrees, is left out.
    EXPECT_EQ(
        mismatch({{"scene", "GameScene"}, {"hearts", "2"}, {"score", "4"}}, 120),
        "bug.replay: line 11: frame 120: hearts differs: recorded 3, replayed 2; score differs: recorded 2, "
        "replayed 4");
    EXPECT_EQ(mismatch({{"scene", "GameScene"}, {"hearts", "3"}}, 60),
              "bug.replay: line 9: frame 60: score was recorded but is not in the game's state");
    EXPECT_EQ(mismatch({{"scene", "GameScene"}, {"hearts", "3"}, {"score", "2"}, {"pools", "4"}}, 60),
              "bug.replay: line 9: frame 60: pools=4 was not recorded");
    // Flips one bit of the stored hash while the fields stay equal. With no field to name, the
    // message can only speak of the hash.
    r.digests[0].hash ^= 1;
    EXPECT_NE(mismatch(state, 60).find("frame 60: the state's hash differs"), std::string::npos);
}

TEST(ReplayTest, DamagedTextIsRefusedNamingTheFileAndTheLine) {
    const std::string head = "runedash-replay 1\nseed 5\nscreen 540 960\n";
    struct Case {
        std::string text;
        const char* message;
    };
    // Several rows sit just past a limit: 4294967296 is one more than a 32-bit seed can hold, 1e39
    // is beyond the largest float, and 99999999 + 2 frames exceed the limit of 100000000 by one.
    // The second "seed" is refused before its value is looked at, so "seed -1" gives the same
    // complaint as "seed 6".
    const Case cases[] = {
        {"", "bug.replay: line 1: not a replay"},
        {"# only a comment\n", "bug.replay: line 1: not a replay"},
        {"runedash-replay\n", "bug.replay: line 1: not a replay (expected \"runedash-replay VERSION\""},
        {"runedash-replay x\n", "bug.replay: line 1: version \"x\" is not a whole number"},
        {"runedash-replay 2\n", "bug.replay: line 1: format version 2 is newer than this game reads (1)"},
        {"runedash-replay 1\nscreen 540 960\n", "bug.replay: line 2: no seed line"},
        {"runedash-replay 1\nf 0.1\n", "bug.replay: line 2: no seed line before the frames"},
        {head + "seed 6\n", "bug.replay: line 4: a second \"seed\" line"},
        {head + "seed -1\n", "bug.replay: line 4: a second"},
        {"runedash-replay 1\nseed 4294967296\n", "bug.replay: line 2: \"4294967296\" is not a seed"},
        {head + "f 0.1\nseed 5\n", "bug.replay: line 5: \"seed\" must come before the first frame"},
        {head + "file ../sav.sav AAAA\n", "bug.replay: line 4: \"../sav.sav\" is not a plain file name"},
        {head + "file sav.sav AA=A\n", "bug.replay: line 4: the file's bytes are not base64"},
        {head + "file sav.sav AAA\n", "bug.replay: line 4: the file's bytes are not base64"},
        {head + "file a AAAA\nfile a AAAA\n", "bug.replay: line 5: a second file \"a\""},
        {head + "option scene\n", "bug.replay: line 4: expected option NAME VALUE"},
        {head + "f\n", "bug.replay: line 4: expected f SECONDS [COUNT]"},
        {head + "f -0.1\n", "bug.replay: line 4: \"-0.1\" is not a number from 0 to 3600"},
        {head + "f nan\n", "bug.replay: line 4: \"nan\" is not a number"},
        {head + "f 1e39\n", "bug.replay: line 4: \"1e39\" is not a number"},
        {head + "f 0.1 0\n", "bug.replay: line 4: \"0\" is not a number of frames from 1 to 100000000"},
        {head + "f 0.1 99999999\nf 0.1 2\n", "bug.replay: line 5: more than 100000000 frames"},
        {head + "d 1 10\n", "bug.replay: line 4: expected d FINGER X Y"},
        {head + "m -1 10 10\n", "bug.replay: line 4: \"-1\" is not a finger number"},
        {head + "u 99999999999999999999 1 1\n",
         "bug.replay: line 4: \"99999999999999999999\" is not a finger"},
        {head + "d 1 inf 10\n", "bug.replay: line 4: \"inf\" is not a number"},
        {head + "kd space\n", "bug.replay: line 4: unknown key \"space\" (left, right, up, down or back)"},
        {head + "c 1\n", "bug.replay: line 4: expected c"},
        {head + "s 0 960\n", "bug.replay: line 4: \"0\" is not a number from 1 to 100000"},
        {head + "i 0 0 -1 0\n", "bug.replay: line 4: \"-1\" is not a number from 0"},
        {head + "f 0.1\ndigest 2 00000000 a=1\n",
         "bug.replay: line 5: a digest of frame \"2\" after frame 1"},
        {head + "f 0.1\ndigest 1 0000000G a=1\n", "bug.replay: line 5: \"0000000G\" is not a hash"},
        {head + "f 0.1\ndigest 1 00000000 a\n", "bug.replay: line 5: \"a\" is not NAME=VALUE"},
        {head + "f 0.1\ndigest 1 00000000 =1\n", "bug.replay: line 5: \"=1\" is not NAME=VALUE"},
        {head + "f 0.1\ndigest 1 00000000\n", "bug.replay: line 5: expected digest FRAME HASH"},
        {head + "f 0.1\ndigest 1 00000000 a=1\ndigest 1 00000000 a=1\n",
         "bug.replay: line 6: a second digest"},
        {head + "f 0.1\nend 2 runedash: x\n",
         "bug.replay: line 5: the end names \"2\" frames; the file holds 1"},
        {head + "f 0.1\nend 1\n", "bug.replay: line 5: expected end FRAMES SUMMARY"},
        {head + "f 0.1\nend 1 x\nf 0.1\n", "bug.replay: line 6: nothing may follow the end line"},
        {head + "tap 1 2\n", "bug.replay: line 4: unknown line \"tap\""},
    };
    for (const Case& c : cases) {
        const std::string error = ParseError(c.text);
        // Compares the beginning only: searching backwards from position 0 can match nowhere else.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << "\n  gave: " << error;
    }
    // A file cut short plays what it has; comments, blank lines and Windows line ends are fine.
    const Replay cut = Replay::Parse(head + "\r\n# note\r\nf 0.1 3\r\nd 1 2 3\r\n", "bug.replay");
    EXPECT_EQ(cut.frameCount(), 3);
    // The summary comes from the end line, which a file cut short lacks.
    EXPECT_FALSE(cut.summary);
    ASSERT_EQ(cut.events.size(), 1u);
    // The finger went down after the third frame, so it belongs to frame 4, which the file never
    // reached.
    EXPECT_EQ(cut.events[0].frame, 4);
    // Written again, it keeps every frame and the event after them.
    const Replay again = Replay::Parse(cut.Write(), "again.replay");
    EXPECT_EQ(again.frameCount(), 3);
    EXPECT_EQ(again.events.size(), 1u);
}

TEST(ReplayTest, NumbersAreWrittenShortAndReadBackExactly) {
    for (const float v : {0.0f, 1.0f / 60.0f, 0.1f, 270.25f, 1170.0f, -3.5f, 1e-7f, 123456.7f, 3e9f}) {
        // The text must be short and still name exactly one float; nine significant digits are
        // enough for that.
        const std::string s = ShortFloat(v);
        EXPECT_EQ(std::strtof(s.c_str(), nullptr), v) << s;
        EXPECT_LE(s.size(), 14u) << s;
    }
    EXPECT_EQ(ShortFloat(540.0f), "540");
    // The sign of zero is dropped. The value read back still compares equal, since -0 == 0.
    EXPECT_EQ(ShortFloat(-0.0f), "0");
    EXPECT_EQ(ShortFloat(1.0f / 60.0f), "0.016666668");
}

}  // namespace
}  // namespace eng
