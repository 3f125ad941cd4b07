#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "engine/app/drivers.h"
#include "engine/app/frame_pacer.h"
#include "engine/app/replay_watch.h"
#include "engine/app/watch.h"
#include "engine/core/app_events.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input_source.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_service.h"
#include "engine/store/progress_store.h"

namespace recess {

// A variable that is set but empty counts as unset. An explicit SDL_VIDEODRIVER is enough by
// itself, since SDL can then use a driver that needs no desktop.
bool display_available(std::string& why) {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((x && *x) || (wl && *wl) || (driver && *driver)) return true;
    why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
}

bool ends_watch(const SDL_Event& e) {
    return e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN ||
           e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_JOYBUTTONDOWN;
}

namespace {

// The desktop's preferred languages, best first.
std::vector<std::string> system_locales() {
    std::vector<std::string> out;
    SDL_Locale* list = SDL_GetPreferredLocales();
    for (SDL_Locale* l = list; l && l->language; ++l)
        out.push_back(l->country ? std::string(l->language) + "-" + l->country : l->language);
    SDL_free(list);
    return out;
}

}  // namespace

int run_window(const RunSetup& given) {
    RunSetup setup = given;
    if (!load_replay(setup)) return 1;
    AppOptions& o = setup.options;
    // Touches stay touches (not mouse clicks too); controllers work without window focus, as
    // under a test display.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);

    // An X display and no Wayland one: SDL's Wayland probe would only put its own complaint
    // (a missing XDG_RUNTIME_DIR) before ours when the display cannot be opened.
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if (x && *x && !(wl && *wl) && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,offscreen");
    GraphicsOptions go;
    go.width = o.width;
    go.height = o.height;
    std::string reason;
    auto context = GraphicsContext::open(go, &reason);
    if (!context) {
        if (o.bot_fallback)
            std::fprintf(stderr, "recess: no window (%s)\n", reason.c_str());
        else
            std::fprintf(stderr,
                         "recess: no window (%s); run headless instead: recess --headless "
                         "--autoplay\n",
                         reason.c_str());
        return kNoWindow;
    }
    // What the run lays out on and records: the drawable's pixels, and how many of them a
    // point of the window holds.
    if (int lw = 0, lh = 0; context->window()) {
        SDL_GetWindowSize(context->window(), &lw, &lh);
        if (lw > 0) o.density = static_cast<double>(context->width()) / lw;
    }
    o.width = context->width();
    o.height = context->height();
    if (o.replay_file.empty()) o.locales = system_locales();  // a replay has its run's
    World world(setup.world);
    const RunStart start = run_start(world, o, setup.game, setup.world);
    if (!prepare_world(world, setup, true)) {
        finish_world(world, setup);
        return 1;
    }
    // SDL hands the address to the desktop's opener as one argument; no shell sees it.
    app_events(world).opener = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
    auto& picture = world.add_service<RenderService>(world, *context, RenderServiceOptions{false});
    auto* input = world.service<InputService>();
    SdlInputSource* devices = nullptr;
    if (input && o.replay_file.empty() && o.input_script.empty())
        devices = &input->set_source(std::make_unique<SdlInputSource>());
    if (devices)
        app_events(world).rumble = [devices](float strength, int milliseconds) {
            devices->rumble(strength, milliseconds);
        };
    int paced_rate = std::numeric_limits<int>::min();  // the first frame sets the swap's wait
    // WATCH: built after a defeat, asked for in a frame, shown after it; while it shows, the
    // run waits.
    WatchKeeper keeper(start);
    bool watch_asked = false;
    std::unique_ptr<ReplayWatch> replay;
    std::unique_ptr<RenderService> replay_picture;
    auto end_watch = [&] {
        replay_picture.reset();  // it draws the replay's World: it goes first
        replay.reset();
    };
    app_events(world).watch_replay = [&] {
        if (!input || input->tape().end_mark == 0) return false;
        watch_asked = true;
        return true;
    };

    std::unique_ptr<ContentWatch> watch;
    if (o.watch) watch = std::make_unique<ContentWatch>(world, setup.game);
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    bool shot_taken = o.screenshot.empty();
    bool shot_ok = true;
    long long frames_left = o.frames ? *o.frames : -1;
    double seconds_left = o.seconds ? *o.seconds : -1;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            // A phone may never come back from the background: keep the progress now.
            if (e.type == SDL_APP_WILLENTERBACKGROUND ||
                (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                               e.window.event == SDL_WINDOWEVENT_MINIMIZED))) {
                world.store().flush();
                report_focus(world, false);
            }
            if (e.type == SDL_APP_DIDENTERFOREGROUND ||
                (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                               e.window.event == SDL_WINDOWEVENT_RESTORED)))
                report_focus(world, true);
            // A press of any device ends the watch and is not the run's; its release is, so
            // nothing stays held.
            if (replay && ends_watch(e)) {
                end_watch();
                continue;
            }
            if (devices) devices->handle(e);
        }
        if (devices && context->window()) {
            int lw = 0, lh = 0;
            SDL_GetWindowSize(context->window(), &lw, &lh);
            devices->set_window_size(lw, lh, context->width(), context->height());
        }
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) / freq);
        last = now;
        // A stall (a dragged window, a breakpoint) is one long frame, not a jump in the game.
        dt = std::clamp(dt, 0.0f, 0.1f);
        if (replay && !replay->advance(dt)) end_watch();
        if (replay) {
            replay_picture->draw(replay->world());
        } else {
            world.frame(dt);
            if (watch) watch->after_frame(dt);
            keeper.after_frame(world);
            if (std::exchange(watch_asked, false)) {
                replay = keeper.take(world);
                if (replay && !replay->over())
                    replay_picture = std::make_unique<RenderService>(replay->world(), *context,
                                                                     RenderServiceOptions{false});
                else
                    replay.reset();
                // The time spent building it is not the show's.
                last = SDL_GetPerformanceCounter();
            }
            picture.draw(world);
            WatchKeeper::note_screen(world);
        }
        if (!shot_taken && world.time() >= *o.screenshot_at) {
            shot_taken = true;
            std::string error;
            shot_ok = picture.screenshot(o.screenshot, &error);
            if (!shot_ok) world.log().error("screenshot '" + o.screenshot + "' failed: " + error);
        }
        context->swap();
        if (frames_left > 0 && --frames_left == 0) running = false;
        if (world.quit_requested()) running = false;
        if (seconds_left >= 0 && (seconds_left -= dt) <= 0) running = false;
        // Pace to the target frame rate (the player's cap); unlimited, the swap does not wait for
        // the display either.
        const int rate = world.clock().target_frame_rate;
        if (rate != paced_rate) {
            paced_rate = rate;
            context->set_vsync(frame_vsync(rate));
        }
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
        if (double wait = frame_wait(rate, spent); wait > 0)
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    if (!shot_taken) {
        report_missed_screenshot(world, o);
        shot_ok = false;
    }
    watch.reset();
    const bool written = finish_world(world, setup);
    return shot_ok && written ? 0 : 1;
}

