#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/platform/Replay.h"

namespace eng {

class Audio;
class Platform;
class Renderer;
class ReplayPlayer;
class ReplayRecorder;
class TouchScript;
class World;

// The frame step every main loop shares (desktop window, headless run, browser): events into Input, the
// scripted touches due, the world's frame, drawing and presenting, with the pause rules of the platform.
//
// Pause: while the window has lost focus or is minimised, or the page is hidden (SetHidden), game time
// stands still: no world frame runs, audio is paused, events are still read (so the resume is seen) and the
// last picture is redrawn while it can be seen. Resuming continues where the game stopped, and the first
// frame after it does not count the time spent paused.
//
// Recording and replaying: with a recorder, every input event that reaches the world's Input and the time
// of every frame that runs go to it, and the state every Replay::kDigestEvery frames. With a player, the
// frames take their time and their input from the replay instead: the platform's own touches and keys go
// nowhere (closing the window and the pause still work), and the state is checked against the replay's.
class GameLoop {
  public:
    struct Parts {
        Platform* platform = nullptr;  // required
        World* world = nullptr;        // required
        Audio* audio = nullptr;        // paused with the game when present
        Renderer* renderer = nullptr;  // draws the frames (see SetDrawEvery) when present
        TouchScript* touchScript = nullptr;
        ReplayRecorder* recorder = nullptr;
        ReplayPlayer* player = nullptr;
    };
    // The state a recorder stores and a player checks (see Replay); the app that knows the game gives it.
    using StateDigest = std::function<StateFields()>;
    // Called after a frame is drawn and before it is presented, with the number of frames run so far (the
    // place to read the picture back, e.g. for screenshots).
    using DrawnHook = std::function<void(long long frame)>;

    explicit GameLoop(Parts parts);
    ~GameLoop();
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    void SetDrawnHook(DrawnHook hook) { drawn_ = std::move(hook); }
    void SetStateDigest(StateDigest digest) { digest_ = std::move(digest); }
    // Lets go of the recorder: nothing more is written to it.
    void StopRecording();
    // Which frames are drawn and presented: every `n`th one (frame numbers counted from 1, as the drawn
    // hook sees them), none when 0. Every frame by default, as a window needs; a headless run draws only the
    // frames it captures, which is most of what a headless frame would cost. The simulation is the same
    // either way: nothing in a world frame depends on drawing.
    void SetDrawEvery(int n) { drawEvery_ = n; }
    [[nodiscard]] long long framesDrawn() const { return framesDrawn_; }

    // One frame of `frameTime` seconds of game time (see the class comment for pauses; a replay's frames
    // take their own time). Returns whether a world frame ran. DataError from a scene load the game asked
    // for passes through, and so does ReplayMismatch when a checked replay plays differently.
    bool Frame(float frameTime);
    // One frame timed by the clock: `fixedFrameTime` when given, else the real time since the previous Tick,
    // not counting time paused or spent loading a scene. A window's loop never runs faster than the
    // display's refresh rate, whether or not presenting waits for it, and idles while paused; headless runs
    // do not wait, and in the browser, whose animation frames pace the loop, it never waits.
    bool Tick(std::optional<float> fixedFrameTime = std::nullopt);

    // The page is hidden (browser tab switched, phone screen off), or shown again. Hiding cancels the
    // touches that are down, as losing focus does; showing restarts Tick's clock, so the next frame counts
    // from here even when no Tick ran while hidden.
    void SetHidden(bool hidden);
    [[nodiscard]] bool paused() const { return paused_; }
    [[nodiscard]] long long framesRun() const { return framesRun_; }
    // Scene names in the order they were loaded while the loop ran (a reload counts again), starting with the
    // one current at construction.
    [[nodiscard]] const std::vector<std::string>& scenes() const { return scenes_; }

    // Draws the current state without running a frame.
    void Draw();

  private:
    void UpdatePause();

    // Where the platform's events go: the world's input, or nowhere while a replay plays.
    Input& PlatformInput();

    Parts parts_;
    DrawnHook drawn_;
    StateDigest digest_;
    Input ignored_;  // takes the platform's touches and keys while a replay plays
    bool hidden_ = false;
    bool paused_ = false;
    int drawEvery_ = 1;
    long long framesRun_ = 0;
    long long framesDrawn_ = 0;
    std::vector<std::string> scenes_;
    int scenesLoaded_ = 0;
    uint64_t lastTick_ = 0;  // performance counter at the previous Tick; 0 before the first
};

}  // namespace eng
