#include <benchmark/benchmark.h>

#include "engine/core/World.h"

namespace {

class Spinner : public eng::Component {
  protected:
    void OnPhysicsStep() override {
        object().SetPosition(object().position() + eng::Vec3{0.01f, 0.0f, 0.0f});
    }
    void OnFrame() override { angle_ += world().DeltaTime(); }

  private:
    float angle_ = 0.0f;
};

// One frame of a world with many small components: the engine's own overhead per callback.
void BM_FrameWithComponents(benchmark::State& state) {
    eng::World world;
    for (int i = 0; i < state.range(0); ++i) {
        eng::SceneObject& o = world.CreateObject("o");
        o.AddComponent<Spinner>();
    }
    world.RunFrame(0.02f);
    for (auto _ : state)
        world.RunFrame(0.02f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(1000);

}  // namespace
