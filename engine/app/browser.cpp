// The browser driver: the same World as the window driver, stepped from the browser's animation
// frame, with the progress store kept in the browser's persistent storage (IndexedDB, mounted
// at /store by the page before the program starts) and the page's hiding treated as the window
// losing focus.
#ifdef __EMSCRIPTEN__

#include "engine/app/browser.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/app/browser_store.h"
#include "engine/app/drivers.h"
#include "engine/app/frame_pacer.h"
#include "engine/app/replay_watch.h"
#include "engine/core/app_events.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_record.h"
#include "engine/input/sdl_input_source.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_service.h"
#include "engine/store/progress_store.h"

namespace recess {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr double kMaxPixelRatio = 2.0;
constexpr int kReplayFramesPerDraw = 8;

// Everything one page keeps running between animation frames.
struct BrowserRun {
    RunSetup setup;
    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<World> world;
    RenderService* picture = nullptr;
    SdlInputSource* devices = nullptr;
    double last_ms = 0;
    uint64_t saves_synced = 0;
    bool hidden = false;
    bool focused = true;
    bool drew = false;
    double pixel_ratio = 1.0;
    bool shot_taken = true;
    double seconds_left = -1;
    // A replay (the test page's): the recorded screen and frame lengths, not the page's.
    const InputRecording* replay = nullptr;
    std::optional<RecordedScreen> replay_screen;
    size_t replayed_frames = 0;
    // WATCH: built after a defeat, shown when asked; while it shows, the run waits.
    std::unique_ptr<WatchKeeper> keeper;
    bool watch_asked = false;
    std::unique_ptr<ReplayWatch> watch;
    std::unique_ptr<RenderService> watch_picture;  // draws the watch's World: goes first
    void end_watch() {
        watch_picture.reset();
        watch.reset();
    }
};

// The page calls back into the program through plain C functions, so the one running game of
// the page is reachable from here; nothing else in the runtime is global.
BrowserRun* g_run = nullptr;

// Keeps every change in the frame it was made: the store writes its file, the journal of all
// values goes to the page's local storage at once (it outlives a reload or a closed tab that
// comes a moment later), and the page copies the file into IndexedDB, one copy in flight at a
// time.
void keep_progress(BrowserRun& run) {
    if (run.replay) return;  // a replay's store is its own, in memory
    ProgressStore& store = run.world->store();
    if (store.dirty_count() > 0) store.flush();
    if (store.saves() == run.saves_synced) return;
    run.saves_synced = store.saves();
    const std::string journal = progress_journal(store);
    EM_ASM(
        {
            if (Module.recessKeepJournal) Module.recessKeepJournal(UTF8ToString($0));
            if (Module.recessSyncStore) Module.recessSyncStore();
        },
        journal.c_str());
}

// The journal the page read from local storage before the program started, laid over the
// store's file (whose last copy may have been cut short).
void restore_journal(World& world) {
    FILE* f = std::fopen(kBrowserJournalPath, "rb");
    if (!f) return;
    std::string text;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    std::string error;
    int changed = apply_progress_journal(world.store(), text, &error);
    if (!error.empty()) world.log().error("browser: " + error);
    if (changed > 0) {
        world.log().info("browser: " + std::to_string(changed) +
                         " saved values restored from the journal");
        world.store().flush();
    }
}

// The canvas's backing store follows its size on the page (CSS pixels × the screen's density,
// capped so a dense phone screen does not cost four times the pixels). The picture, the UI
// layout and the touches all use the backing store's pixels, whatever SDL thinks the density is.
void fit_canvas(BrowserRun& run) {
    double css_w = 0, css_h = 0;
    if (emscripten_get_element_css_size(kCanvas, &css_w, &css_h) != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
    int w = std::max(1, static_cast<int>(std::lround(css_w)));
    int h = std::max(1, static_cast<int>(std::lround(css_h)));
    int pw = std::max(1, static_cast<int>(std::lround(css_w * ratio)));
    int ph = std::max(1, static_cast<int>(std::lround(css_h * ratio)));
    // A replay draws at the recorded screen's pixels, whatever the page's size: the browser
    // stretches the picture to the canvas.
    if (run.replay_screen) {
        pw = run.replay_screen->width;
        ph = run.replay_screen->height;
    }
    SDL_Window* window = run.context->window();
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
    if (cw != pw || ch != ph) {
        // SDL sizes the canvas at the full density; the page's size is set after it. The CSS
        // size stays the style sheet's, so the canvas follows a turned phone.
        SDL_SetWindowSize(window, w, h);
        emscripten_set_canvas_element_size(kCanvas, pw, ph);
    }
    run.pixel_ratio = static_cast<double>(pw) / w;
    if (run.devices) run.devices->set_window_size(w, h, pw, ph);
}

// The page hidden or shown, the browser window losing or regaining focus: as the desktop
// window's focus, reported once per change. Losing it keeps the progress at once, since a hidden
// page may be closed without another frame.
void set_focus(BrowserRun& run, bool has_focus) {
    if (run.focused == has_focus) return;
    run.focused = has_focus;
    World& world = *run.world;
    if (run.replay) return;  // a replay's focus comes and goes where the recorded run's did
    if (!has_focus) keep_progress(run);
    report_focus(world, has_focus);
}

void frame(void*) {
    BrowserRun& run = *g_run;
    World& world = *run.world;
    // The player's frame cap: a display faster than it has the frames in between let go.
    const double now = emscripten_get_now();
    if (run.drew && !frame_due(world.clock().target_frame_rate, (now - run.last_ms) / 1000.0))
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT) {
            const auto w = e.window.event;
            if (w == SDL_WINDOWEVENT_FOCUS_LOST || w == SDL_WINDOWEVENT_HIDDEN ||
                w == SDL_WINDOWEVENT_MINIMIZED)
                set_focus(run, false);
            else if (w == SDL_WINDOWEVENT_FOCUS_GAINED || w == SDL_WINDOWEVENT_SHOWN)
                set_focus(run, !run.hidden);
        }
        // A press ends the watch and is not the run's; its release is, so nothing stays held.
        if (run.watch && ends_watch(e)) {
            run.end_watch();
            continue;
        }
        if (run.devices) run.devices->handle(e);
    }
    fit_canvas(run);
    // A tab brought back after minutes is one long frame, not a jump in the game.
    float dt = std::clamp(static_cast<float>((now - run.last_ms) / 1000.0), 0.0f, 0.1f);
    run.last_ms = now;
    if (run.watch && !run.watch->advance(dt)) run.end_watch();
    if (run.watch) {
        run.watch_picture->draw(run.watch->world());
        return;
    }
    bool replay_over = false;
    if (run.replay) {
        // The recorded frames at their recorded lengths, a few for each frame of the page so a
        // replay does not take longer than its run; drawn once.
        for (int i = 0; i < kReplayFramesPerDraw && !replay_over && !run.watch_asked; ++i) {
            world.frame(run.replay->frames[run.replayed_frames++].dt);
            run.keeper->after_frame(world);
            replay_over =
                run.replayed_frames >= run.replay->frames.size() || world.quit_requested();
        }
        fit_canvas(run);  // the screen the replay turned to, before the picture is laid out
    } else {
        world.frame(dt);
        run.keeper->after_frame(world);
    }
    if (std::exchange(run.watch_asked, false)) {
        run.watch = run.keeper->take(world);
        if (run.watch && !run.watch->over())
            run.watch_picture = std::make_unique<RenderService>(run.watch->world(), *run.context,
                                                                RenderServiceOptions{false});
        else
            run.watch.reset();
        run.last_ms = emscripten_get_now();  // the time spent building it is not the show's
    }
    run.picture->draw(world);
    WatchKeeper::note_screen(world);
    const AppOptions& o = run.setup.options;
    if (!run.shot_taken && world.time() >= *o.screenshot_at) {
        run.shot_taken = true;
        std::string error;
        if (!run.picture->screenshot(o.screenshot, &error))
            world.log().error("screenshot '" + o.screenshot + "' failed: " + error);
    }
    if (!run.drew) {
        run.drew = true;
        EM_ASM({
            if (Module.recessFirstFrame) Module.recessFirstFrame();
        });
    }
    keep_progress(run);
    bool done = world.quit_requested() || replay_over ||
                (run.seconds_left >= 0 && (run.seconds_left -= dt) <= 0);
    if (done) {
        finish_world(world, run.setup);
        keep_progress(run);
        emscripten_cancel_main_loop();
        EM_ASM({
            if (Module.recessFinished) Module.recessFinished();
        });
    }
}