void report_missed_screenshot(World& world, const AppOptions& o) {
    char line[160];
    std::snprintf(line, sizeof line, "the run ended at %.2f s, before --at %.2f s", world.time(),
                  o.screenshot_at.value_or(0.0));
    world.log().error("screenshot '" + o.screenshot + "' not written: " + line);
}

// Headless runs that want a picture draw into an offscreen surface of the same size.
bool take_offscreen_screenshot(World& world, const AppOptions& o,
                               std::unique_ptr<GraphicsContext>& context) {
    // The caller owns the context, so one opened here is reused by later calls that pass the same
    // pointer.
    if (!context) {
        // Must happen before the context is opened, because SDL reads the variable when its video
        // part starts. A driver chosen by the user is kept.
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        GraphicsOptions go;
        go.width = o.width;
        go.height = o.height;
        go.offscreen = true;
        std::string reason;
        context = GraphicsContext::open(go, &reason);
        if (!context) {
            world.log().error("screenshot: no offscreen picture (" + reason + ")");
            return false;
        }
    }
    // A temporary service that is not added to the world; it goes away on return while the context
    // stays with the caller.
    RenderService picture(world, *context, RenderServiceOptions{false});
    picture.draw(world);
    std::string error;
    bool ok = picture.screenshot(o.screenshot, &error);
    if (!ok)
        world.log().error("screenshot '" + o.screenshot + "' failed: " + error);
    else
        world.log().info("screenshot written to " + o.screenshot);
    return ok;
}

}  // namespace recess
