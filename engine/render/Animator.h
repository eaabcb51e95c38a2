#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {

class Registry;
class SpriteRenderer;

// A small data-driven state machine that plays sprite clips on the SpriteRenderer of its object (or, if the
// object has none, the first one among its children).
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
//    "parameters": {"angle": 180, "vert": 0, "attack": false},
//    "start": "Idle",
//    "states": {
//      "Idle": {"clip": "idle", "directional": true, "transitions": [{"to": "Walk", "when": ["vert > 0.1"]}]},
//      "Walk": {"clip": "walk", "directional": true, "transitions": [{"to": "Idle", "when": ["vert <= 0.1"]}]},
//      "GetDamaged": {"clip": "idle", "directional": true, "tint": "#ff4040", "blink": 0.08,
//                     "transitions": [{"to": "Idle", "after": 0.48}]},
//      "Gone": {"clip": "poof", "transitions": [{"to": "Idle", "atEnd": true, "when": ["!dead"]}]}},
//    "anyState": [{"to": "Gone", "when": ["dead"]}]}
//
// "clips": name -> {"frames": sprite names, "fps" (default 8), "loop" (default true)}. A frame name without
//   '/' is taken from "sheet" ("up_0" is "norbert/up_0").
// "parameters": optional defaults, a number for a float parameter, true/false for a bool one. Parameters that
//   conditions use are declared by that use (a comparison makes a float, a bare name a bool), with default 0 /
//   false; games may also set parameters that no condition reads.
// "states": name -> {"clip", "directional" (the clip name gets a suffix "_up", "_right", "_down" or "_left"
//   chosen from the direction parameter; without a "_left" clip "_right" is drawn mirrored), "tint" (colour
//   multiplied into the sprite while in the state), "blink" (seconds: the tint is on and off by turns),
//   "speed" (playback rate, default 1), "transitions"}.
// A transition is {"to": state, "when": [conditions, all must hold], "after": seconds in the state,
//   "atEnd": true once the clip has played through once}. Conditions are "name", "!name", "name == true"
//   for bools and "name OP number" with OP one of > >= < <= == != for floats.
// "anyState": transitions tried from every state (never to the state it is in) before the state's own.
// "start": the state entered on first activation and after each deactivation (required when there are
//   states). "directionParameter": the float holding the heading in degrees, 0 = up, clockwise (default
//   "angle"): up below 45 degrees either side of 0, right around 90, down around 180, left around 270.
//
// Each frame the state's time advances, then the transitions are tried in order and the first that holds
// is taken (several in one frame when the new state's own transitions hold at once, up to a small limit),
// then the sprite of the current frame is set. Every reference between the parts is checked at load.
// Deactivation resets the parameters to their defaults and the machine to "start".
class Animator final : public Component {
public:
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
        std::string clip;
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
        float value = 0.0f;
        float defaultValue = 0.0f;
    };
    // Everything the data describes; public so that the loader and tests can build one.
    struct Graph {
        std::string sheet;
        std::vector<Clip> clips;
        std::vector<Parameter> parameters;
        std::vector<State> states;
        std::vector<Transition> anyState;
        std::string start;
        std::string directionParameter = "angle";
        std::string startPath = "/start";
        bool linked = false;
    };

    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);
    [[nodiscard]] float GetFloat(std::string_view name) const;
    [[nodiscard]] bool GetBool(std::string_view name) const;
    // Switches to the state at once and restarts it; false (and no change) when there is no such state.
    bool Play(std::string_view state);

    [[nodiscard]] bool HasState(std::string_view state) const { return FindState(state) >= 0; }
    // The current state's name; empty when the machine has no states.
    [[nodiscard]] const std::string& currentState() const;
    [[nodiscard]] float stateTime() const { return stateTime_; }
    // The sprite frame name shown now; empty when none.
    [[nodiscard]] const std::string& currentFrame() const;

    // Advances by `dt` seconds: state time, transitions, sprite. Runs every frame; public for tests.
    void Update(float dt);

    // Builds the machine from JSON given in code (tests, tools); `file` names it in messages. Throws
    // DataError as scene loading does.
    void Configure(const nlohmann::json& data, const std::string& file);

    [[nodiscard]] const Graph& graph() const { return graph_; }

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

private:
    friend void RegisterRenderComponents(Registry& registry);
    friend class AnimatorSetting;

    [[nodiscard]] int FindState(std::string_view name) const;
    [[nodiscard]] int FindParameter(std::string_view name) const;
    [[nodiscard]] bool Holds(const Transition& t, const State& s) const;
    void Enter(int state);
    void Reset();
    void ApplyFrame();
    [[nodiscard]] int DirectionIndex() const;
    SpriteRenderer* Target();

    Graph graph_;
    int current_ = -1;
    float stateTime_ = 0.0f;
    int shownClip_ = -1;
    int shownFrame_ = -1;
    Ref<SpriteRenderer> target_;
};

}  // namespace eng
