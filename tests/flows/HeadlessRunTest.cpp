#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/Host.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/GameLoop.h"
#include "engine/platform/TouchScript.h"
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

}  // namespace
