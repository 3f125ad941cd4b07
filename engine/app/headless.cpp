#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <thread>

#include "engine/anim/controller_loader.h"
#include "engine/app/drivers.h"
#include "engine/app/watch.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_record.h"
#include "engine/input/input_script.h"
#include "engine/render/gl_context.h"
#include "engine/scene/resources.h"
#include "engine/store/progress_store.h"

namespace recess {

void ready_content(World& world) {
    world.resources().make_prototypes();
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    const fs::path dir = fs::path(world.resources().dir()) / "resources" / "controllers";
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") names.push_back(it->path().stem().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) load_controller(world, name);
}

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
    }
    // A replay starts from the progress its run started from: every recorded value, and
    // nothing (0, as a missing key reads) where the run had none.
    if (setup.replay && setup.replay->store) {
        ProgressStore& store = world.store();
        for (const auto& [key, value] : store.entries()) store.set(key, 0);
        for (const auto& [key, value] : *setup.replay->store) store.set(key, value);
    }
    install_engine_services(world, o, with_sound, setup.replay.get(), &setup.game);
    auto* input = world.service<InputService>();
    // The script is read once, there; a file it could not read leaves no source.
    if (!o.input_script.empty() && o.replay_file.empty() && !(input && input->source()))
        return false;
    if (!o.record_file.empty() && !(input && input->recording())) return false;
    if (setup.game.install) setup.game.install(world, o);
#ifndef __EMSCRIPTEN__
    // (The page makes each file ready at its first use instead: its start is the figure it is
    // judged by.)
    ready_content(world);
#endif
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
    // The run's first launch chose its language from these, so the replay does too.
    if (h.contains("locales") && h["locales"].is_array())
        for (const auto& l : h["locales"])
            if (l.is_string()) o.locales.push_back(l.get<std::string>());
    // A replay never changes the player's own progress: one that carries its run's store plays
    // on a store in memory unless --store names a file.
    if (rec->store && o.store.empty()) setup.world.store_path = ":memory:";
    if (rec->screen && !o.size_given) {
        o.width = rec->screen->width;
        o.height = rec->screen->height;
        o.density = rec->screen->density;
    }
    setup.replay = std::make_shared<const InputRecording>(std::move(*rec));
    return true;
}

namespace {

// Ctrl-C (or a polite kill) ends a headless run after the frame it is in, so the store is
// saved as at any other end.
volatile std::sig_atomic_t g_stop = 0;

void ask_to_stop(int) {
    g_stop = 1;
}

struct StopOnSignal {
    StopOnSignal() {
        g_stop = 0;
        struct sigaction a {};
        a.sa_handler = ask_to_stop;
        sigemptyset(&a.sa_mask);
        sigaction(SIGINT, &a, &old_int);
        sigaction(SIGTERM, &a, &old_term);
    }
    ~StopOnSignal() {
        sigaction(SIGINT, &old_int, nullptr);
        sigaction(SIGTERM, &old_term, nullptr);
    }
    struct sigaction old_int {
    }, old_term{};
};

}  // namespace

int run_bot_instead(const RunSetup& given) {
    RunSetup setup = given;
    AppOptions& o = setup.options;
    o.headless = true;
    o.autoplay = true;
    o.real_time = true;
    setup.brief_log = true;
    std::fprintf(stderr,
                 "recess: so the bot plays the game here, headless at the clock's pace: one line "
                 "per level won or lost and per purchase; Ctrl-C ends it and keeps the "
                 "progress\n");
    return run_headless(setup);
}

int run_headless(const RunSetup& given) {
    RunSetup setup = given;
    AppOptions& o = setup.options;
    if (!load_replay(setup)) return 1;
    const InputRecording* replay = setup.replay.get();
    if (setup.brief_log) setup.world.log_to_stderr = false;
    World world(setup.world);
    if (setup.brief_log) {
        world.log().add_sink([&setup](LogLevel level, std::string_view line) {
            const bool progress = setup.game.is_progress_line && setup.game.is_progress_line(line);
            if (level == LogLevel::Error || progress)
                std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                             static_cast<int>(line.size()), line.data());
        });
    }
    StopOnSignal stop;
    if (!prepare_world(world, setup, false)) {
        finish_world(world, setup);
        return 1;
    }
    long long frames;
    if (o.frames)
        frames = *o.frames;
    else if (o.seconds)
        frames = static_cast<long long>(std::llround(*o.seconds / o.dt));
    else if (replay)
        frames = static_cast<long long>(replay->frames.size());
    else if (o.real_time)
        frames = std::numeric_limits<long long>::max();  // until stopped
    else
        frames = static_cast<long long>(std::llround(10.0 / o.dt));
    std::unique_ptr<ContentWatch> watch;
    if (o.watch) watch = std::make_unique<ContentWatch>(world, setup.game);
    const auto started = std::chrono::steady_clock::now();
    double played = 0;
    std::unique_ptr<GraphicsContext> offscreen;
    bool shot_taken = o.screenshot.empty();
    bool shot_ok = true;
    for (long long i = 0; i < frames; ++i) {
        float dt = o.dt;
        if (replay && static_cast<size_t>(i) < replay->frames.size())
            dt = replay->frames[static_cast<size_t>(i)].dt;
        world.frame(dt);
        if (world.quit_requested() || g_stop) break;
        if (!shot_taken && world.time() >= *o.screenshot_at) {
            shot_taken = true;
            shot_ok = take_offscreen_screenshot(world, o, offscreen);
        }
        played += dt;
        if (watch) watch->after_frame(dt);
        if (o.real_time)
            std::this_thread::sleep_until(started + std::chrono::duration<double>(played));
    }
    if (!shot_taken) {
        report_missed_screenshot(world, o);
        shot_ok = false;
    }
    watch.reset();
    const bool written = finish_world(world, setup);
    if (g_stop) {
        char line[160];
        std::snprintf(line, sizeof line, "recess: stopped after %.1f s of play; %s", world.time(),
                      written ? "the progress is saved" : "the progress could not be saved");
        std::fprintf(stderr, "%s\n", line);
    }
    return shot_ok && written ? 0 : 1;
}

}  // namespace recess
