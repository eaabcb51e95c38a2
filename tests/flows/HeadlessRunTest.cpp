#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/data/JsonFwd.h"
#include "engine/platform/GameLoop.h"
#include "engine/platform/TouchScript.h"
#include "engine/render/Animator.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Game.h"
#include "game/core/GameMaster.h"
#include "game/items/AssetManager.h"
#include "tests/game/GameTestWorld.h"
#include "tests/support/HeapCounter.h"

namespace {

// A finger that walks the player up, then right into the east wall, and lifts after 4 s, from `start`
// seconds of game time; at 60 frames a second.
std::string Walk(int start) {
    std::string s;
    for (const char* line :
         {"0.1 down 1 270 300", "0.5 move 1 270 420", "1.0 move 1 420 300", "4.0 up 1 420 300"}) {
        std::istringstream in(line);
        double t = 0;
        std::string rest;
        in >> t;
        std::getline(in, rest);
        s += std::to_string(start + t) + rest + '\n';
    }
    return s;
}

// The game scene as a headless run plays it: the app's host with an off-screen canvas, the frame loop and a
// scripted finger that walks the player twice, at 0 s and at 5 s.
struct HeadlessGame {
    eng::Host host{Config()};
    eng::TouchScript script = eng::TouchScript::Parse(Walk(0) + Walk(5), "walk.touch");
    eng::GameLoop loop{Parts()};

    static eng::HostConfig Config() {
        eng::HostConfig config = RealGameConfig();
        config.platform.emplace();
        config.platform->headless = true;
        eng::Random::Seed(7);
        return config;
    }
    eng::GameLoop::Parts Parts() {
        host.world().LoadSceneNow("GameScene");
        eng::GameLoop::Parts parts;
        parts.platform = host.platform();
        parts.world = &host.world();
        parts.renderer = host.renderer();
        parts.touchScript = &script;
        return parts;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            loop.Frame(1.0f / 60.0f);
    }
};

// Every object of the scene with its place and state, depth first, and the random source's next number.
std::string Snapshot(const eng::World& world) {
    std::ostringstream out;
    out.precision(9);
    const auto visit = [&out](const eng::SceneObject& o, auto& self) -> void {
        const eng::Vec3 p = o.position();
        out << o.name() << (o.activeSelf() ? " on " : " off ") << p.x << ' ' << p.y << ' ' << o.rotation()
            << '\n';
        for (const eng::SceneObject* child : o.children())
            self(*child, self);
    };
    for (const eng::SceneObject* root : world.roots())
        visit(*root, visit);
    out << "time " << world.time() << " random " << eng::Random::Range(0, 1 << 30) << '\n';
    return out.str();
}

TEST(HeadlessRunTest, DrawingOnlyTheCapturedFramesLeavesTheSimulationAsItWas) {
    std::string drawn, undrawn;
    {
        HeadlessGame game;
        game.Frames(400);
        EXPECT_EQ(game.loop.framesDrawn(), 400);
        drawn = Snapshot(game.host.world());
    }
    {
        HeadlessGame game;
        game.loop.SetDrawEvery(0);
        game.Frames(400);
        EXPECT_EQ(game.loop.framesDrawn(), 0);
        undrawn = Snapshot(game.host.world());
    }
    EXPECT_EQ(drawn, undrawn);
    EXPECT_NE(drawn.find("time 6.66"), std::string::npos) << drawn;
}

TEST(HeadlessRunTest, EveryNthFrameIsDrawnForTheHookThatCapturesIt) {
    HeadlessGame game;
    std::string frames;
    game.loop.SetDrawEvery(25);
    game.loop.SetDrawnHook([&frames](long long frame) { frames += std::to_string(frame) + ' '; });
    game.Frames(100);
    EXPECT_EQ(frames, "25 50 75 100 ");
    EXPECT_EQ(game.loop.framesDrawn(), 4);
}

// Steady play, drawing included, makes no heap allocation: not the game, not physics, not the renderer and
// not SDL's software renderer under it (the counter sees every malloc of the process's thread). The first
// walk warms up what grows to its working size once (Box2D's pool of contacts grows by a block at the
// player's first touch of a wall); the second walk does it all again and must not allocate.
TEST(HeadlessRunTest, SteadyFramesOfTheGameSceneAllocateNothingDrawingIncluded) {
    if (!heap::CountingAvailable()) GTEST_SKIP() << "the sanitizer's allocator is not counted";
    HeadlessGame game;
    game.Frames(300);
    const eng::SceneObject& player = *game::GameMaster::master->assets->player;
    const eng::Vec3 before = player.position();
    for (int second = 5; second < 10; ++second) {
        const long long allocations = heap::Allocations();
        game.Frames(60);
        EXPECT_EQ(heap::Allocations() - allocations, 0) << "in second " << second + 1 << " of play";
    }
    EXPECT_EQ(game.loop.framesDrawn(), 600);
    EXPECT_GT(eng::Distance(player.position().xy(), before.xy()), 1.0f) << "the second walk walked";
}

// Walks its monster round the middle of the room, as actors move: position writes in physics steps, with
// the heading and the walk given to its animator.
class Crowder : public eng::Component {
  protected:
    void OnCreate() override { animator_ = object().GetComponent<eng::Animator>(); }
    void OnPhysicsStep() override {
        const eng::Vec3 p = object().position();
        const float d = std::max(p.xy().Length(), 1e-3f);
        const eng::Vec2 in{-p.x / d, -p.y / d};
        const eng::Vec2 h{0.6f * in.x - 0.8f * in.y, 0.6f * in.y + 0.8f * in.x};
        const float step = world().DeltaTime() * 2.0f;
        object().SetPosition({p.x + h.x * step, p.y + h.y * step, p.z});
        animator_->SetFloat("angle", std::atan2(h.x, h.y) * 57.29578f);
        animator_->SetFloat("vert", 1.0f);
    }

