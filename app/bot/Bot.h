#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/bot/PathGrid.h"
#include "engine/core/Math.h"

namespace eng {
class Input;
class SceneObject;
class World;
}  // namespace eng

namespace bot {

class GameView;

// What the bot has done so far, as a player would count it from the screen.
struct BotStats {
    int runs = 0;          // game scenes started
    int roomsCleared = 0;  // exits reached in the game scene
    int deathsByDamage = 0;
    int deathsByTime = 0;
    int revivals = 0;
    int coins = 0;  // picked up in runs
    int skinsBought = 0;
    int tutorialRooms = 0;
    static constexpr int kDepths = 5;
    int roomsByDepth[kDepths] = {};  // rooms cleared, by the bucket they were drawn from
    std::vector<int> runScores;      // rooms cleared in each finished run
};

// A player of the game that lives above it: it reads the running world through a GameView and answers
// only with finger events and the back gesture, into the same Input the platform fills from real touches.
// It walks the home screen, the tutorial and runs: a held finger becomes the floating joystick, steered
// along a way found over the room's walls and blocking objects; it picks up what lies near the way, uses
// held items against monsters in reach, taps keys, unlocks doors with the key button, opens portals with
// their element's rune, answers the revival window, goes home or plays again after a game over and now
// and then buys a skin in the closet.
//
// It also watches for a game that stops answering: a scene left paused for more than a minute of game
// time, or a home screen that never starts a game, ends the run with failure().
class Bot {
  public:
    Bot(const eng::World& world, eng::Input& input, uint32_t seed);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    // Before a frame runs: decides and sends the frame's finger events.
    void BeforeFrame();
    // After the frame: counts what happened and watches for a stuck game.
    void AfterFrame();

    [[nodiscard]] const BotStats& stats() const { return stats_; }
    // "runs 2, rooms cleared 7, deaths by damage 1, deaths by time 1, revivals 1, coins 9, skins bought 0"
    [[nodiscard]] std::string Describe() const;
    // Why the game is considered stuck; empty while it is not.
    [[nodiscard]] const std::string& failure() const { return failure_; }
    // Lines about finished runs not yet handed out (the caller prints them).
    std::vector<std::string> TakeReports();
    // Adds a report line for every room cleared in a run: its name, depth, the seconds it took and the
    // seconds it gave ("runedash: bot: cleared Maze depth 2 in 9.4 of 15.0 s").
    void ReportRooms(bool on) { reportRooms_ = on; }

    // How long a scene may stay paused, in seconds of game time, before the game counts as stuck.
    static constexpr double kStuckPause = 60.0;

  private:
    struct Step;
    enum class Finger { None, Steer, Gesture };

    // Input.
    void RunSteps(double now);
    void Queue(double at, int action, long long finger, eng::Vec2 position);
    void Tap(eng::Vec2 position, double now, double hold = 0.07);
    void Drag(eng::Vec2 from, eng::Vec2 to, double now);
    void Back(double now);
    void Steer(eng::Vec2 direction, double now);
    void StopSteering(double now);
    void LiftSteering(double now);
    [[nodiscard]] eng::Vec2 SteeringPivot(const GameView& view) const;

    // Decisions.
    void PlayHome(const GameView& view, double now);
    void PlayScene(const GameView& view, double now);
    void PlayRoom(const GameView& view, double now);
    bool UseItems(const GameView& view, double now);
    void BuildGrid(const GameView& view);
    void ScanRoom(const GameView& view);
    void WalkTo(const GameView& view, const std::vector<int>& goals, double now);
    // Weights and steps: plans the pushes that bring a weight onto a step that is not pressed (a search
    // over the room's tiles, as a puzzle player plans one) and carries out the next push. False when no
    // weight can reach a step.
    // Steers toward `want`, leading the lagging heading.
    void SteerAlong(const GameView& view, eng::Vec2 want, double now);
    bool PushWeight(const GameView& view, double now);
    void PlanPush(const GameView& view);
    // With a bomb in hand: walks beside the crate or pot that is nearest to reach and to the exit and lays
    // the bomb there. False when no crate or pot is in reach.
    bool BlastWay(const GameView& view, double now);
    // Steps across the flight of a fireball about to hit the player; true while stepping aside.
    bool Dodge(const GameView& view, double now);
    // Keeps `distance` away from `p` (a bomb's blast, a boss) for `seconds`.
    void FleeFrom(eng::Vec2 p, double now, double seconds, float distance);
    [[nodiscard]] bool Chance(double p);

