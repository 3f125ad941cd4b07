// The first level played headless by the bot, without drawing: one frame in the middle of a
// wave, and a whole clear against the clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/frame_step.h"
#include "bench/mid_wave.h"
#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/fighter_bot.h"
#include "game/frame/progress_keys.h"
#include "game/game.h"

namespace recess {
namespace {

using bench::kDt;

struct Level {
    explicit Level(uint64_t seed) {
        world = make_game_world(WorldOptions{.seed = seed, .log_to_stderr = false});
        world->load_scene_now("LEVEL 1");
        start_autoplay(*world);
    }
    bool won() const {
        auto* bot = world->find_first<AutoplayBot>();
        return bot && bot->finished;
    }
    // Game seconds until the bot has reached the win screen; a negative value if it did not.
    double clear(double limit) {
        while (!won() && world->time() < limit) world->frame(kDt);
        return won() ? world->time() : -1;
    }
    std::unique_ptr<World> world;
};

void BM_LevelFrameMidWave(benchmark::State& state) {
    std::unique_ptr<Level> level;
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            level = std::make_unique<Level>(1);
            bench::to_mid_wave(*level->world);
            left = 120;  // two seconds of fighting from the same start
            state.ResumeTiming();
        }
        level->world->frame(kDt);
        --left;
    }
}
BENCHMARK(BM_LevelFrameMidWave)->Unit(benchmark::kMicrosecond);

void BM_BotClearsLevel(benchmark::State& state) {
    double game_seconds = 0, real_seconds = 0, coins = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Level level(1);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const double cleared = level.clear(600);
        const auto t1 = std::chrono::steady_clock::now();
        if (cleared < 0) {
            state.SkipWithError("the bot did not clear the level");
            break;
        }
        game_seconds += cleared;
        real_seconds += std::chrono::duration<double>(t1 - t0).count();
        coins += level.world->store().get(keys::Best);
        ++runs;
    }
    if (runs > 0) {
        state.counters["clear_game_s"] = game_seconds / runs;
        state.counters["x_real_time"] = game_seconds / real_seconds;
        state.counters["coins"] = coins / runs;
    }
}
BENCHMARK(BM_BotClearsLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
