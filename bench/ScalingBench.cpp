// How the engine's frame grows with the number of bodies, beside the bare Box2D step of the same bodies:
// 100 to 3,000 monster copies (sprite, walking animator, dynamic body, circle, shadow child) wandering a
// walled room that grows with them, so that the crowd keeps the same density (kAreaPerBody) at every size.
// The game's frame is the world's frame (the copies' moves as position writes in their physics-step
// callbacks, the step, the write-back, the contact callbacks, the animators) and the draw list with
// rasterizing off; the bare side sets the same moves as velocities and steps. Both run in one benchmark, so
// that the ratio per size is a counter of its own: the benchmark's time is the game's frame, bare_us the
// bare step and ratio their quotient.
//
// Figures on the development machine (RelWithDebInfo, load 35 to 45 on 15 cores):
//     bodies   frame     bare step   ratio
//        100    62 us       29 us     2.1
//        300   201 us      105 us     1.9
//      1,000   711 us      397 us     1.8
//      3,000  2292 us     1518 us     1.5
// Box2D's step reads the system clock for its own profile, per island too: at 1,000 bodies 17 % of the
// samples (game and bare together) are that clock.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/BareBox2D.h"
#include "bench/MonsterTemplate.h"
#include "engine/Host.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/data/JsonReader.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"

namespace {

constexpr float kAreaPerBody = 2.0f;  // square units of floor per body: a circle of 0.4 covers a quarter
constexpr float kSpeed = 2.0f;        // units per second
constexpr int kTurnEvery = 41;        // steps between a body's changes of heading
constexpr float kStep = eng::World::kFixedStep;

float HalfRoom(int bodies) {
    return 0.5f * std::sqrt(kAreaPerBody * static_cast<float>(bodies));
}
// Body `i` of `bodies` starts on a grid over the room.
eng::Vec2 StartOf(int i, int bodies) {
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(bodies))));
    const float spacing = 2.0f * HalfRoom(bodies) / static_cast<float>(columns);
    const float x = (static_cast<float>(i % columns) + 0.5f) * spacing - HalfRoom(bodies);
    const float y = (static_cast<float>(i / columns) + 0.5f) * spacing - HalfRoom(bodies);
    return {x, y};
}
// A fixed pseudo-random heading for body `i` at step `step`, the same on both sides.
eng::Vec2 Heading(int i, long long step) {
    const unsigned turns = static_cast<unsigned>(step / kTurnEvery);
    const unsigned h = static_cast<unsigned>(i) * 2654435761u + turns * 40503u;
    const float a = static_cast<float>(h % 6283u) / 1000.0f;
    return {std::cos(a), std::sin(a)};
}

int g_nextIndex = 0;

// Walks its monster like the game's actors walk: a position write in each physics step.
class Wanderer : public eng::Component {
  protected:
    void OnCreate() override { index_ = g_nextIndex++; }
    void OnPhysicsStep() override {
        const eng::Vec2 h = Heading(index_, steps_++);
        const eng::Vec3 p = object().position();
        object().SetPosition({p.x + h.x * kSpeed * kStep, p.y + h.y * kSpeed * kStep, p.z});
    }

  private:
    int index_ = 0;
    long long steps_ = 0;
};

struct ScaledRoom {
    explicit ScaledRoom(int bodies) : host(Config()) {
        eng::World& world = host.world();
        host.renderer()->SetRasterize(false);
        const eng::Template& monster = world.templates().Add(
            "ScalingMonster",
            eng::ParseJson(bench::MonsterTemplate("Wanderer"), "templates/ScalingMonster.json"),
            "templates/ScalingMonster.json");
        const float h = HalfRoom(bodies);
        world.LoadSceneFromJson(eng::ParseJson(R"({"objects": [
            {"name": "Main Camera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 9}]}]})",
                                               "ScalingRoom.json"),
                                "ScalingRoom.json", "ScalingRoom");
        eng::SceneObject& room = world.CreateObject("Room");
        room.AddComponent<eng::EdgeCollider>().SetPoints({{-h, -h}, {h, -h}, {h, h}, {-h, h}}, true);
        g_nextIndex = 0;
        for (int i = 0; i < bodies; ++i)
            world.Instantiate(monster, eng::Vec3(StartOf(i, bodies)), {0.0f, 1.0f, 0.0f});
    }
    static eng::HostConfig Config() {
        eng::HostConfig config;
        config.platform.emplace();
        config.platform->headless = true;
        config.assetRoot = RUNEDASH_ASSET_DIR;
        config.registerComponents = [](eng::Registry& registry) {
            game::RegisterAll(registry);
            registry.Register<Wanderer>("Wanderer");
        };
        config.virtualClock = true;
        return config;
    }
    void Frame() {
        host.world().RunFrame(kStep);
        host.renderer()->Render(host.world());
    }
    eng::Host host;
};

struct BareRoom {
    explicit BareRoom(int bodies) {
        world.SetAllowSleeping(true);
        world.SetContinuousPhysics(true);
        bare::AddWalls(world, HalfRoom(bodies), false);
        for (int i = 0; i < bodies; ++i)
            this->bodies.push_back(bare::AddCircleBody(world, StartOf(i, bodies), 0.4f));
    }
    void Step() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            const eng::Vec2 h = Heading(static_cast<int>(i), steps);
            bodies[i]->SetLinearVelocity(b2Vec2(h.x * kSpeed, h.y * kSpeed));
        }
        ++steps;
        world.Step(kStep, 8, 3);
    }
    b2World world{b2Vec2(0.0f, 0.0f)};
    std::vector<b2Body*> bodies;
    long long steps = 0;
};

void BM_ScalingFrameAgainstBareStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ScaledRoom game(n);
    BareRoom bare(n);
    for (int i = 0; i < 60; ++i) {  // lists and Box2D's pools reach their working size
        game.Frame();
        bare.Step();
    }
    using Clock = std::chrono::steady_clock;
    double gameSeconds = 0.0;
    double bareSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.Frame();
        const auto t1 = Clock::now();
        bare.Step();
        const auto t2 = Clock::now();
        const double g = std::chrono::duration<double>(t1 - t0).count();
        gameSeconds += g;
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(g);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["bodies"] = n;
    state.counters["bare_us"] = 1e6 * bareSeconds / frames;
    state.counters["ratio"] = bareSeconds > 0.0 ? gameSeconds / bareSeconds : 0.0;
    state.counters["touching_pairs"] = game.host.physics().touchingPairCount();
}
BENCHMARK(BM_ScalingFrameAgainstBareStep)
    ->ArgName("bodies")
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