    // Book-keeping.
    void Observe(const GameView& view);

    const eng::World& world_;
    eng::Input& input_;
    std::mt19937 random_;
    BotStats stats_;
    std::string failure_;
    std::vector<std::string> reports_;
    bool reportRooms_ = false;

    std::vector<Step> steps_;
    long long nextFinger_ = 0;
    bool steering_ = false;
    long long steerFinger_ = 0;
    eng::Vec2 pivot_;
    double steerDownAt_ = 0.0;
    double busyUntil_ = 0.0;

    // The room being played and what it holds.
    const eng::SceneObject* room_ = nullptr;
    int sceneSerial_ = -1;
    PathGrid grid_;
    double gridAt_ = -1.0;
    bool gridDirty_ = true;
    int gridSerial_ = 0;   // counts the lattice's rebuilds
    int targetGrid_ = -1;  // the rebuild toTarget_ was made on
    std::vector<float> toExit_;
    std::vector<float> fromPlayer_;
    std::vector<float> toTarget_;
    std::vector<float> toDoor_;
    std::vector<int> targetNodes_;
    std::vector<int> way_;
    double planAt_ = -1.0;
    struct Thing {
        const eng::SceneObject* object;
        eng::Vec2 position;
        int kind;  // Thing kinds, Bot.cpp
        int item;  // held-item kind of a pickup, -1 for none
    };
    std::vector<Thing> things_;
    struct Avoid {
        eng::Vec2 position;
        double until;
    };
    std::vector<Avoid> avoid_;
    // The push plan: the tile lattice it was searched on, the weight, the tile it lay on and the way to push.
    struct PushPlan {
        const eng::SceneObject* weight = nullptr;
        eng::Vec2 anchor;  // a tile centre of the lattice (a step's)
        int cell = -1;     // the weight's tile when planned
        eng::Vec2 direction;
        double at = -1.0;
        double progressAt = 0.0;
        float bestAlong = 0.0f;
    };
    PushPlan push_;
    double noPushUntil_ = 0.0;
    double pushSince_ = -1.0;  // when the weight last moved by a push (or pushing began)
    eng::Vec2 fleeFrom_;
    double fleeUntil_ = 0.0;
    float fleeDistance_ = 0.0f;
    std::vector<Thing> shots_;  // fireballs where they were at the last frame
    double shotsAt_ = 0.0;
    eng::Vec2 dodgeDirection_;
    double dodgeUntil_ = 0.0;
    eng::Vec2 lastPosition_;
    double movedAt_ = 0.0;
    double unstickUntil_ = 0.0;
    eng::Vec2 unstickDirection_;
    int turnSide_ = 1;
    double wanderUntil_ = 0.0;
    int wanderNode_ = -1;

    // Screens.
    double screenSince_ = -1.0;  // when the current screen (game over, revival, note, pause) showed
    int screenKind_ = 0;
    bool pausedOnce_ = false;
    double pauseAt_ = -1.0;
    bool skipDecided_ = false;
    int homePlan_ = 0;  // what the home screen visit does (Bot.cpp)
    int homeSteps_ = 0;

    // Observation.
    int seenScenes_ = -1;
    std::string scene_;
    int lastScore_ = 0;
    int lastHearts_ = 0;
    int lastCoins_ = 0;
    int lastDepth_ = 0;
    std::string lastRoom_;  // the room being played, its time and the countdown at the last frame
    float lastRoomTime_ = 0.0f;
    int lastRoomDepth_ = 0;
    float lastCountdown_ = 0.0f;
    float roomTaken_ = 0.0f;  // seconds the countdown ran down in this room (time added is not taken back)
    bool lastOver_ = false;
    bool inRun_ = false;
    std::vector<int> runDepths_;
    int revivedThisRun_ = 0;
    int lastBought_ = -1;
    double pausedSince_ = -1.0;
    double sceneSince_ = 0.0;
};

}  // namespace bot
