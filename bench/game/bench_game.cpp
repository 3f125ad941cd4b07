// The game's own frames, headless and without drawing.
#include <benchmark/benchmark.h>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "game/game.h"

namespace recess {
namespace {

void BM_FirstScreenFrame(benchmark::State& state) {
    register_engine_types();
    register_game_types();
    WorldOptions o;
    o.log_to_stderr = false;
    World world(o);
    AppOptions none;
    install_engine_services(world, none, false);
    world.load_scene_now("LEVEL 1");
    for (int i = 0; i < 120; ++i) world.frame(1.0f / 60);  // past the start-up and the music
    for (auto _ : state) world.frame(1.0f / 60);
}
BENCHMARK(BM_FirstScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
