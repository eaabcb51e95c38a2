#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Input.h"
#include "engine/platform/TextSink.h"

namespace eng {

// The state a replay checks, as named values without spaces ("hearts" -> "3"), in a fixed order. The
// engine knows nothing of what they mean: the app that records and replays chooses them.
using StateFields = std::vector<std::pair<std::string, std::string>>;

// A replay that no longer plays as it was recorded: the message names the file, the line of the recorded
// state, the frame and what differs.
struct ReplayMismatch : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A recorded play session: what the game needs to play it again exactly. The seed of the random source,
// the files of the persistent data folder at the start (the save file), a few settings of the run, the
// screen at the start, the time of every frame and every input event in the order the platform delivered
// it, the state every kDigestEvery frames, and the final summary line.
//
// Text format (one item per line; lines starting with '#' and blank lines are ignored):
//
//   runedash-replay 1                     the format and its version (the first line)
//   seed 3141592653                       the random seed of the session
//   option scene Tutorial                 a setting of the run (the app says which it takes)
//   file sav.sav AAEAAAD/////AQAA...      a file of the persistent folder at the start, base64
//   screen 540 960                        the screen in pixels at the start
//   insets 0 0 44 34                      the safe area at the start: left right top bottom
//   f 0.016666668 120                     120 frames of that many seconds (the count may be left out: 1)
//   d 4294967296 270 180                  finger down at (270, 180): screen pixels, bottom-left origin
//   m 4294967296 270 300                  finger moves
//   u 4294967296 270 300                  finger lifts
//   c                                     every finger cancelled and every key let go (focus lost, hidden)
//   kd back / ku up                       key down / up: left, right, up, down, back
//   s 1080 1920 / i 0 0 44 34             the screen size / safe area changed
//   digest 60 1a2b3c4d scene=Home hearts=3 ...
//                                         the state after frame 60: its hash, then the fields
//   end 600 runedash: scene ...           the number of frames and the final summary line
//
// Events come before the frame they reach (they are read at the start of the next frame line). Numbers are
// written with as few digits as give back the same float. A file cut short (the game stopped before it
// could write the end) still plays, without the final line to compare.
struct Replay {
    static constexpr int kVersion = 1;
    static constexpr int kDigestEvery = 60;
    // Replay files larger than this are refused (an hour of busy play is about 6 MB).
    static constexpr size_t kMaxFileBytes = size_t{64} << 20;
    // Frames a replay may hold.
    static constexpr long long kMaxFrames = 100000000;

    struct File {
        std::string name;  // a plain file name (Storage::IsPlainName)
        std::vector<uint8_t> bytes;
    };
    struct Option {
        std::string name;
        std::string value;
        int line = 0;
    };
    // `count` frames of `time` seconds each.
    struct Run {
        float time = 0.0f;
        long long count = 0;
    };
    // An event delivered before frame `frame` (counted from 1) runs.
    struct Event {
        long long frame = 1;
        InputEvent event;
    };
    struct Digest {
        long long frame = 0;  // after this frame ran
        uint32_t hash = 0;
        StateFields fields;
        int line = 0;
    };

    uint32_t seed = 0;
    std::vector<Option> options;
    std::vector<File> files;
    Vec2 screen{540.0f, 960.0f};
    Input::Insets insets;
    std::vector<Run> runs;
    std::vector<Event> events;
    std::vector<Digest> digests;
    std::optional<std::string> summary;  // absent when the file was cut short

    [[nodiscard]] long long frameCount() const;

    // Reads replay text; `file` names it in messages. Throws DataError "FILE: line N: what" for a line that
    // is not part of the format or a file that does not make sense (no seed, a digest out of order).
    static Replay Parse(std::string_view text, const std::string& file);
    // Reads and parses a replay file. Throws DataError naming the file when it is absent, not a regular
    // file, larger than kMaxFileBytes or unreadable.
    static Replay Load(const std::string& path);
    // The whole replay as text (what a recorder writes).
    [[nodiscard]] std::string Write() const;

    // The hash a digest line stores for `fields` (FNV-1a over "name=value;" of each).
    [[nodiscard]] static uint32_t Hash(const StateFields& fields);
};

// Writes a session as it is played, to `out`, in the replay format: the header at once, then the events as
// the input tap delivers them and the frames as they run (runs of equal frames without events in between
// are one line), a digest when asked, and the end. The stream is flushed with every digest, so a session
// that stops without its end still leaves most of itself behind.
class ReplayRecorder {
  public:
    // Writes the header of `header` (seed, options, files, screen, insets; the rest is ignored).
    ReplayRecorder(TextSink& out, const Replay& header);
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // An input event, before the frame it reaches.
    void OnEvent(const InputEvent& event);
    // A frame of `frameTime` seconds is about to run.
    void OnFrame(float frameTime);
    // `count` frames of `frameTime` seconds each, with no events between them.
    void OnFrames(float frameTime, long long count);
    // The state after the frames so far.
    void OnDigest(const StateFields& fields);
    // The last line; nothing is written after it.
    void End(const std::string& summary);
    // Writes the frames not written yet and flushes the stream (a session cut short without its end).
    void Flush();

    [[nodiscard]] long long frames() const { return frames_; }
    [[nodiscard]] bool ended() const { return ended_; }

  private:
    void FlushRun();

    TextSink& out_;
    Replay::Run run_;  // frames not written yet
    long long frames_ = 0;
    bool ended_ = false;
};

// Plays a replay: the time of each frame and the events before it, and, when checking, the recorded
// state against the state of the game as it plays.
class ReplayPlayer {
  public:
    // `file` names the replay in messages.
    ReplayPlayer(Replay replay, std::string file, bool check);

    [[nodiscard]] const Replay& replay() const { return replay_; }
    [[nodiscard]] bool finished() const { return played_ >= total_; }
    [[nodiscard]] long long framesPlayed() const { return played_; }
    [[nodiscard]] bool checking() const { return check_; }
    // The time of the next frame (0 once finished).
    [[nodiscard]] float NextFrameTime() const;
    // Delivers the events that come before the next frame to `input` and counts that frame as played; call
    // once per frame, just before it runs. Does nothing once finished.
    void BeginFrame(Input& input);
    // The state after the frames played so far: when checking and the replay holds a digest of this frame,
    // throws ReplayMismatch naming what differs.
    void CheckState(const StateFields& fields) const;
    // When checking and the replay has a summary line: throws ReplayMismatch when `summary` is not the same.
    void CheckSummary(const std::string& summary) const;

  private:
    Replay replay_;
    std::string file_;
    bool check_;
    long long total_;
    long long played_ = 0;
    size_t run_ = 0;
    long long inRun_ = 0;  // frames played of replay_.runs[run_]
    size_t event_ = 0;
    mutable size_t digest_ = 0;
};

// Writes `v` with as few significant digits as read back as the same float.
std::string ShortFloat(float v);

}  // namespace eng
