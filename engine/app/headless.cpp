#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/app/drivers.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_record.h"
#include "engine/input/input_script.h"
#include "engine/render/gl_context.h"
#include "engine/store/progress_store.h"

namespace recess {

bool prepare_world(World& world, const RunSetup& setup, bool with_sound) {
    const AppOptions& o = setup.options;
    // Every output asked for must be written, or the run fails before it starts.
    if (!o.log_file.empty() && !world.log().open_file(o.log_file)) {
        world.log().error("cannot open the log file '" + o.log_file + "'");
        return false;
    }
    // A script that cannot be read is a failed run, as a replay that cannot be read is.
    if (!o.input_script.empty() && o.replay_file.empty()) {
        std::error_code ec;
        if (std::filesystem::is_directory(o.input_script, ec)) {
            world.log().error("input script '" + o.input_script +
                              "' cannot be read: it is a folder");
            return false;
        }
        if (!ScriptSource::load(o.input_script, world.log())) return false;
    }
    install_engine_services(world, o, with_sound, setup.replay.get());
    auto* input = world.service<InputService>();
    if (!o.record_file.empty() && !(input && input->recording())) return false;
    if (setup.game.install) setup.game.install(world, o);
    std::string scene = o.scene.empty() ? setup.game.boot_scene : o.scene;
    if (!world.load_scene_now(scene)) return false;
    if (o.autoplay && setup.game.start_autoplay) setup.game.start_autoplay(world);
    return true;
}

bool finish_world(World& world, const RunSetup& setup) {
    const AppOptions& o = setup.options;
    bool written = world.store().flush();
    if (!written)
        world.log().error("progress store " + world.store().path() +
                          ": the run's progress was not saved");
    // The recorder says why when a write fails, and stops.
    auto* input = world.service<InputService>();
    if (!o.record_file.empty() && !(input && input->recording())) written = false;
    if (o.dump_store)
        for (auto& [k, v] : world.store().entries()) std::printf("%s = %d\n", k.c_str(), v);
    return written;
}

bool load_replay(RunSetup& setup) {
    AppOptions& o = setup.options;
    if (o.replay_file.empty()) return true;
    Log log;
    auto rec = InputRecording::load(o.replay_file, log);
    if (!rec) return false;
    const auto& h = rec->header;
    if (h.contains("seed") && h["seed"].is_number_unsigned())
        setup.world.seed = h["seed"].get<uint64_t>();
    if (h.contains("scene") && h["scene"].is_string() && o.scene.empty())
        o.scene = h["scene"].get<std::string>();
    if (h.contains("autoplay") && h["autoplay"].is_boolean())
        o.autoplay = h["autoplay"].get<bool>();
    if (rec->screen && !o.size_given) {
        o.width = rec->screen->width;
        o.height = rec->screen->height;
        o.density = rec->screen->density;
    }
    setup.replay = std::make_shared<const InputRecording>(std::move(*rec));
    return true;
}

int run_headless(const RunSetup& given) {
    RunSetup setup = given;
    AppOptions& o = setup.options;
    if (!load_replay(setup)) return 1;
    const InputRecording* replay = setup.replay.get();
    World world(setup.world);
    if (!prepare_world(world, setup, false)) {
        finish_world(world, setup);
        return 1;
    }
    long long frames;
    if (o.frames)
        frames = *o.frames;
    else if (o.seconds || !replay)
        frames = static_cast<long long>(std::llround(o.seconds.value_or(10.0) / o.dt));
    else
        frames = static_cast<long long>(replay->frames.size());
    std::unique_ptr<GraphicsContext> offscreen;
    bool shot_taken = o.screenshot.empty();
    bool shot_ok = true;
    for (long long i = 0; i < frames; ++i) {
        float dt = o.dt;
        if (replay && static_cast<size_t>(i) < replay->frames.size())
            dt = replay->frames[static_cast<size_t>(i)].dt;
        world.frame(dt);
        if (world.quit_requested()) break;
        if (!shot_taken && world.time() >= *o.screenshot_at) {
            shot_taken = true;
            shot_ok = take_offscreen_screenshot(world, o, offscreen);
        }
    }
    if (!shot_taken) {
        report_missed_screenshot(world, o);
        shot_ok = false;
    }
    const bool written = finish_world(world, setup);
    return shot_ok && written ? 0 : 1;
}

}  // namespace recess
