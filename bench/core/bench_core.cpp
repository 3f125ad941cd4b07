// The runtime's own overhead: a frame of many idle components, resuming many routines,
// loading a large scene.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/frame_step.h"
#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"

using recess::bench::kDt;

namespace recess {
namespace {

// A component whose per-frame hooks have empty bodies, so a frame over many of them measures the
// calling and bookkeeping around the hooks rather than work inside them. The scene-loading
// benchmark uses the same type for its two described fields.
class Idle : public Behaviour {
    RECESS_BEHAVIOUR(Idle, Behaviour)
  public:
    float speed = 1;
    EntityRef target;
    static void describe(Schema<Idle>& s) {
        // These names are the keys under "fields" in the scene JSON that BM_LoadSceneOf500Objects
        // writes; rename one here and it must change there too.
        s.field("speed", &Idle::speed).field("target", &Idle::target);
    }
    void update() override {}
    void late_update() override {}
    void fixed_update() override {}
};
RECESS_DEFINE_BEHAVIOUR(Idle)

class Waiter : public Behaviour {
    RECESS_BEHAVIOUR(Waiter, Behaviour)
  public:
    long long resumed = 0;
    Routine loop() {
        for (;;) {
            // The wait comes before the count, so starting a routine adds nothing and each later
            // resumption adds one. The loop has no exit, which keeps the number of live routines
            // constant through a run.
            co_await next_frame();
            ++resumed;
        }
    }
};
RECESS_DEFINE_BEHAVIOUR(Waiter)

WorldOptions quiet() {
    WorldOptions o;
    o.log_to_stderr = false;
    // The same folder that BM_LoadSceneOf500Objects fills with its scenes; the two paths must stay
    // equal or the load looks elsewhere.
    o.content_dir = std::filesystem::temp_directory_path() / "recess_bench_content";
    return o;
}

void BM_FrameOf1000ObjectsWith3Behaviours(benchmark::State& state) {
    World world(quiet());
    for (int i = 0; i < 1000; ++i) {
        Entity& e = world.create("o" + std::to_string(i));
        world.activate_new(e);
        for (int k = 0; k < 3; ++k) e.add<Idle>();
    }
    // One untimed frame first, so work done only on the components' first frame stays out of the
    // measurement.
    world.frame(kDt);
    for (auto _ : state) world.frame(kDt);
}
BENCHMARK(BM_FrameOf1000ObjectsWith3Behaviours)->Unit(benchmark::kMicrosecond);

// The floor for the one above: the same 3000 components as plain objects behind a virtual
// base, each pass calling update and late_update on every one and fixed_update as often as a
// 1/60 s frame has physics steps (5 in 6).
struct PlainPart {
    virtual ~PlainPart() = default;
    virtual void update() = 0;
    virtual void late_update() = 0;
    virtual void fixed_update() = 0;
};
struct PlainIdle final : PlainPart {
    float speed = 1;
    // DoNotOptimize makes the field count as used, so the compiler can't reduce the call to
    // nothing.
    void update() override { benchmark::DoNotOptimize(speed); }
    void late_update() override { benchmark::DoNotOptimize(speed); }
    void fixed_update() override { benchmark::DoNotOptimize(speed); }
};

void BM_FrameOf3000PlainVirtualParts(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainPart>> parts;
    for (int i = 0; i < 3000; ++i) parts.push_back(std::make_unique<PlainIdle>());
    int frame = 0;
    for (auto _ : state) {
        // Passes 1 to 5 run the physics step and pass 6 skips it, then the pattern repeats: 50
        // steps in 60 frames.
        if (++frame % 6 != 0)
            for (auto& p : parts) p->fixed_update();
        for (auto& p : parts) p->update();
        for (auto& p : parts) p->late_update();
    }
}
BENCHMARK(BM_FrameOf3000PlainVirtualParts)->Unit(benchmark::kMicrosecond);

void BM_Resume10000Routines(benchmark::State& state) {
    World world(quiet());
    Entity& e = world.create("w");
    world.activate_new(e);
    auto& w = e.add<Waiter>();
    // Each loop() call creates a separate coroutine, while all 10,000 share one owner, one name
    // and one counter.
    for (int i = 0; i < 10000; ++i) w.start_routine("r", w.loop());
    // A zero time step is enough because the routines wait for the next frame and not for a
    // duration.
    for (auto _ : state) world.frame(0);
    state.SetItemsProcessed(state.iterations() * 10000);  // items/s: routines resumed a second
}
BENCHMARK(BM_Resume10000Routines)->Unit(benchmark::kMicrosecond);

// The floor for the one above: the same number of plain coroutines, each resumed once a pass
// by a loop over their handles, with no scheduler, owner or wait to look at.
struct RawTask {
    struct promise_type {
        RawTask get_return_object() {
            return RawTask{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        // The body doesn't start when raw_loop is called; it first runs at the first resume().
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
    // A plain handle without ownership: RawTask has no destructor, so the coroutine outlives the
    // temporary it was returned in, and whoever keeps the handle must destroy it.
    std::coroutine_handle<promise_type> handle;
};

// The coroutine keeps only the pointer, so the counter has to outlive every resume.
RawTask raw_loop(long long* resumed) {
    for (;;) {
        co_await std::suspend_always{};
        ++*resumed;
    }
}

void BM_Resume10000RawCoroutines(benchmark::State& state) {
    long long resumed = 0;
    std::vector<std::coroutine_handle<RawTask::promise_type>> tasks;
    for (int i = 0; i < 10000; ++i) {
        tasks.push_back(raw_loop(&resumed).handle);
        // Runs each coroutine up to its first suspension, before any increment, so that every
        // timed resume does the same work: one increment and one suspension.
        tasks.back().resume();
    }
    for (auto _ : state)
        for (auto h : tasks) h.resume();
    benchmark::DoNotOptimize(resumed);
    // The loops never finish by themselves, so their frames are freed here; each is suspended at
    // its co_await, as destroy() requires.
    for (auto h : tasks) h.destroy();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10000RawCoroutines)->Unit(benchmark::kMicrosecond);

void BM_LoadSceneOf500Objects(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "recess_bench_content";
    std::filesystem::create_directories(dir / "scenes");
    {
        // Ids run from 1 to 500 and each target is the next object's id: i = 0 has id 1 and
        // targets 2, while i = 499 has id 500 and wraps round to 1. Objects therefore refer to
        // ones later in the file as well as to an earlier one.
        nlohmann::json objects = nlohmann::json::array();
        for (int i = 0; i < 500; ++i)
            objects.push_back({{"id", i + 1},
                               {"name", "Obj" + std::to_string(i)},
                               {"position", {i * 0.5, 0, 0}},
                               {"components",
                                {{{"type", "Idle"},
                                  {"fields", {{"speed", 2.5}, {"target", (i + 1) % 500 + 1}}}}}}});
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the World loads it.
        std::ofstream(dir / "scenes" / "big.json") << nlohmann::json{{"objects", objects}}.dump();
        std::ofstream(dir / "scenes" / "none.json") << R"({"objects": []})";
    }
    // The scene names its component type as the string "Idle", so the type is registered before
    // the first load.
    register_type<Idle>();
    World world(quiet());
    for (auto _ : state) {
        world.load_scene_now("big");
        state.PauseTiming();
        // Switching to the empty scene with the clock paused keeps the removal of the 500 objects
        // out of the next timed load.
        world.load_scene_now("none");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSceneOf500Objects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
