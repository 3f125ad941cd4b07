/*
 * Shows the end of a run again by playing its input tape from the start in a second World.
 * WatchKeeper starts a ReplayWatch once the tape has an end mark and gives it a slice of time per
 * frame to catch up, unseen, to the first frame worth showing. take then hands it over, finishing
 * whatever is left, and advance plays the rest at the plan's speed. Both the catching up and the
 * showing go through step, so the second World gets the same frame times, focus and screen changes
 * as the run did.
 */
#include "engine/app/replay_watch.h"

#include <chrono>
#include <cstdio>

#include "engine/app/drivers.h"
#include "engine/core/app_events.h"
#include "engine/input/input_service.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui_event_service.h"

namespace recess {

// Call it before play changes the store: the entries taken here are the progress the replay starts
// from.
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
    // Has to come before prepare_world, so that the game's install and its first scene already
    // find the run's progress.
    for (const auto& [key, value] : start.store) world->store().set(key, value);
    if (!prepare_world(*world, setup, false)) return nullptr;
    // The source goes in after the first scene has loaded and before any frame is played.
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
    auto w = begin(start, std::move(tape), plan, log);
    if (!w) return nullptr;
    w->catch_up(1e9);
    w->ready(log);
    return w;
}

std::unique_ptr<ReplayWatch> ReplayWatch::begin(const RunStart& start,
                                                std::shared_ptr<const InputTape> tape,
                                                const WatchPlan& plan, Log& log) {
    const uint64_t end = tape ? tape->end_mark : 0;
    // An end mark of 0 means no defeat, and a missing tape is treated the same, so the second test
    // never touches a null tape.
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
    // Worked example: frames of 0.25 s, end 100, lead 1 and slow 0.5 give first_ 96 and slow_from_
    // 98. The break comes before first_ moves, so the lead is not exceeded.
    for (uint64_t f = end; f > scene_first; --f) {
        before += tape->dt(f);
        if (before > plan.lead) break;
        w->first_ = f - 1;
        if (before <= plan.slow) w->slow_from_ = f - 1;
    }
    w->find_last();
    auto source = std::make_unique<TapeSource>(tape);
    // The World's input service takes over the source; this plain pointer is kept so that extend
    // can reach it.
    w->source_ = source.get();
    w->world_ = make_run_world(start, std::move(source));
    if (!w->world_) {
        log.error("watch: the run's World could not be built again");
        return nullptr;
    }
    // It plays a tape; it keeps none of its own.
    if (auto* input = w->world_->service<InputService>()) input->taping = false;
    w->prepared_in_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return w;
}

// Adds frames after the defeat until plan_.after seconds are covered or the tape ends. The frame
// that crosses the limit is included.
void ReplayWatch::find_last() {
    double after = 0;
    last_ = tape_->end_mark;
    while (last_ < tape_->frames() && after < plan_.after) after += tape_->dt(++last_);
}

bool ReplayWatch::catch_up(double seconds) {
    const auto began = std::chrono::steady_clock::now();
    const auto spent = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    };
    // A few frames between looks at the clock: a frame is some microseconds.
    while (!caught_up()) {
        // The clock is read only after a batch, so even a budget of 0 moves up to 16 frames ahead.
        for (int i = 0; i < 16 && !caught_up(); ++i) step();
        if (spent() >= seconds) break;
    }
    prepared_in_ += spent();
    return caught_up();
}

// The longer tape must continue the same run, because next_, next_focus_ and next_screen_ keep
// their places in it. Only its length and end mark are checked.
void ReplayWatch::extend(std::shared_ptr<const InputTape> longer) {
    if (!longer || longer->frames() < tape_->frames() || longer->end_mark != tape_->end_mark)
        return;
    tape_ = std::move(longer);
    if (source_) source_->extend(tape_);
    find_last();
}

void ReplayWatch::ready(Log& log) {
    char line[160];
    std::snprintf(line, sizeof line, "watch: frames %llu to %llu of the run, built in %.0f ms",
                  static_cast<unsigned long long>(first_), static_cast<unsigned long long>(last_),
                  prepared_in_ * 1000);
    log.info(line);
    show(speed());
}

