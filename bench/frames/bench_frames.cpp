// The frames of a 10-level autoplay headless, as the program plays it from its first screen:
// the bot goes through the menus and plays levels 1 to 10 in one World. Each frame is timed in
// the thread's own CPU time (on a shared machine the wall clock also counts the frames in which
// the thread was put aside, a few milliseconds each; "wall_over_1ms" counts those); the report
// gives the worst frame of each level with its game time, to find it again, how many frames
// passed 1 ms and a histogram of frame times on stderr. The first repetition of a process has
// the first uses in it (files read and parsed) as a launch has.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/frame_step.h"
#include "bench/thread_time.h"
#include "engine/app/drivers.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "game/autoplay/autoplay.h"
#include "game/frame/progress_keys.h"
#include "game/game.h"

namespace recess {
namespace {

using bench::kDt;
using bench::thread_ms;
constexpr int kLevels = 10;
constexpr double kLimit = 3000;  // game seconds; the bot takes about 1350

// Upper edges of the histogram's bins, in milliseconds; the last bin is everything above.
constexpr std::array<double, 8> kBins{0.025, 0.05, 0.1, 0.25, 0.5, 1, 2, 4};

struct Level {
    double worst_ms = 0;
    double worst_at = 0;  // game time of the worst frame
    long long frames = 0;
    long long over_1ms = 0;
    std::array<long long, kBins.size() + 1> bins{};
};

void BM_TenLevelAutoplayFrames(benchmark::State& state) {
    std::vector<Level> levels(kLevels + 1);  // [0]: the first screen, before level 1 starts
    std::vector<double> all;
    long long wall_over = 0;
    for (auto _ : state) {
        auto world = make_game_world(WorldOptions{.seed = 1, .log_to_stderr = false});
        ready_content(*world);  // as the program's start-up does
        world->load_scene_now("boot");
        start_autoplay(*world);
        while (world->time() < kLimit && !world->quit_requested()) {
            const int number = std::clamp(world->store().get(keys::Num), 0, kLevels + 1);
            if (number > kLevels) break;
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = thread_ms();
            world->frame(kDt);
            const double ms = thread_ms() - c0;
            if (std::chrono::steady_clock::now() - t0 > std::chrono::milliseconds(1)) ++wall_over;
            Level& l = levels[size_t(number)];
            ++l.frames;
            if (ms > l.worst_ms) {
                l.worst_ms = ms;
                l.worst_at = world->time();
            }
            if (ms > 1) ++l.over_1ms;
            const size_t bin =
                size_t(std::lower_bound(kBins.begin(), kBins.end(), ms) - kBins.begin());
            ++l.bins[bin];
            all.push_back(ms);
        }
    }
    double worst = 0;
    long long over = 0;
    std::fprintf(stderr, "level  frames   worst ms  at s     >1 ms  |");
    for (double b : kBins) std::fprintf(stderr, " <%gms", b);
    std::fprintf(stderr, " more\n");
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& l = levels[i];
        if (!l.frames) continue;
        worst = std::max(worst, l.worst_ms);
        over += l.over_1ms;
        std::fprintf(stderr, "%5zu  %6lld  %9.3f  %7.2f  %5lld  |", i, l.frames, l.worst_ms,
                     l.worst_at, l.over_1ms);
        for (long long n : l.bins) std::fprintf(stderr, " %lld", n);
        std::fprintf(stderr, "\n");
        if (i > 0) state.counters["L" + std::to_string(i) + "_worst_ms"] = l.worst_ms;
    }
    std::sort(all.begin(), all.end());
    state.counters["worst_ms"] = worst;
    state.counters["frames_over_1ms"] = double(over);
    state.counters["wall_over_1ms"] = double(wall_over);
    state.counters["frames"] = double(all.size());
    if (!all.empty()) {
        state.counters["median_us"] = all[all.size() / 2] * 1000;
        state.counters["p999_us"] = all[std::min(all.size() - 1, all.size() * 999 / 1000)] * 1000;
    }
}
// The frame that loads LEVEL 1 again, as each level after the first starts: the old scene goes,
// the new one is made and wakes. The World has made it once before the timing starts, so this is
// the cost of every later level's load frame (thread CPU time).
void BM_LevelLoadFrame(benchmark::State& state) {
    auto world = make_game_world(WorldOptions{.seed = 1, .log_to_stderr = false});
    ready_content(*world);
    world->load_scene_now("LEVEL 1");
    for (int i = 0; i < 30; ++i) world->frame(kDt);
    std::vector<double> all;
    for (auto _ : state) {
        world->load_scene("LEVEL 1");
        const double c0 = thread_ms();
        world->frame(kDt);
        all.push_back(thread_ms() - c0);
        state.PauseTiming();
        for (int i = 0; i < 30; ++i) world->frame(kDt);
        state.ResumeTiming();
    }
    std::sort(all.begin(), all.end());
    if (!all.empty()) {
        state.counters["median_ms"] = all[all.size() / 2];
        state.counters["worst_ms"] = all.back();
    }
}
BENCHMARK(BM_LevelLoadFrame)->Iterations(40)->Unit(benchmark::kMillisecond);

double maximum(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}
double minimum(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

BENCHMARK(BM_TenLevelAutoplayFrames)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
