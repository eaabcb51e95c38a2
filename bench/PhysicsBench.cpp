#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "bench/BareBox2D.h"
#include "engine/Engine.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/HeapCounter.h"

namespace {

long long g_contactCallbacks = 0;

// The busy room: a 20 x 20 room walled by an edge outline, pillars, trigger zones and wandering bodies.
// Figures on the development machine (Release build, other builds running): 39-43 us per engine step
// against 30-31 us for the bare Box2D step (1.3 to 1.4 times), about 5 contact callbacks per step, no heap
// allocation per step in either.
constexpr int kPillars = 12;
constexpr int kTriggers = 12;
constexpr float kHalfRoom = 10.0f;
constexpr float kTriggerSize = 2.8f;
constexpr float kSpeed = 3.0f;  // units per second
constexpr int kTurnEvery = 37;  // steps between direction changes
constexpr float kStep = eng::World::kFixedStep;

eng::Vec2 PillarAt(int i) {
    return {-7.5f + 3.0f * static_cast<float>(i % 6), i < 6 ? -4.0f : 4.0f};
}
eng::Vec2 TriggerAt(int i) {
    return {-7.5f + 3.0f * static_cast<float>(i % 6), i < 6 ? -7.5f : 7.5f};
}
eng::Vec2 BodyAt(int i) {
    return {-8.5f + 1.2f * static_cast<float>(i % 15), -1.8f + 1.2f * static_cast<float>(i / 15)};
}
// A fixed pseudo-random heading for body `i` after `turns` direction changes.
eng::Vec2 Heading(int i, int turns) {
    const unsigned h = static_cast<unsigned>(i) * 2654435761u + static_cast<unsigned>(turns) * 40503u;
    const float a = static_cast<float>(h % 6283u) / 1000.0f;
    return {std::cos(a), std::sin(a)};
}

// Walks its object like an actor: position writes in physics steps, turning now and then.
class Wanderer : public eng::Component {
  public:
    int index = 0;

  protected:
    void OnPhysicsStep() override {
        if (steps_++ % kTurnEvery == 0) heading_ = Heading(index, turns_++);
        const eng::Vec3 p = object().position();
        object().SetPosition({p.x + heading_.x * kSpeed * kStep, p.y + heading_.y * kSpeed * kStep, p.z});
    }
    void OnTriggerBegin(eng::Collider&) override { ++g_contactCallbacks; }
    void OnTriggerStay(eng::Collider&) override { ++g_contactCallbacks; }
    void OnTriggerEnd(eng::Collider&) override { ++g_contactCallbacks; }
    void OnCollisionBegin(eng::Collider&) override { ++g_contactCallbacks; }
    void OnCollisionEnd(eng::Collider&) override { ++g_contactCallbacks; }

  private:
    eng::Vec2 heading_;
    int steps_ = 0;
    int turns_ = 0;
};

struct EngineRoom {
    eng::Physics physics;
    eng::World world;

