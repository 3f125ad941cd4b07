// WATCH's costs: keeping the run's input in memory on every frame of a fight, and building the
// last seconds before a defeat again (the World made anew and run up to them) after runs of
// one, five and ten minutes.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "../mid_wave.h"
#include "bench/frame_step.h"
#include "engine/app/replay_watch.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_service.h"
#include "game/frame/progress_keys.h"
#include "game/game.h"

namespace recess {
namespace {

using bench::kDt;

RunStart bot_run(int level) {
    RunStart s;
    s.options.headless = true;
    s.options.scene = "LEVEL 1";
    s.options.autoplay = true;
    s.game = game_hooks();
    s.world.seed = 3;
    s.store = {{"GDPR", 1}, {keys::Num, level}};
    return s;
}

// A frame of the fight with the bot playing and a key going down or up every frame (more
// input than a player gives), with the tape on or off. The ratio of the two is what keeping
// the input costs a frame.
void BM_FightFrame(benchmark::State& state) {
    const bool taping = state.range(0) != 0;
    auto source = std::make_unique<QueueSource>();
    QueueSource& keys = *source;
    auto world = make_run_world(bot_run(1), std::move(source));
    world->service<InputService>()->taping = taping;
    bench::to_mid_wave(*world);
    bool down = false;
    for (auto _ : state) {
        keys.push(InputEvent::key_change(Key::L, down = !down));
        world->frame(kDt);
    }
}
BENCHMARK(BM_FightFrame)
    ->ArgName("tape")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

// The input step alone, the part the tape adds to.
void BM_InputStep(benchmark::State& state) {
    const bool taping = state.range(0) != 0;
    auto source = std::make_unique<QueueSource>();
    QueueSource& keys = *source;
    auto world = make_run_world(bot_run(1), std::move(source));
    auto* input = world->service<InputService>();
    input->taping = taping;
    world->frame(kDt);
    bool down = false;
    for (auto _ : state) {
        keys.push(InputEvent::key_change(Key::L, down = !down));
        input->on_input(*world);
    }
}
BENCHMARK(BM_InputStep)->ArgName("tape")->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// The bot fights for `minutes` of game time (levels one after the other, from level 5 on),
// then the watch of its last ten seconds is built: the time from WATCH to the first frame.
void BM_PrepareWatch(benchmark::State& state) {
    const int minutes = static_cast<int>(state.range(0));
    static std::map<int, std::shared_ptr<const InputTape>> tapes;
    const RunStart start = bot_run(5);
    auto& tape = tapes[minutes];
    if (!tape) {
        auto world = make_run_world(start, nullptr);
        const int frames = minutes * 60 * 60;
        for (int i = 0; i < frames; ++i) world->frame(kDt);
        auto* input = world->service<InputService>();
        input->tape().mark_end();
        for (int i = 0; i < 120; ++i) world->frame(kDt);
        tape = std::make_shared<const InputTape>(input->tape());
    }
    Log log;
    LogCapture quiet(log);
    for (auto _ : state) {
        auto watch = ReplayWatch::prepare(start, tape, {}, log);
        benchmark::DoNotOptimize(watch);
        if (!watch) state.SkipWithError("no watch");
    }
    state.counters["run_s"] = minutes * 60.0;
}
BENCHMARK(BM_PrepareWatch)
    ->ArgName("minutes")
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