  private:
    eng::Animator* animator_ = nullptr;
};

// A busy room drawn every frame: 150 animated monsters that crowd and push each other round the room (a few
// hundred touching pairs, mirrored sprites for the ones walking left, shadows), with the game scene's HUD.
TEST(HeadlessRunTest, SteadyFramesOfABusyRoomAllocateNothingDrawingIncluded) {
    if (!heap::CountingAvailable()) GTEST_SKIP() << "the sanitizer's allocator is not counted";
    eng::HostConfig config = HeadlessGame::Config();
    config.registerComponents = [](eng::Registry& registry) {
        game::RegisterAll(registry);
        registry.Register<Crowder>("Crowder");
    };
    eng::Host host(config);
    eng::World& world = host.world();
    const eng::Template& monster = world.templates().Add("Crowd", eng::test::Parse(R"({
      "name": "Crowd",
      "components": [
        {"type": "SpriteRenderer", "sprite": "bomber/down_0"},
        {"type": "Animator", "sheet": "bomber",
         "clips": {"walk_up": {"frames": ["up_1", "up_0"]}, "walk_right": {"frames": ["right_1", "right_0"]},
                   "walk_down": {"frames": ["down_1", "down_0"]}},
         "start": "Walk", "states": {"Walk": {"clip": "walk", "directional": true}}},
        {"type": "Rigidbody", "bodyType": "Dynamic", "fixedRotation": true},
        {"type": "CircleCollider", "radius": 0.4},
        {"type": "Crowder"}],
      "children": [{"name": "Shadow", "position": [0, -0.3],
                    "components": [{"type": "SpriteRenderer", "sprite": "dungeon/shadow", "sortingOrder": -1}]}]
    })"),
                                                         "templates/Crowd.json");
    world.LoadSceneNow("GameScene");
    for (int i = 0; i < 150; ++i) {
        const eng::Vec3 at{-3.5f + 0.75f * static_cast<float>(i % 10),
                           -5.0f + 0.75f * static_cast<float>(i / 10), 0.0f};
        world.Instantiate(monster, at, {0.0f, 1.0f, 0.0f});
    }
    eng::GameLoop::Parts parts;
    parts.platform = host.platform();
    parts.world = &world;
    parts.renderer = host.renderer();
    eng::GameLoop loop(parts);
    // Past the first second, whose countdown shows the room's time in the time-added colour: the HUD has
    // drawn the countdown in its plain colour too before the count starts.
    for (int i = 0; i < 90; ++i)
        loop.Frame(1.0f / 60.0f);
    const long long before = heap::Allocations();
    for (int i = 0; i < 30; ++i)
        loop.Frame(1.0f / 60.0f);
    EXPECT_EQ(heap::Allocations() - before, 0);
    EXPECT_GT(host.renderer()->lastQuads(), 200);
    std::vector<eng::SpriteRenderer*> sprites;
    world.FindAll(sprites);
    EXPECT_TRUE(std::any_of(sprites.begin(), sprites.end(), [](auto* s) { return s->animationFlipX(); }))
        << "some walk left, drawn mirrored";
}

}  // namespace