    explicit EngineRoom(int bodies) {
        eng::RegisterPhysicsComponents(world.registry());
        world.services().physics = &physics;
        world.AddSystem(&physics);
        eng::SceneObject& room = world.CreateObject("Room");
        const float h = kHalfRoom;
        room.AddComponent<eng::EdgeCollider>().SetPoints({{-h, -h}, {h, -h}, {h, h}, {-h, h}}, true);
        for (int i = 0; i < kPillars; ++i) {
            eng::SceneObject& o = world.CreateObject("Pillar", &room);
            o.SetPosition(eng::Vec3(PillarAt(i)));
            o.AddComponent<eng::BoxCollider>().SetSize({1.0f, 1.0f});
        }
        for (int i = 0; i < kTriggers; ++i) {
            eng::SceneObject& o = world.CreateObject("Zone", &room);
            o.SetPosition(eng::Vec3(TriggerAt(i)));
            auto& box = o.AddComponent<eng::BoxCollider>();
            box.SetSize({kTriggerSize, kTriggerSize});
            box.SetTrigger(true);
        }
        for (int i = 0; i < bodies; ++i) {
            eng::SceneObject& o = world.CreateObject("Actor", &room);
            o.SetActive(false);
            o.SetPosition(eng::Vec3(BodyAt(i)));
            o.AddComponent<eng::Rigidbody>();
            o.AddComponent<eng::CircleCollider>().SetRadius(0.3f);
            o.AddComponent<Wanderer>().index = i;
            o.SetActive(true);
        }
    }
};

// One fixed step of the busy room through the engine: step callbacks (the moves), moves turned into
// velocities, the Box2D step, write-back to the scene objects and contact delivery.
void BM_EngineRoomStep(benchmark::State& state) {
    EngineRoom room(static_cast<int>(state.range(0)));
    for (int i = 0; i < 200; ++i)
        room.world.RunFrame(kStep);  // warm up: pools and lists at full size
    const long long before = heap::Allocations();
    const long long contactsBefore = g_contactCallbacks;
    for (auto _ : state)
        room.world.RunFrame(kStep);
    const auto steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(heap::Allocations() - before) / steps;
    state.counters["contact_callbacks_per_step"] =
        static_cast<double>(g_contactCallbacks - contactsBefore) / steps;
}
BENCHMARK(BM_EngineRoomStep)->Arg(60)->Unit(benchmark::kMicrosecond);

// The same room in a bare Box2D world: velocities set directly, then the step.
void BM_BareBox2DStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    b2World world(b2Vec2(0.0f, 0.0f));
    {
        bare::AddWalls(world, kHalfRoom, true);
        for (int i = 0; i < kPillars + kTriggers; ++i) {
            const bool trigger = i >= kPillars;
            b2BodyDef bd;
            const eng::Vec2 p = trigger ? TriggerAt(i - kPillars) : PillarAt(i);
            bd.position.Set(p.x, p.y);
            b2Body* b = world.CreateBody(&bd);
            b2PolygonShape box;
            box.SetAsBox(trigger ? kTriggerSize * 0.5f : 0.5f, trigger ? kTriggerSize * 0.5f : 0.5f);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.isSensor = trigger;
            fd.friction = 0.0f;
            b->CreateFixture(&fd);
        }
    }
    std::vector<b2Body*> bodies;
    for (int i = 0; i < n; ++i)
        bodies.push_back(bare::AddCircleBody(world, BodyAt(i), 0.3f));
    std::vector<eng::Vec2> headings(static_cast<size_t>(n));
    long long step = 0;
    auto runStep = [&] {
        for (int i = 0; i < n; ++i) {
            if (step % kTurnEvery == 0)
                headings[static_cast<size_t>(i)] = Heading(i, static_cast<int>(step / kTurnEvery));
            const eng::Vec2 d = headings[static_cast<size_t>(i)];
            bodies[static_cast<size_t>(i)]->SetLinearVelocity(b2Vec2(d.x * kSpeed, d.y * kSpeed));
        }
        world.Step(kStep, 8, 3);
        ++step;
    };
    for (int i = 0; i < 200; ++i)
        runStep();
    const long long before = heap::Allocations();
    for (auto _ : state)
        runStep();
    state.counters["allocs_per_step"] =
        static_cast<double>(heap::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BareBox2DStep)->Arg(60)->Unit(benchmark::kMicrosecond);

// ---- Hundreds of touching pairs ----
//
// A crowd on a grid, 1.2 units apart: each member is a dynamic body (radius 0.3) with an aura, a trigger of
// radius 1 on a child object, and sways along x by position writes. Auras overlap the neighbours' auras and
// bodies, so a crowd of n holds several pairs per member, and the sway makes the pairs along x begin and end
// every few steps. What this measures beyond the Box2D step is the engine's per-contact work: finding the
// pair of a begin or an end, and the stays of every touching trigger pair each step. Figures on the
// development machine (RelWithDebInfo, load about 26 on 15 cores, medians of 3), engine step against bare
// Box2D step: 100 members (650 pairs) 152 against 121 us, 200 (1,300 pairs) 359 against 266 us, 400 (2,720
// pairs) 788 against 608 us; about 30 begins and ends a step; under 0.001 heap allocations a step. With the
// pairs found by a linear scan the engine's share above Box2D at 400 members was 258 us instead of 180.
constexpr float kCrowdSpacing = 1.2f;
constexpr float kSway = 0.25f;        // units either side of the member's place
constexpr float kSwayPeriod = 40.0f;  // steps

class Swayer : public eng::Component {
  public:
    eng::Vec2 home;
    float offset = 0.0f;  // radians

