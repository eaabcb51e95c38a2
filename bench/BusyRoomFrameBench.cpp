// The game's busiest room: the real game scene with every copy of every pool in play in its first room
// (monsters chasing and attacking, effects flying and ending, pickups, turrets on the player; see
// tests/support/BusyRoom.h), one frame of it beside the bare Box2D step of the same bodies.
//
// Figures on the development machine (RelWithDebInfo, load 20 to 45 on 15 cores, medians of 3): about 220
// copies in play at a frame's end, 180 bodies, 110 to 140 touching pairs, 1,250 quads, 33 copies handed out
// a frame; a frame 232 us (303 us before world placements were cached, shapes resized in place and quads
// written straight into the batch) against 94 to 100 us for the bare replay of the same frames (2.4 times;
// 32 bodies made and 13 shapes resized a step). A bare copy of the bodies stepped without the hand-outs and
// shape changes took 22 us, which made the frame look 13 times the physics. No heap allocation in steady
// frames but Box2D's, now and then. Valgrind's count: 3.5 million instructions a frame (4.2 million
// before), 0.9 million of them in Box2D's step.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <vector>

#include "bench/BareBox2D.h"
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
    const long long handedOut = room.handedOut();
    for (auto _ : state) {
        room.Frame();
        inPlay += room.CopiesInPlay();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["handed_out_per_frame"] = static_cast<double>(room.handedOut() - handedOut) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(heap::Allocations() - before) / frames;
    state.counters["copies_in_play"] = static_cast<double>(inPlay) / frames;
    state.counters["bodies"] = room.host().physics().bodyCount();
    state.counters["touching_pairs"] = room.host().physics().touchingPairCount();
    state.counters["quads"] = room.host().renderer()->lastQuads();
}
BENCHMARK(BM_BusyRoomFrame)->Unit(benchmark::kMicrosecond);

// The busy room's bodies after the same warm-up, recorded before and after the step of each of kRecorded
// frames of the game and replayed in a bare Box2D world (bare::Replay): per frame the bodies handed out
// made, the bodies driven to where the game had them, the step, then the bodies that went destroyed,
// those handed out after the step made and shapes that grew resized in place.
// At the end of the recording the replay starts again from its first frame, untimed.
void BM_BusyRoomBareBox2D(benchmark::State& state) {
    constexpr int kRecorded = 600;
    bare::Replay replay(busy::BusyRoom::kFrame);
    {
        busy::BusyRoom room;
        for (int i = 0; i < kWarmUp; ++i)
            room.Frame();
        const b2World& game = room.host().physics().box2dWorld();
        replay.Record(game);
        for (int i = 0; i < kRecorded; ++i) {
            room.HandOut();
            replay.Record(game);
            room.Play();
            replay.Record(game);
        }
    }
    replay.Start();
    for (int i = 0; i < 100; ++i)
        replay.Step();  // the bare world's pools and lists reach their working size
    const long long made = replay.made();
    const long long resized = replay.resized();
    const long long before = heap::Allocations();
    for (auto _ : state) {
        if (replay.AtEnd()) {
            state.PauseTiming();
            replay.Start();
            state.ResumeTiming();
        }
        replay.Step();
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(heap::Allocations() - before) / steps;
    state.counters["bodies_made_per_step"] = static_cast<double>(replay.made() - made) / steps;
    state.counters["shapes_resized_per_step"] = static_cast<double>(replay.resized() - resized) / steps;
    state.counters["bodies"] = replay.world().GetBodyCount();
    int touching = 0;
    for (const b2Contact* c = replay.world().GetContactList(); c; c = c->GetNext())
        touching += c->IsTouching() ? 1 : 0;
    state.counters["touching_contacts"] = touching;
}
BENCHMARK(BM_BusyRoomBareBox2D)->Unit(benchmark::kMicrosecond);

}  // namespace
