// The game's own frames, headless and without drawing.
#include <benchmark/benchmark.h>

#include "bench/frame_step.h"
#include "engine/app/app.h"
#include "engine/core/world.h"
#include "game/game.h"

using recess::bench::kDt;

namespace recess {
namespace {

void BM_FirstScreenFrame(benchmark::State& state) {
    const auto made = make_game_world(WorldOptions{.log_to_stderr = false});
    World& world = *made;
    world.load_scene_now("LEVEL 1");
    for (int i = 0; i < 120; ++i) world.frame(kDt);  // past the start-up and the music
    for (auto _ : state) world.frame(kDt);
}
BENCHMARK(BM_FirstScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
