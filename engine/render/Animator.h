#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/JsonFwd.h"

namespace eng {

class LoadContext;
class Registry;
class SpriteLibrary;
class SpriteRenderer;
class UiImage;

// A small data-driven state machine that plays sprite clips on the SpriteRenderer of its object, or on its
// UiImage for HUD widgets (hearts, transitions); if the object has neither, on the first one among its
// children. Tint and mirroring apply to sprite renderers; a UiImage shows the frames only, so that the
// colour the interface gives it stays its own.
//
//   {"type": "Animator",
//    "sheet": "norbert",
//    "clips": {
//      "idle_up":    {"frames": ["up_0"]},
//      "idle_right": {"frames": ["right_0"]},
//      "idle_down":  {"frames": ["down_0"]},
//      "walk_up":    {"frames": ["up_1", "up_0", "up_2", "up_0"], "fps": 8},
//      "walk_right": {"frames": ["right_1", "right_0"], "fps": 8},
//      "walk_down":  {"frames": ["down_1", "down_0", "down_2", "down_0"], "fps": 8},
//      "poof":       {"frames": ["poof_0", "poof_1", "poof_2"], "fps": 12, "loop": false}},
//    "parameters": {"angle": 180, "vert": 0, "dead": false},
//    "start": "Idle",
//    "states": {
//      "Idle": {"clip": "idle", "directional": true,
//               "transitions": [{"to": "Walk", "when": ["vert > 0.1"]}]},
//      "Walk": {"clip": "walk", "directional": true,
//               "transitions": [{"to": "Idle", "when": ["vert <= 0.1"]}]},
//      "GetDamaged": {"tint": "#ff4040", "blink": 0.08, "transitions": [{"to": "Idle", "after": 0.48}]},
//      "Gone": {"clip": "poof", "transitions": [{"to": "Idle", "atEnd": true, "when": ["!dead"]}]}},
//    "anyState": [{"to": "Gone", "when": ["dead"]}]}
//
// "clips": name -> {"frames": sprite names, "fps" (> 0, default 8), "loop" (default true)}. A frame name
//   without '/' is taken from "sheet" ("up_0" is "norbert/up_0").
// "parameters": optional defaults, a number for a float parameter, true/false for a bool one. Parameters that
//   conditions use are declared by that use (a comparison makes a float, a bare name a bool), with default 0
//   / false. Setting a parameter that is neither declared nor used does nothing (it reads as 0 / false).
// "states": name -> {"clip", "directional" (the clip name gets a suffix "_up", "_right", "_down" or "_left"
//   chosen from the direction parameter; without a "_left" clip "_right" is drawn mirrored), "tint" (colour
//   multiplied into the sprite while in the state), "blink" (seconds: the tint is on and off by turns, on
//   first), "speed" (playback rate, default 1), "transitions"}. A state without "clip" keeps showing the clip
//   of the state it was entered from, still following the direction: that makes a flash ("GetDamaged") an
//   overlay on whatever the actor was doing.
// A transition is {"to": state, "when": [conditions, all must hold], "after": seconds in the state,
//   "atEnd": true once the state's own clip has played through once}. Conditions are "name", "!name",
//   "name == true" / "name != false" (and the reverse) for bools and "name OP number" with OP one of
//   > >= < <= == != for floats; "when" may also be one condition string.
// "anyState": transitions tried from every state (never to the state it is in) before the state's own.
// "start": the state entered on first activation and after each deactivation (required when there are
//   states; it must have its own clip). "directionParameter": the float holding the heading in degrees,
//   0 = up, clockwise (default "angle"), taken modulo 360: up in [315, 45), right in [45, 135), down in
//   [135, 225), left in [225, 315). "directionHysteresis" (degrees, 0 to 40, default 5): once a direction
//   shows, it changes only when the heading is this far past the boundary, so that a heading held near a
//   diagonal (a finger resting on the joystick at 45 degrees) does not flicker between two directions. The
//   first choice after each activation uses the plain boundaries.
//
// Each frame the state's time advances, then the transitions are tried in order and the first that holds
// is taken (several in one frame when the new state's own transitions hold at once, up to
// kMaxTransitionsPerUpdate; a state's transition to itself restarts it once), then the sprite of the current
// frame is set. Every reference between the parts (states, clips, parameter kinds, sprite frames when a
// sprite library is loaded) is checked at load.
// Deactivation resets the parameters to their defaults and the machine to "start", and takes the tint off
// the sprite; values set while the object is inactive are kept for its next activation.
// Per-frame work allocates nothing.
class Animator final : public Component {
  public:
    static constexpr int kMaxTransitionsPerUpdate = 8;
    enum Direction { kUp = 0, kRight = 1, kDown = 2, kLeft = 3 };