  protected:
    void OnPhysicsStep() override {
        const float a = offset + 6.2831853f * static_cast<float>(steps_++) / kSwayPeriod;
        const eng::Vec3 p = object().position();
        object().SetPosition({home.x + kSway * std::sin(a), home.y, p.z});
    }
    void OnTriggerBegin(eng::Collider&) override { ++g_contactCallbacks; }
    void OnTriggerStay(eng::Collider&) override { ++g_contactCallbacks; }
    void OnTriggerEnd(eng::Collider&) override { ++g_contactCallbacks; }

  private:
    int steps_ = 0;
};

struct Crowd {
    eng::Physics physics;
    eng::World world;

    explicit Crowd(int members) {
        eng::RegisterPhysicsComponents(world.registry());
        world.services().physics = &physics;
        world.AddSystem(&physics);
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(members))));
        for (int i = 0; i < members; ++i) {
            eng::SceneObject& o = world.CreateObject("Member");
            o.SetActive(false);
            const eng::Vec2 home{kCrowdSpacing * static_cast<float>(i % columns),
                                 kCrowdSpacing * static_cast<float>(i / columns)};
            o.SetPosition(eng::Vec3(home));
            o.AddComponent<eng::Rigidbody>();
            o.AddComponent<eng::CircleCollider>().SetRadius(0.3f);
            auto& sway = o.AddComponent<Swayer>();
            sway.home = home;
            sway.offset = 0.7f * static_cast<float>(i);
            eng::SceneObject& aura = world.CreateObject("Aura", &o);
            auto& circle = aura.AddComponent<eng::CircleCollider>();
            circle.SetRadius(1.0f);
            circle.SetTrigger(true);
            o.SetActive(true);
        }
    }
};

void BM_TouchingPairsStep(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    for (int i = 0; i < 200; ++i)
        crowd.world.RunFrame(kStep);
    const long long before = heap::Allocations();
    const long long contactsBefore = g_contactCallbacks;
    for (auto _ : state)
        crowd.world.RunFrame(kStep);
    const auto steps = static_cast<double>(state.iterations());
    state.counters["touching_pairs"] = crowd.physics.touchingPairCount();
    state.counters["contact_callbacks_per_step"] =
        static_cast<double>(g_contactCallbacks - contactsBefore) / steps;
    state.counters["allocs_per_step"] = static_cast<double>(heap::Allocations() - before) / steps;
}
BENCHMARK(BM_TouchingPairsStep)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

// The same crowd in a bare Box2D world: the sway as velocities, then the step.
void BM_BareBox2DTouchingPairsStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    b2World world(b2Vec2(0.0f, 0.0f));
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    std::vector<b2Body*> bodies;
    for (int i = 0; i < n; ++i) {
        b2Body* b = bare::AddCircleBody(world,
                                        {kCrowdSpacing * static_cast<float>(i % columns),
                                         kCrowdSpacing * static_cast<float>(i / columns)},
                                        0.3f);
        b2CircleShape aura;
        aura.m_radius = 1.0f;
        b2FixtureDef fd;
        fd.shape = &aura;
        fd.isSensor = true;
        fd.friction = 0.0f;
        b->CreateFixture(&fd);
        bodies.push_back(b);
    }
    long long step = 0;
    auto runStep = [&] {
        for (int i = 0; i < n; ++i) {
            // The derivative of the crowd's sway: the same path as the engine's position writes.
            const float a =
                0.7f * static_cast<float>(i) + 6.2831853f * static_cast<float>(step) / kSwayPeriod;
            const float v = kSway * 6.2831853f / kSwayPeriod * std::cos(a) / kStep;
            bodies[static_cast<size_t>(i)]->SetLinearVelocity(b2Vec2(v, 0.0f));
        }
        world.Step(kStep, 8, 3);
        ++step;
    };
    for (int i = 0; i < 200; ++i)
        runStep();
    for (auto _ : state)
        runStep();
}
BENCHMARK(BM_BareBox2DTouchingPairsStep)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
