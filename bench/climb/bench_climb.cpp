// The climb headless: a frame of the level-10 boss fight (the bot against the boss and the last
// wave, with hit-stops, bursts and the overlay), next to a frame of level 1 in mid-wave, and the
// designer's balance report for ten levels and three seeds against the clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "bench/frame_step.h"
#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/balance.h"
#include "game/enemies/enemy_ai.h"
#include "game/frame/progress_keys.h"
#include "game/game.h"

namespace recess {
namespace {

using bench::kDt;

struct Level {
    Level(int number, uint64_t seed) {
        world = make_game_world(WorldOptions{.seed = seed, .log_to_stderr = false});
        world->store().set(keys::Num, number);
        world->load_scene_now("LEVEL 1");
        start_autoplay(*world);
    }
    // Plays until `ready` holds (false when it never did within the limit).
    template <class F>
    bool play_until(F ready, double limit = 400) {
        while (world->time() < limit) {
            world->frame(kDt);
            if (ready()) return true;
        }
        return false;
    }
    std::unique_ptr<World> world;
};

bool boss_engaged(World& w) {
    Entity* fighter = w.find_with_tag("Player");
    if (!fighter) return false;
    for (Entity* e : w.find_all_with_tag("Enemy"))
        if (auto* ai = e->get<EnemyAI>(); ai && ai->isBoss && !ai->isDead &&
                                          e->active_in_hierarchy() &&
                                          distance(e->position(), fighter->position()) < 4.0f)
            return true;
    return false;
}

bool two_near(World& w) {
    Entity* fighter = w.find_with_tag("Player");
    if (!fighter || w.time() < 3) return false;
    int near = 0;
    for (Entity* e : w.find_all_with_tag("Enemy"))
        if (e->active_in_hierarchy() && distance(e->position(), fighter->position()) < 3.0f) ++near;
    return near >= 2;
}

template <class F>
void frames_from(benchmark::State& state, int number, F ready) {
    std::unique_ptr<Level> level;
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            for (uint64_t seed = 1;; ++seed) {
                level = std::make_unique<Level>(number, seed);
                if (level->play_until([&] { return ready(*level->world); })) break;
                if (seed == 6) {
                    state.SkipWithError("the fight was never reached");
                    return;
                }
            }
            left = 120;  // two seconds of fighting from the same start
            state.ResumeTiming();
        }
        level->world->frame(kDt);
        --left;
    }
}

void BM_Level10BossFightFrame(benchmark::State& state) {
    frames_from(state, 10, boss_engaged);
}
BENCHMARK(BM_Level10BossFightFrame)->Unit(benchmark::kMicrosecond);

void BM_Level1FrameMidWave(benchmark::State& state) {
    frames_from(state, 1, two_near);
}
BENCHMARK(BM_Level1FrameMidWave)->Unit(benchmark::kMicrosecond);

// The whole report for ten levels and five seeds: one run after the other, and side by side on
// as many threads as the machine has as `recess --balance 10` plays it ("x_serial" is how many
// times faster that is); then all three skills side by side, as `--skill all` plays it. Cleared
// runs are counted.
void balance_report(benchmark::State& state, unsigned threads, const char* skill = "expert") {
    static bool registered = false;
    if (!registered) {
        register_engine_types();
        register_game_types();
        registered = true;
    }
    const GameHooks hooks = game_hooks();
    AppOptions options;
    options.skill = skill;
    int cleared = 0, runs = 0;
    static double serial_seconds = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        cleared = runs = 0;
        for (const BalanceRun& run : play_balance_runs(options, hooks, 10, threads)) {
            cleared += run.cleared ? 1 : 0;
            ++runs;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (threads == 1) serial_seconds = seconds;
    state.counters["cleared"] = cleared;
    state.counters["runs"] = runs;
    state.counters["threads"] = threads;
    if (threads > 1 && serial_seconds > 0 && seconds > 0 && std::string(skill) == "expert")
        state.counters["x_serial"] = serial_seconds / seconds;
}

void BM_BalanceReportTenLevelsFiveSeeds(benchmark::State& state) {
    balance_report(state, 1);
}
BENCHMARK(BM_BalanceReportTenLevelsFiveSeeds)->Unit(benchmark::kSecond)->Iterations(1);

void BM_BalanceReportTenLevelsFiveSeedsSideBySide(benchmark::State& state) {
    balance_report(state, std::max(1u, std::thread::hardware_concurrency()));
}
BENCHMARK(BM_BalanceReportTenLevelsFiveSeedsSideBySide)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_BalanceReportTenLevelsThreeSkillsFiveSeedsSideBySide(benchmark::State& state) {
    balance_report(state, std::max(1u, std::thread::hardware_concurrency()), "all");
}
BENCHMARK(BM_BalanceReportTenLevelsThreeSkillsFiveSeedsSideBySide)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