    struct Clip {
        std::string name;
        std::vector<std::string> frames;  // full "file/frame" names after loading
        float fps = 8.0f;
        bool loop = true;
        std::string path;  // JSON path, for messages
    };
    struct Condition {
        enum class Op { IsTrue, IsFalse, Greater, GreaterEqual, Less, LessEqual, Equal, NotEqual };
        std::string parameter;
        Op op = Op::IsTrue;
        float value = 0.0f;
        int index = -1;  // into the parameters, after loading
    };
    struct Transition {
        std::string to;
        std::vector<Condition> when;
        float after = -1.0f;  // < 0: no time condition
        bool atEnd = false;
        int target = -1;
        std::string path;
    };
    struct State {
        std::string name;
        std::string clip;  // empty: keeps the clip of the previous state
        bool directional = false;
        bool hasTint = false;
        Color tint;
        float blink = 0.0f;
        float speed = 1.0f;
        std::vector<Transition> transitions;
        int clips[4] = {-1, -1, -1, -1};  // up, right, down, left (non-directional: all the same clip)
        bool mirrorLeft = false;
        std::string path;
    };
    struct Parameter {
        std::string name;
        bool isBool = false;
        float defaultValue = 0.0f;  // bools as 0 / 1
    };
    // Everything the data describes, checked and cross-linked; public so that tools and tests can read it.
    // It never changes once built: the copies of one template share one graph, and each copy keeps only its
    // own state (parameter values, current state, times).
    struct Graph {
        std::string sheet;
        std::vector<Clip> clips;
        std::vector<Parameter> parameters;
        std::vector<State> states;
        std::vector<Transition> anyState;
        std::string start;
        std::string directionParameter = "angle";
        int startState = -1;
        int directionIndex = -1;  // the direction parameter, when some state is directional
        float directionHysteresis = 5.0f;
    };
    // The JSON of each part as read, with its file and path (defined with the loader).
    struct Sources;

    Animator();
    ~Animator() override;

    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);
    [[nodiscard]] float GetFloat(std::string_view name) const;
    [[nodiscard]] bool GetBool(std::string_view name) const;
    // Switches to the state at once and restarts it (also when it is the current one) and shows its first
    // frame; false (and no change) when there is no such state.
    bool Play(std::string_view state);

    [[nodiscard]] bool HasState(std::string_view state) const { return FindState(state) >= 0; }
    // The current state's name; empty when the machine has no states.
    [[nodiscard]] const std::string& currentState() const;
    [[nodiscard]] float stateTime() const { return stateTime_; }
    // The sprite frame name shown now; empty when none.
    [[nodiscard]] const std::string& currentFrame() const;
    // The direction shown (kUp when no state is directional).
    [[nodiscard]] Direction direction() const { return static_cast<Direction>(DirectionIndex()); }
    // The tint the current state puts on the sprite at this moment (white when none).
    [[nodiscard]] Color currentTint() const;

    // While set, a blinking state's tint shows steady for the whole state instead of going on and off: for
    // players who ask for no flashing. It holds for every animator in the process; off by default.
    static void SetSteadyTints(bool steady) { steadyTints_ = steady; }
    [[nodiscard]] static bool steadyTints() { return steadyTints_; }

    // Advances by `dt` seconds: state time, transitions, sprite. Runs every frame; public for tests.
    void Update(float dt);

    // Builds the machine from JSON given in code (tests, tools): an object with the keys above; `file` names
    // it in messages. Throws DataError as scene loading does. The animator must be on a scene object.
    void Configure(const Json& data, const std::string& file);

    [[nodiscard]] const Graph& graph() const { return *graph_; }
    // How many graphs have been built from data in this process (each template's Animator is built once,
    // however many copies are made): for tests.
    [[nodiscard]] static long GraphsBuilt();

    // The direction for a heading in degrees (any value; NaN counts as up).
    [[nodiscard]] static Direction DirectionOf(float degrees);
    // The same while `current` shows: it stays until the heading is more than 45 + hysteresis degrees from
    // its centre.
    [[nodiscard]] static Direction DirectionOf(float degrees, Direction current, float hysteresis);

  protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

  private:
    friend void RegisterAnimationComponents(Registry& registry);
    friend class AnimatorSetting;

    // The top-level keys of the data, each read as one setting and kept until the whole object is built.
    static constexpr const char* kParts[] = {
        "sheet",    "clips", "parameters",         "states",
        "anyState", "start", "directionParameter", "directionHysteresis"};
    static constexpr int kPartCount = static_cast<int>(sizeof(kParts) / sizeof(kParts[0]));
    // Keeps one part's JSON and asks `ctx` to rebuild the machine once the object tree is built.
    void ReadPart(int part, const Json& j, LoadContext& ctx, const std::string& path);
    void ClearPart(int part);

    [[nodiscard]] int FindState(std::string_view name) const;
    static inline bool steadyTints_ = false;
    [[nodiscard]] int FindParameter(std::string_view name) const;
    [[nodiscard]] bool Holds(const Transition& t) const;
    [[nodiscard]] int FrameIndex(const Clip& clip) const;
    [[nodiscard]] bool ClipEnded() const;
    [[nodiscard]] int ShownClip() const;
    void Enter(int state);
    void Reset();
    void Link();
    void ApplyFrame();
    [[nodiscard]] int DirectionIndex() const;
    void UpdateDirection();
    // Finds what shows the frames (see the class comment); false when there is nothing yet.
    bool BindTarget();

    std::shared_ptr<const Graph> graph_;  // never null
    std::vector<float> values_;           // the parameters' values, as graph_->parameters; bools as 0 / 1
    std::unique_ptr<Sources> sources_;    // the JSON of each part, kept to rebuild after overrides
    bool linkPending_ = false;
    int current_ = -1;
    float stateTime_ = 0.0f;
    int clipOwner_ = -1;     // the state whose clips are shown (a clip-less state keeps the previous one's)
    float clipTime_ = 0.0f;  // seconds of clip playback, scaled by the state's speed
    int direction_ = -1;     // the direction shown; -1 until the heading is first read
    int shownClip_ = -1;
    int shownFrame_ = -1;
    Ref<SpriteRenderer> target_;
    Ref<UiImage> uiTarget_;
};

}  // namespace eng
