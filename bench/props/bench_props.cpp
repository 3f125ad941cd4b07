// What the street's props cost: a frame of LEVEL 1 in the middle of the first wave as shipped
// (ten crates and barrels, four weapons, the weapon panel), against the same street with every
// prop taken away before the first frame. Headless, no drawing, the bot playing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/frame_step.h"
#include "bench/mid_wave.h"
#include "engine/app/app.h"
#include "engine/core/world.h"
#include "game/autoplay/autoplay.h"
#include "game/game.h"
#include "game/props/breakable_object.h"
#include "game/props/health_pickup.h"
#include "game/props/weapon.h"

namespace recess {
namespace {

using bench::kDt;

void remove_props(World& w) {
    for (auto* b : w.find_all<BreakableObject>()) w.remove(b->entity());
    for (auto* p : w.find_all<WeaponPickup>()) w.remove(p->entity());
    for (auto* p : w.find_all<HealthPickup>()) w.remove(p->entity());
    if (Entity* hud = w.find("WeaponHUD")) w.remove(*hud);
}

std::unique_ptr<World> level(bool furnished) {
    auto world = make_game_world(WorldOptions{.log_to_stderr = false});
    world->load_scene_now("LEVEL 1");
    if (!furnished) remove_props(*world);
    start_autoplay(*world);
    return world;
}

void frame_mid_wave(benchmark::State& state, bool furnished) {
    std::unique_ptr<World> world;
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            world = level(furnished);
            bench::to_mid_wave(*world);
            left = 120;  // two seconds of fighting from the same start
            state.ResumeTiming();
        }
        world->frame(kDt);
        --left;
    }
}

void BM_MidWaveFrameBareStreet(benchmark::State& state) {
    frame_mid_wave(state, false);
}
void BM_MidWaveFrameFurnishedStreet(benchmark::State& state) {
    frame_mid_wave(state, true);
}
// The same moment of the same fight twice per iteration (the run is deterministic): once as it
// is, once with every prop taken off the street at that moment; two seconds each. The ratio is
// what the props add to a frame. With `bots` false the bot stops there too, so only the game's
// own work is timed (the bots' parts scan the World's components each frame, a cost that grows
// with every object on the street).
void furnished_over_bare(benchmark::State& state, bool bots) {
    double bare = 0, furnished = 0;
    long frames = 0;
    for (auto _ : state) {
        double* sums[] = {&bare, &furnished};
        for (int f = 0; f < 2; ++f) {
            state.PauseTiming();
            std::unique_ptr<World> world = level(true);
            bench::to_mid_wave(*world);
            if (f == 0) remove_props(*world);
            if (!bots)
                if (Entity* bot = world->find("Autoplay")) bot->set_active(false);
            world->frame(kDt);  // the removals happen at the end of a frame
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < 120; ++i) world->frame(kDt);
            *sums[f] +=
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                    .count();
        }
        frames += 120;
    }
    if (frames > 0) {
        state.counters["bare_us"] = bare / static_cast<double>(frames);
        state.counters["furnished_us"] = furnished / static_cast<double>(frames);
        state.counters["ratio"] = furnished / bare;
    }
}

void BM_FurnishedOverBare(benchmark::State& state) {
    furnished_over_bare(state, true);
}
void BM_FurnishedOverBareGameOnly(benchmark::State& state) {
    furnished_over_bare(state, false);
}

BENCHMARK(BM_MidWaveFrameBareStreet)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_MidWaveFrameFurnishedStreet)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_FurnishedOverBare)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_FurnishedOverBareGameOnly)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