// Plays frame next_. Focus and screen changes due by then are reported first, so the frame runs
// under the conditions it had in the run; the two cursors only move forward.
void ReplayWatch::step() {
    if (over()) return;
    const auto& focus = tape_->focus_changes();
    for (; next_focus_ < focus.size() && focus[next_focus_].frame <= next_; ++next_focus_)
        report_focus(*world_, focus[next_focus_].has_focus);
    // The run's screen, not the one the replay is drawn on now.
    const auto& screens = tape_->screen_changes();
    for (; next_screen_ < screens.size() && screens[next_screen_].frame <= next_; ++next_screen_)
        if (UiEventService* ui = world_->service<UiEventService>())
            ui->set_screen_size({screens[next_screen_].width, screens[next_screen_].height});
    // Frames before first_ are still played in full, since the state at first_ depends on them.
    world_->set_unseen(next_ < first_);
    world_->frame(tape_->dt(next_));
    ++next_;
}

// While shown_speed_ is 0 the device is only stored, and ready passes it on together with the
// speed.
void ReplayWatch::set_viewer_device(InputDevice device) {
    viewer_ = device;
    if (shown_speed_ != 0) show(speed());
}

void ReplayWatch::show(double speed) {
    if (speed == shown_speed_ && viewer_ == shown_viewer_) return;
    shown_speed_ = speed;
    shown_viewer_ = viewer_;
    if (game_.watch_shown) game_.watch_shown(*world_, speed, viewer_);
}

bool ReplayWatch::advance(double wall_seconds) {
    wall_ += wall_seconds * speed();
    // A frame plays once its whole length fits in the scaled time, and the remainder waits in
    // wall_. At speed 0.5 with frames and calls of 0.02 s, every second call plays one. over() is
    // tested first, so dt is not asked for a frame past the end.
    while (!over() && shown_ + tape_->dt(next_) <= wall_) {
        shown_ += tape_->dt(next_);
        step();
        // The speed can change from one frame to the next within a single call.
        show(speed());
    }
    return !over();
}

void WatchKeeper::note_screen(World& world) {
    auto* input = world.service<InputService>();
    const UiEventService* ui = world.service<UiEventService>();
    if (input && ui) input->tape().note_screen(ui->screen_size().x, ui->screen_size().y);
}

void WatchKeeper::after_frame(World& world, double slice) {
    const auto* input = world.service<InputService>();
    if (!input) return;
    const InputTape& tape = input->tape();
    // A later defeat, or play went on in a scene loaded since.
    if (pending_ && (tape.end_mark != pending_mark_ || tape.scene_loaded_after > pending_mark_))
        pending_.reset();
    if (!pending_ && tape.end_mark != 0 && tape.end_mark != tried_mark_ &&
        tape.scene_loaded_after < tape.end_mark) {
        // Remembered even if begin fails, so that a failed build is not tried again on every
        // frame.
        tried_mark_ = pending_mark_ = tape.end_mark;
        pending_ =
            ReplayWatch::begin(start_, std::make_shared<const InputTape>(tape), {}, world.log());
    }
    if (pending_ && !pending_->caught_up()) pending_->catch_up(slice);
}

std::unique_ptr<ReplayWatch> WatchKeeper::take(World& world) {
    const auto* input = world.service<InputService>();
    if (!input) return nullptr;
    // A fresh copy, because the pending watch was built on a tape that may have grown since.
    auto tape = std::make_shared<const InputTape>(input->tape());
    std::unique_ptr<ReplayWatch> w = std::move(pending_);
    if (!w || pending_mark_ != tape->end_mark)
        w = ReplayWatch::begin(start_, tape, {}, world.log());
    if (!w) return nullptr;
    // Extending comes first, so the frames played since the defeat count towards last_.
    w->extend(tape);
    w->catch_up(1e9);
    w->set_viewer_device(input->state().last_device);
    w->ready(world.log());
    return w;
}

}  // namespace recess
