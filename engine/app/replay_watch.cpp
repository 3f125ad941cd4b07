#include "engine/app/replay_watch.h"

#include <chrono>
#include <cstdio>

#include "engine/app/drivers.h"
#include "engine/core/app_events.h"
#include "engine/input/input_service.h"
#include "engine/store/progress_store.h"

namespace recess {

RunStart run_start(World& world, const AppOptions& options, const GameHooks& game,
                   const WorldOptions& world_options) {
    return RunStart{options, game, world_options, world.store().entries()};
}

std::unique_ptr<World> make_run_world(const RunStart& start, std::unique_ptr<InputSource> source) {
    RunSetup setup{start.options, start.game, start.world};
    setup.world.store_path = ":memory:";
    setup.world.log_to_stderr = false;
    // Only the run itself: none of its files, no second recording, no content watch.
    AppOptions& o = setup.options;
    o.log_file.clear();
    o.input_script.clear();
    o.record_file.clear();
    o.replay_file.clear();
    o.screenshot.clear();
    o.watch = false;
    register_engine_types();
    if (start.game.register_types) start.game.register_types();
    auto world = std::make_unique<World>(setup.world);
    for (const auto& [key, value] : start.store) world->store().set(key, value);
    if (!prepare_world(*world, setup, false)) return nullptr;
    if (auto* input = world->service<InputService>(); input && source)
        input->set_source(std::move(source));
    return world;
}

ReplayWatch::ReplayWatch(const RunStart& start, std::shared_ptr<const InputTape> tape,
                         const WatchPlan& plan)
    : game_(start.game), tape_(std::move(tape)), plan_(plan) {}

std::unique_ptr<ReplayWatch> ReplayWatch::prepare(const RunStart& start,
                                                  std::shared_ptr<const InputTape> tape,
                                                  const WatchPlan& plan, Log& log) {
    const uint64_t end = tape ? tape->end_mark : 0;
    if (end == 0 || end > tape->frames()) {
        log.info("watch: no defeat in this run to show again");
        return nullptr;
    }
    const auto began = std::chrono::steady_clock::now();
    std::unique_ptr<ReplayWatch> w(new ReplayWatch(start, tape, plan));
    // Back from the defeat: the lead, then the slow part within it; not before the scene.
    const uint64_t scene_first = tape->scene_loaded_after + 1;
    double before = 0;
    w->first_ = end;
    w->slow_from_ = end;
    for (uint64_t f = end; f > scene_first; --f) {
        before += tape->dt(f);
        if (before > plan.lead) break;
        w->first_ = f - 1;
        if (before <= plan.slow) w->slow_from_ = f - 1;
    }
    double after = 0;
    w->last_ = end;
    while (w->last_ < tape->frames() && after < plan.after) after += tape->dt(++w->last_);

    w->world_ = make_run_world(start, std::make_unique<TapeSource>(tape));
    if (!w->world_) {
        log.error("watch: the run's World could not be built again");
        return nullptr;
    }
    // It plays a tape; it keeps none of its own.
    if (auto* input = w->world_->service<InputService>()) input->taping = false;
    while (w->next_ < w->first_) w->step();
    w->prepared_in_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    char line[160];
    std::snprintf(line, sizeof line, "watch: frames %llu to %llu of the run, ready in %.0f ms",
                  static_cast<unsigned long long>(w->first_),
                  static_cast<unsigned long long>(w->last_), w->prepared_in_ * 1000);
    log.info(line);
    w->show(w->speed());
    return w;
}

void ReplayWatch::step() {
    if (over()) return;
    const auto& focus = tape_->focus_changes();
    for (; next_focus_ < focus.size() && focus[next_focus_].frame <= next_; ++next_focus_)
        report_focus(*world_, focus[next_focus_].has_focus);
    world_->frame(tape_->dt(next_));
    ++next_;
}

void ReplayWatch::show(double speed) {
    if (speed == shown_speed_) return;
    shown_speed_ = speed;
    if (game_.watch_shown) game_.watch_shown(*world_, speed);
}

bool ReplayWatch::advance(double wall_seconds) {
    wall_ += wall_seconds * speed();
    while (!over() && shown_ + tape_->dt(next_) <= wall_) {
        shown_ += tape_->dt(next_);
        step();
        show(speed());
    }
    return !over();
}

}  // namespace recess
