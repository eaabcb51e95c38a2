// A room full of monsters: 300 copies of a monster-like template (animator, dynamic body, sprite) made from
// the template, then crowded together in one room so that they push on each other every step, beside the
// bare Box2D step of the same bodies. Steady frames are checked for heap allocations with the malloc-level
// counter.
//
// Figures on the development machine (RelWithDebInfo, CPU time, other builds running): 300 copies made in
// about 2 ms (6.6 us and 64 allocations a copy); a frame of the crowded room (about 790 touching pairs)
// 490 us against 420 us for the bare Box2D step (1.2 times), 9 ms when drawn into the headless canvas.
// Both make one allocation a step, inside Box2D: its contact solver needs more than the fixed 100 KB of its
// stack allocator for that many contacts in one island (b2_stackSize, fixed when Box2D is built) and falls
// back to malloc; the engine adds none.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "bench/BareBox2D.h"
#include "bench/MonsterTemplate.h"
#include "engine/Host.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/data/JsonFwd.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "tests/support/HeapCounter.h"

namespace {

constexpr int kMonsters = 300;
constexpr float kRadius = 0.4f;
constexpr float kSpacing = 0.75f;  // closer than two radii: the crowd touches from the first step
constexpr int kColumns = 20;
constexpr float kHalfRoom = 8.5f;
constexpr float kSpeed = 2.0f;  // units per second
constexpr float kStep = eng::World::kFixedStep;

long long g_collisionBegins = 0;

eng::Vec2 StartOf(int i) {
    return {(static_cast<float>(i % kColumns) - (kColumns - 1) * 0.5f) * kSpacing,
            (static_cast<float>(i / kColumns) - (kMonsters / kColumns - 1) * 0.5f) * kSpacing};
}

// Toward the middle of the room and round it: the crowd stays packed and keeps moving. The same rule moves
// the bare Box2D bodies.
eng::Vec2 Heading(eng::Vec2 p) {
    const float d = std::sqrt(p.x * p.x + p.y * p.y);
    if (d < 1e-3f) return {1.0f, 0.0f};
    const eng::Vec2 in{-p.x / d, -p.y / d};
    const eng::Vec2 round{-in.y, in.x};
    return {0.6f * in.x + 0.8f * round.x, 0.6f * in.y + 0.8f * round.y};
}

// Walks its monster like the game's actors walk: a position write in each physics step, and the animator
// told the heading and whether it walks.
class Crowder : public eng::Component {
  protected:
    void OnCreate() override { animator_ = object().GetComponent<eng::Animator>(); }
    void OnPhysicsStep() override {
        const eng::Vec3 p = object().position();
        const eng::Vec2 h = Heading(p.xy());
        object().SetPosition({p.x + h.x * kSpeed * kStep, p.y + h.y * kSpeed * kStep, p.z});
        if (animator_) {
            animator_->SetFloat("angle", std::atan2(h.x, h.y) * 57.29578f);
            animator_->SetFloat("vert", 1.0f);
        }
    }
    void OnCollisionBegin(eng::Collider&) override { ++g_collisionBegins; }

  private:
    eng::Animator* animator_ = nullptr;
};

// The game's host as a headless run builds it (an off-screen canvas when drawing), with the monster
// template and a camera over the room.
struct MonsterRoom {
    eng::Host host;
    const eng::Template* monster = nullptr;
    std::vector<eng::SceneObject*> copies;

    static eng::HostConfig Config(bool draw) {
        eng::HostConfig config;
        if (draw) {
            config.platform.emplace();
            config.platform->headless = true;
        }
        config.assetRoot = RUNEDASH_ASSET_DIR;
        config.registerComponents = [](eng::Registry& registry) {
            game::RegisterAll(registry);
            registry.Register<Crowder>("Crowder");
        };
        config.virtualClock = true;
        return config;
    }

