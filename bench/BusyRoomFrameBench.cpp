// The game's busiest room: the real game scene with every copy of every pool in play in its first room
// (monsters chasing and attacking, effects flying and ending, pickups, turrets on the player; see
// tests/support/BusyRoom.h), one frame of it beside the bare Box2D step of the same bodies.
//
// Figures on the development machine (RelWithDebInfo, load about 31 on 15 cores, 3 repetitions): 290 copies
// (the companion has no template yet), about 216 in play at a frame's end, 176 bodies, 109 touching pairs,
// 700 quads: a frame 440 us against 17 us for the bare Box2D step of the same bodies; no heap allocation
// per frame. The step is a small part of such a frame: the rest is the copies' own logic, the contact
// callbacks and the draw list.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "tests/support/BusyRoom.h"
#include "tests/support/HeapCounter.h"

namespace {

constexpr int kWarmUp = 800;  // 16 s: the crowd meets and every copy, turrets (6 s) included, lives twice

// One frame of the busy room: copies that returned handed out again, input, the monsters' and effects'
// frame and physics-step logic, the physics step with its contacts, and the draw list of the frame (sorted
// drawables and their quads, no pixels).
void BM_BusyRoomFrame(benchmark::State& state) {
    busy::BusyRoom room;
    for (int i = 0; i < kWarmUp; ++i)
        room.Frame();
    const long long before = heap::Allocations();
    long long inPlay = 0;
    for (auto _ : state) {
        room.Frame();
        inPlay += room.CopiesInPlay();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(heap::Allocations() - before) / frames;
    state.counters["copies_in_play"] = static_cast<double>(inPlay) / frames;
    state.counters["bodies"] = room.host().physics().bodyCount();
    state.counters["touching_pairs"] = room.host().physics().touchingPairCount();
    state.counters["quads"] = room.host().renderer()->lastQuads();
}
BENCHMARK(BM_BusyRoomFrame)->Unit(benchmark::kMicrosecond);

// The bodies of the busy room after the same warm-up, copied into a bare Box2D world and stepped there with
// the velocities they had (the engine turns each step's moves into velocities the same way).
void BM_BusyRoomBareBox2D(benchmark::State& state) {
    b2World bare(b2Vec2(0.0f, 0.0f));
    bare.SetAllowSleeping(true);
    bare.SetContinuousPhysics(true);
    {
        busy::BusyRoom room;
        for (int i = 0; i < kWarmUp; ++i)
            room.Frame();
        room.host().physics().CopyBodiesTo(bare);
    }
    std::vector<std::pair<b2Body*, b2Vec2>> moving;
    for (b2Body* b = bare.GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_staticBody) moving.emplace_back(b, b->GetLinearVelocity());
    }
    const long long before = heap::Allocations();
    for (auto _ : state) {
        for (auto& [body, velocity] : moving)
            body->SetLinearVelocity(velocity);
        bare.Step(busy::BusyRoom::kFrame, 8, 3);
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(heap::Allocations() - before) / static_cast<double>(state.iterations());
    state.counters["bodies"] = bare.GetBodyCount();
    int touching = 0;
    for (const b2Contact* c = bare.GetContactList(); c; c = c->GetNext())
        touching += c->IsTouching() ? 1 : 0;
    state.counters["touching_contacts"] = touching;
}
BENCHMARK(BM_BusyRoomBareBox2D)->Unit(benchmark::kMicrosecond);

}  // namespace