// The page's preferred languages, best first (navigator.languages, else navigator.language).
std::vector<std::string> browser_locales() {
    const char* joined = emscripten_run_script_string(
        "(navigator.languages && navigator.languages.length ? navigator.languages"
        " : [navigator.language || '']).join('\\n')");
    std::vector<std::string> out;
    const std::string all = joined ? joined : "";
    for (size_t at = 0; at <= all.size();) {
        size_t end = std::min(all.find('\n', at), all.size());
        if (end > at) out.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

}  // namespace

World* browser_world() {
    return g_run ? g_run->world.get() : nullptr;
}

double browser_pixel_ratio() {
    return g_run ? g_run->pixel_ratio : 1.0;
}

ReplayWatch* browser_watch() {
    return g_run ? g_run->watch.get() : nullptr;
}

int run_browser(const RunSetup& setup) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Keys reach the page's other parts too (the browser's own shortcuts keep working).
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, kCanvas);
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);

    auto run = std::make_unique<BrowserRun>();
    run->setup = setup;
    if (setup.options.store.empty()) run->setup.world.store_path = kBrowserStorePath;
    AppOptions& o = run->setup.options;
    // The test page replays a recording (the desktop's or another page's) laid out as recorded.
    if (!load_replay(run->setup)) return 1;
    run->replay = run->setup.replay.get();
    if (run->replay) {
        run->replay_screen = run->replay->screen;
        if (run->replay->frames.empty()) {
            std::fprintf(stderr, "recess: the replay has no frames\n");
            return 1;
        }
    }
    // Every run is recorded, so a player can hand it over from the settings (SAVE REPLAY).
    if (o.record_file.empty() && o.replay_file.empty()) o.record_file = kBrowserRecordingPath;

    GraphicsOptions go;
    go.width = o.width;
    go.height = o.height;
    // Multisampling where a pixel is big enough to show the steps; a dense phone screen is
    // sharp without it and has four times fewer samples to fill.
    go.samples = emscripten_get_device_pixel_ratio() >= 1.5 ? 0 : 4;
    std::string reason;
    run->context = GraphicsContext::open(go, &reason);
    if (!run->context) {
        std::fprintf(stderr, "recess: no WebGL 2 picture (%s)\n", reason.c_str());
        return 1;
    }
    // The run lays out on the canvas's pixels from its first frame, and a recording says so.
    fit_canvas(*run);
    o.width = run->context->width();
    o.height = run->context->height();
    if (!run->replay_screen) o.density = run->pixel_ratio;
    if (o.replay_file.empty()) o.locales = browser_locales();  // a replay has its run's
    run->world = std::make_unique<World>(run->setup.world);
    World& world = *run->world;
    // Each line at its level in the browser's console (the page also keeps them for a test).
    world.log().set_stderr(false);
    world.log().add_sink([](LogLevel level, std::string_view line) {
        const std::string text(line);
        EM_ASM({ Module.recessLog($0, UTF8ToString($1)); }, level == LogLevel::Error ? 1 : 0,
               text.c_str());
    });
    if (!run->replay) restore_journal(world);
    run->keeper = std::make_unique<WatchKeeper>(
        run_start(world, run->setup.options, run->setup.game, run->setup.world));
    if (!prepare_world(world, run->setup, true)) {
        finish_world(world, run->setup);
        return 1;
    }
    // The run's recording downloaded by the page.
    if (o.record_file == kBrowserRecordingPath)
        app_events(world).save_replay = [] {
            return EM_ASM_INT(
                       { return Module.recessSaveReplay ? Module.recessSaveReplay() : 0; }) != 0;
        };
    app_events(world).watch_replay = [] {
        const auto* input = g_run ? g_run->world->service<InputService>() : nullptr;
        if (!input || input->tape().end_mark == 0) return false;
        g_run->watch_asked = true;
        return true;
    };
    // A short buzz where the browser can (phones), nothing elsewhere.
    app_events(world).vibrate = [](int milliseconds) {
        EM_ASM(
            {
                if (navigator.vibrate) navigator.vibrate($0);
            },
            milliseconds);
    };
    // A new tab that cannot reach back into the game's page.
    app_events(world).opener = [](const std::string& url) {
        EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, url.c_str());
        return true;
    };
    run->picture =
        &world.add_service<RenderService>(world, *run->context, RenderServiceOptions{false});
    auto* input = world.service<InputService>();
    if (input && o.replay_file.empty() && o.input_script.empty())
        run->devices = &input->set_source(std::make_unique<SdlInputSource>());
    // A pad that rumbles where the browser lets it (the phone itself buzzes through vibrate).
    if (SdlInputSource* devices = run->devices)
        app_events(world).rumble = [devices](float strength, int milliseconds) {
            devices->rumble(strength, milliseconds);
        };
    if (auto* replay = input ? dynamic_cast<ReplaySource*>(input->source()) : nullptr) {
        // The canvas follows the recorded screen as the replay turns it.
        replay->on_screen = [run = run.get(),
                             laid_out = replay->on_screen](const RecordedScreen& s) {
            if (laid_out) laid_out(s);
            run->replay_screen = s;
        };
    }
    run->shot_taken = o.screenshot.empty();
    run->seconds_left = o.seconds ? *o.seconds : -1;
    run->saves_synced = world.store().saves();
    run->last_ms = emscripten_get_now();
    world.log().info("browser: " + run->context->description());

    g_run = run.release();  // lives as long as the page
    fit_canvas(*g_run);
    // 0 frames per second: the browser's animation frame paces the loop.
    emscripten_set_main_loop_arg(frame, nullptr, 0, false);
    EM_ASM({
        if (Module.recessStarted) Module.recessStarted();
    });
    // The first frame at once rather than at the display's next one: the page does not sit idle
    // before the first screen is made, and the browser shows it at its next paint.
    frame(nullptr);
    return 0;
}

}  // namespace recess

// Called by the page when it is hidden (another tab, the phone locked, a call) and shown again.
// A hidden page gets no animation frames, so the progress is kept now, not on the next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void recess_page_hidden() {
    using namespace recess;
    if (!g_run || g_run->hidden) return;
    g_run->hidden = true;
    set_focus(*g_run, false);
}

extern "C" EMSCRIPTEN_KEEPALIVE void recess_page_shown() {
    using namespace recess;
    if (!g_run) return;
    g_run->hidden = false;
    // The time spent hidden is not game time.
    g_run->last_ms = emscripten_get_now();
    set_focus(*g_run, true);
}

#endif  // __EMSCRIPTEN__
