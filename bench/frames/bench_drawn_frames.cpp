// The frames of a 5-level autoplay as a window plays them: the bot's run of the headless frames
// benchmark from the first screen, but with sound on (SDL's dummy device, so clips are decoded
// and mixed as on a phone) and every frame drawn into an offscreen GL surface of 640×360 (a
// quarter of the window's pixels: the rasteriser's share is not what this measures, and one
// run of it is long enough). Each frame is timed
// in the main thread's CPU time in three parts: the game's frame, building what is drawn (the
// render frame: no GL), and the GL calls with the swap. On this machine GL is a software
// rasteriser whose first use of each shader compiles it on the main thread, so the figure that
// speaks for a phone is the game's side (frame + build); the GL part is reported beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/frame_step.h"
#include "bench/thread_time.h"
#include "engine/app/app.h"
#include "engine/app/drivers.h"
#include "engine/core/world.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_service.h"
#include "engine/store/progress_store.h"
#include "game/autoplay/autoplay.h"
#include "game/frame/progress_keys.h"
#include "game/game.h"

namespace recess {
namespace {

using bench::kDt;
using bench::thread_ms;
constexpr int kLevels = 5;
constexpr double kLimit = 1500;  // game seconds; the bot takes about 600
constexpr int kWidth = 640, kHeight = 360;

struct Worst {
    double ms = 0;
    double at = 0;  // game time
    void see(double v, double time) {
        if (v > ms) {
            ms = v;
            at = time;
        }
    }
};

struct Level {
    long long frames = 0;
    Worst game, game_side, whole;
    long long game_side_over_8ms = 0;
};

void BM_FiveLevelAutoplayDrawnFrames(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<Level> levels(kLevels + 1);  // [0]: the first screen, before level 1 starts
    std::vector<double> sides;
    for (auto _ : state) {
        GraphicsOptions go;
        go.width = kWidth;
        go.height = kHeight;
        go.offscreen = true;
        std::string reason;
        auto context = GraphicsContext::open(go, &reason);
        if (!context) {
            state.SkipWithError(("no offscreen GL: " + reason).c_str());
            return;
        }
        register_engine_types();
        register_game_types();
        auto world = std::make_unique<World>(WorldOptions{.seed = 1, .log_to_stderr = false});
        const GameHooks hooks = game_hooks();
        AppOptions app;
        app.width = kWidth;
        app.height = kHeight;
        install_engine_services(*world, app, true, nullptr, &hooks);
        if (hooks.install) hooks.install(*world, app);
        {
            RenderService picture(*world, *context, RenderServiceOptions{false});
            RenderFrame built;
            ready_content(*world);  // as the program's start-up does
            world->load_scene_now("boot");
            start_autoplay(*world);
            while (world->time() < kLimit && !world->quit_requested()) {
                const int number = std::clamp(world->store().get(keys::Num), 0, kLevels + 1);
                if (number > kLevels) break;
                const double c0 = thread_ms();
                world->frame(kDt);
                const double c1 = thread_ms();
                build_render_frame(*world, kWidth, kHeight, built);
                const double c2 = thread_ms();
                picture.draw(*world);
                context->swap();
                const double c3 = thread_ms();
                Level& l = levels[size_t(number)];
                ++l.frames;
                const double game = c1 - c0, build = c2 - c1, gl = (c3 - c2) - build;
                l.game.see(game, world->time());
                l.game_side.see(game + build, world->time());
                l.whole.see(game + build + gl, world->time());
                if (game + build > 8) ++l.game_side_over_8ms;
                sides.push_back(game + build);
            }
        }
        world.reset();
    }
    double worst_side = 0, worst_whole = 0;
    long long over = 0;
    std::fprintf(stderr,
                 "level  frames   game ms  at s     game+build ms  at s     with GL ms  at s\n");
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& l = levels[i];
        if (!l.frames) continue;
        worst_side = std::max(worst_side, l.game_side.ms);
        worst_whole = std::max(worst_whole, l.whole.ms);
        over += l.game_side_over_8ms;
        std::fprintf(stderr, "%5zu  %6lld  %8.3f  %7.2f  %13.3f  %7.2f  %10.3f  %7.2f\n", i,
                     l.frames, l.game.ms, l.game.at, l.game_side.ms, l.game_side.at, l.whole.ms,
                     l.whole.at);
    }
    std::sort(sides.begin(), sides.end());
    state.counters["worst_ms"] = worst_side;
    state.counters["worst_with_gl_ms"] = worst_whole;
    state.counters["frames_over_8ms"] = double(over);
    state.counters["frames"] = double(sides.size());
    if (!sides.empty()) {
        state.counters["median_us"] = sides[sides.size() / 2] * 1000;
        state.counters["p999_us"] =
            sides[std::min(sides.size() - 1, sides.size() * 999 / 1000)] * 1000;
    }
}
BENCHMARK(BM_FiveLevelAutoplayDrawnFrames)
    ->Iterations(1)
    ->Repetitions(1)  // a run is minutes of drawing in software: once, whatever the suite asks
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
