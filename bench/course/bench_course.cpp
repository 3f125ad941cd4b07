// The course played headless by the bot, without drawing: one frame near the end of the race,
// when the clock rewrites the most keys, the clock's own update there, and a whole race against
// the clock on the wall.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/frame_step.h"
#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "game/autoplay/autoplay.h"
#include "game/course/course_flags.h"
#include "game/course/course_ghost.h"
#include "game/course/timer.h"
#include "game/game.h"
#include "game/screens/screen_names.h"
#include "game/screens/ui_manager.h"

namespace recess {
namespace {

using bench::kDt;

void register_once() {
    static bool registered = false;
    if (!registered) {
        register_engine_types();
        register_game_types();
        registered = true;
    }
}

// A kept best run of a whole race, one sample a frame, walking down the field.
GhostRun long_ghost() {
    GhostRun run;
    run.seconds = 110;
    for (int i = 0; i < 110 * 60; ++i)
        run.samples.push_back({i * kDt, {41.5f - i * 0.01f, 0.02f, 0.5f}});
    return run;
}

struct Course {
    explicit Course(bool ghost = false) {
        world = make_game_world(WorldOptions{.log_to_stderr = false});
        if (ghost) world->global<CourseGhostMemory>() = {true, long_ghost()};
        world->load_scene_now("COURSE 1");
        start_autoplay(*world);
    }
    bool won() const {
        const UIManager* ui = world->find_first<UIManager>();
        if (!ui) return false;
        for (const UI_Screen& s : ui->UIMenus)
            if (s.UI_Name == screens::Win)
                if (Entity* e = s.UI_Gameobject.get(); e && e->active_in_hierarchy()) return true;
        return false;
    }
    const Timer* clock() const { return world->find_first<Timer>(); }
    std::unique_ptr<World> world;
};

// Into the final green: every phase writer of the clock holds, most mailboxes read 500.
void to_final_green(Course& c) {
    for (int i = 0; i < 200 * 60; ++i) {
        c.world->frame(kDt);
        if (const Timer* t = c.clock(); t && t->StartTime < 10) return;
    }
}

// The same frame with and without the best run's ghost racing beside the fighter (arg 1).
void BM_CourseFrameNearTheEnd(benchmark::State& state) {
    std::unique_ptr<Course> course;
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            course = std::make_unique<Course>(state.range(0) == 1);
            to_final_green(*course);
            left = 240;  // four seconds of the final green and the final red
            state.ResumeTiming();
        }
        course->world->frame(kDt);
        --left;
    }
}
BENCHMARK(BM_CourseFrameNearTheEnd)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("ghost")
    ->Unit(benchmark::kMicrosecond);

// The clock alone in a World, in the final green with every done flag set: its cascade and
// its fold, about 75 store writes a frame.
void BM_ClockUpdateNearTheEnd(benchmark::State& state) {
    register_once();
    World w(WorldOptions{.log_to_stderr = false});
    Entity& e = w.create("Clock");
    Timer& t = e.add<Timer>();
    w.activate_new(e);
    w.frame(0);
    course_runner_flags(w).playAudio.fill(true);
    course_signal_flags(w).playAudio.fill(true);
    for (auto _ : state) {
        t.StartTime = 10;
        w.frame(kDt);
    }
}
BENCHMARK(BM_ClockUpdateNearTheEnd)->Unit(benchmark::kMicrosecond);

void BM_BotRunsTheCourse(benchmark::State& state) {
    double game_seconds = 0, real_seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Course course;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        while (!course.won() && course.world->time() < 200) course.world->frame(kDt);
        const auto t1 = std::chrono::steady_clock::now();
        if (!course.won()) {
            state.SkipWithError("the bot did not finish the course");
            break;
        }
        game_seconds += course.world->time();
        real_seconds += std::chrono::duration<double>(t1 - t0).count();
        ++runs;
    }
    if (runs > 0) {
        state.counters["race_game_s"] = game_seconds / runs;
        state.counters["x_real_time"] = game_seconds / real_seconds;
    }
}
BENCHMARK(BM_BotRunsTheCourse)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
