// A drawn frame of the game scene in the software renderer, as headless screenshots and a window without a
// GPU draw it: the world's frame, then every pixel of the room, its monsters and the heads-up text into the
// 540 x 960 off-screen canvas. Steady frames are checked for heap allocations with the malloc-level counter.
#include <benchmark/benchmark.h>

#include "engine/Host.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "game/Game.h"
#include "tests/support/GameHostConfig.h"
#include "tests/support/HeapCounter.h"

namespace {

// Arg 1: the frame drawn; arg 0: the same frame with rasterizing off (the draw list only), to tell the pixel
// work from the rest.
void BM_GameSceneDrawnFrame(benchmark::State& state) {
    eng::Host host(DrawingGameConfig(11));
    eng::World& world = host.world();
    world.LoadSceneNow("GameScene");
    eng::Renderer& renderer = *host.renderer();
    renderer.SetRasterize(state.range(0) != 0);
    for (int i = 0; i < 120; ++i) {  // the room's first two seconds: its text and sprites are all met
        world.RunFrame(eng::World::kFixedStep);
        renderer.Render(world);
    }
    const long long before = heap::Allocations();
    for (auto _ : state) {
        world.RunFrame(eng::World::kFixedStep);
        renderer.Render(world);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(heap::Allocations() - before) / frames;
    state.counters["quads"] = renderer.lastQuads();
    state.counters["draw_calls"] = renderer.lastDrawCalls();
}
BENCHMARK(BM_GameSceneDrawnFrame)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