    explicit MonsterRoom(bool draw) : host(Config(draw)) {
        eng::World& world = host.world();
        monster = &world.templates().Add(
            "BenchMonster", eng::ParseJson(bench::MonsterTemplate("Crowder"), "templates/BenchMonster.json"),
            "templates/BenchMonster.json");
        world.LoadSceneFromJson(eng::ParseJson(R"({"objects": [
            {"name": "Main Camera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 9}]}]})",
                                               "BusyRoom.json"),
                                "BusyRoom.json", "BusyRoom");
        eng::SceneObject& room = world.CreateObject("Room");
        const float h = kHalfRoom;
        room.AddComponent<eng::EdgeCollider>().SetPoints({{-h, -h}, {h, -h}, {h, h}, {-h, h}}, true);
        copies.reserve(kMonsters);
    }

    void Fill() {
        eng::World& world = host.world();
        for (int i = 0; i < kMonsters; ++i)
            copies.push_back(&world.Instantiate(*monster, eng::Vec3(StartOf(i)), {0.0f, 1.0f, 0.0f}));
    }
    void Empty() {
        for (eng::SceneObject* o : copies)
            host.world().Destroy(*o);
        copies.clear();
        host.world().RunFrame(0.0f);  // destruction happens at the end of a frame
    }
    void Frame() {
        host.world().RunFrame(kStep);
        if (eng::Renderer* r = host.renderer()) r->Render(host.world());
    }
};

// Making the 300 copies from the template (the deep copy with every component's settings, creation and
// activation, bodies added to the physics world); their destruction is not timed.
void BM_InstantiateMonsterTemplate(benchmark::State& state) {
    MonsterRoom room(false);
    room.Fill();  // the first fill grows what is kept (lists, Box2D's pools)
    room.Empty();
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = heap::Allocations();
        room.Fill();
        allocations += heap::Allocations() - before;
        state.PauseTiming();
        room.Empty();
        state.ResumeTiming();
    }
    const double copies = static_cast<double>(state.iterations()) * kMonsters;
    state.SetItemsProcessed(static_cast<int64_t>(copies));
    state.counters["allocs_per_copy"] = static_cast<double>(allocations) / copies;
}
BENCHMARK(BM_InstantiateMonsterTemplate)->Unit(benchmark::kMillisecond);

// One frame of the crowded room: the copies' physics-step callbacks (the moves), the step with every
// contact between the touching copies, the write-back, the animators, and with Arg(1) the drawing into the
// headless canvas.
void BM_MonsterRoomFrame(benchmark::State& state) {
    MonsterRoom room(state.range(0) != 0);
    room.Fill();
    for (int i = 0; i < 200; ++i)
        room.Frame();  // the crowd packs together; pools and lists reach their working size
    const long long before = heap::Allocations();
    const long long begins = g_collisionBegins;
    for (auto _ : state)
        room.Frame();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(heap::Allocations() - before) / frames;
    state.counters["collision_begins_per_frame"] = static_cast<double>(g_collisionBegins - begins) / frames;
    if (eng::Renderer* r = room.host.renderer()) state.counters["quads"] = r->lastQuads();
}
BENCHMARK(BM_MonsterRoomFrame)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same 300 bodies, walls and moves in a bare Box2D world: velocities set directly, then the step.
void BM_MonsterRoomBareBox2D(benchmark::State& state) {
    b2World world(b2Vec2(0.0f, 0.0f));
    world.SetAllowSleeping(true);
    world.SetContinuousPhysics(true);
    bare::AddWalls(world, kHalfRoom, false);
    std::vector<b2Body*> bodies;
    for (int i = 0; i < kMonsters; ++i)
        bodies.push_back(bare::AddCircleBody(world, StartOf(i), kRadius));
    const auto step = [&] {
        for (b2Body* b : bodies) {
            const b2Vec2 p = b->GetPosition();
            const eng::Vec2 h = Heading({p.x, p.y});
            b->SetLinearVelocity(b2Vec2(h.x * kSpeed, h.y * kSpeed));
        }
        world.Step(kStep, 8, 3);
    };
    for (int i = 0; i < 200; ++i)
        step();
    const long long before = heap::Allocations();
    for (auto _ : state)
        step();
    state.counters["allocs_per_step"] =
        static_cast<double>(heap::Allocations() - before) / static_cast<double>(state.iterations());
    int touching = 0;
    for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext())
        touching += c->IsTouching() ? 1 : 0;
    state.counters["touching_pairs"] = touching;
}
BENCHMARK(BM_MonsterRoomBareBox2D)->Unit(benchmark::kMicrosecond);

}  // namespace
