#pragma once
// WATCH: the last seconds before a defeat played again in a World of its own. That World is
// built as the run's began (the seed, the store's values, the first scene, the bot), fed the
// run's taped input at full speed up to the start of what is shown, then stepped frame by
// frame at the pace of the show: real speed, then half speed through the final blow.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/input/input_tape.h"

namespace recess {

// How a run began: enough to build its World again.
struct RunStart {
    AppOptions options;  // the first scene, the bot, the screen
    GameHooks game;
    WorldOptions world;                              // seed and content
    std::vector<std::pair<std::string, int>> store;  // every value when the run began
};

// Taken from a World made with these options before anything ran in it.
RunStart run_start(World& world, const AppOptions& options, const GameHooks& game,
                   const WorldOptions& world_options);

// A World built as the run began, its store in memory with the run's first values and
// `source` its input from the first frame. Null when the first scene does not load.
std::unique_ptr<World> make_run_world(const RunStart& start, std::unique_ptr<InputSource> source);

struct WatchPlan {
    double lead = 10;         // seconds shown before the defeat (never before its scene began)
    double slow = 2;          // of those, the last ones at `slow_speed`, and
    double after = 1;         //   this many after the defeat
    double slow_speed = 0.5;  // the pace of the final blow
};

class ReplayWatch {
  public:
    // The World run up to the first frame shown. Null with a line in `log` when the tape has
    // no defeat or the World cannot be built.
    static std::unique_ptr<ReplayWatch> prepare(const RunStart& start,
                                                std::shared_ptr<const InputTape> tape,
                                                const WatchPlan& plan, Log& log);
    // The same in steps: the World built, then run up to the first frame shown a slice at a
    // time (the driver does it between a defeat and the next scene, while GAME OVER comes up),
    // and the tape brought up to date once WATCH is pressed, for the seconds after the defeat.
    static std::unique_ptr<ReplayWatch> begin(const RunStart& start,
                                              std::shared_ptr<const InputTape> tape,
                                              const WatchPlan& plan, Log& log);
    // Runs frames up to the first shown for at most `seconds` of wall time; true once there.
    bool catch_up(double seconds);
    bool caught_up() const { return next_ >= first_; }
    // A later copy of the run's tape (the same frames, and more after them).
    void extend(std::shared_ptr<const InputTape> longer);
    // Caught up and extended: shows from its first frame (one line in `log`).
    void ready(Log& log);
    // The device in the watching player's hand: what the replay's hints speak of.
    void set_viewer_device(InputDevice device);

    World& world() { return *world_; }
    const World& world() const { return *world_; }
    // Shows `wall_seconds` more of the watch; false once it is over.
    bool advance(double wall_seconds);
    bool over() const { return next_ > last_; }
    // The pace now: 1 real speed, or the plan's slow speed near the defeat.
    double speed() const { return next_ >= slow_from_ ? plan_.slow_speed : 1.0; }

    // Frames of the tape: the first shown, the one the pace slows at, the defeat's, the last.
    uint64_t first_frame() const { return first_; }
    uint64_t slow_frame() const { return slow_from_; }
    uint64_t end_frame() const { return tape_->end_mark; }
    uint64_t last_frame() const { return last_; }
    uint64_t next_frame() const { return next_; }
    double prepared_in() const { return prepared_in_; }  // wall seconds to build and run up
    // Runs the next frame of the tape, whatever the pace (tests step it frame by frame).
    void step();

  private:
    ReplayWatch(const RunStart& start, std::shared_ptr<const InputTape> tape,
                const WatchPlan& plan);
    void show(double speed);
    void find_last();

    GameHooks game_;
    std::shared_ptr<const InputTape> tape_;
    WatchPlan plan_;
    std::unique_ptr<World> world_;
    TapeSource* source_ = nullptr;
    uint64_t first_ = 1, slow_from_ = 1, last_ = 0;
    uint64_t next_ = 1;  // the tape's frame the World runs next
    size_t next_focus_ = 0, next_screen_ = 0;
    double wall_ = 0, shown_ = 0;  // the watch's seconds asked for and run
    double shown_speed_ = 0;       // the pace the game was last told of
    InputDevice viewer_ = InputDevice::None, shown_viewer_ = InputDevice::None;
    double prepared_in_ = 0;
};

// What a driver keeps for WATCH: the watch of the last defeat built a slice at a time after it
// (never while the fighter plays: a scene loaded since the defeat drops it), handed over ready
// when WATCH is pressed.
class WatchKeeper {
  public:
    explicit WatchKeeper(RunStart start) : start_(std::move(start)) {}
    // After each frame of the run: at most `slice` wall seconds of building.
    void after_frame(World& world, double slice = 0.004);
    // WATCH pressed: the watch at its first frame, or null with a line in the run's log.
    std::unique_ptr<ReplayWatch> take(World& world);
    const ReplayWatch* pending() const { return pending_.get(); }
    // After each drawing of the run: the screen its UI lays out on next, kept on the tape.
    static void note_screen(World& world);

  private:
    RunStart start_;
    std::unique_ptr<ReplayWatch> pending_;
    uint64_t pending_mark_ = 0, tried_mark_ = 0;
};

}  // namespace recess
