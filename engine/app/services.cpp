/*
 * Makes a World ready to run: registers the engine's component types, then adds the input, UI,
 * physics, animation and audio services. Input comes first, with its source picked from a replay
 * or a script. The UI follows and gets its screen size before a recording starts, since the
 * recorder asks the UI for that size. The language is chosen last.
 */
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/anim.h"
#include "engine/app/app.h"
#include "engine/audio/audio.h"
#include "engine/core/app_events.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_record.h"
#include "engine/input/input_script.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_text.h"

namespace recess {

void register_engine_types() {
    register_audio_types();
    register_input_types();
    register_anim_types();
    register_physics_types();
    register_ui_types();
    register_render_types();
}

// A recording passed in `replay` wins over `options.replay_file`, and the script is considered
// only without either. When nothing supplies a source, none is set here.
void install_engine_services(World& world, const AppOptions& options, bool with_sound,
                             const InputRecording* replay, const GameHooks* game) {
    auto& input = world.add_service<InputService>();
    std::unique_ptr<ReplaySource> replayed;
    if (replay)
        replayed = std::make_unique<ReplaySource>(*replay, &world.log());
    else if (!options.replay_file.empty())
        replayed = ReplaySource::load(options.replay_file, world.log());
    if (replayed) {
        // The screen turns and the focus goes where the recorded run's did, on the same frames.
        replayed->on_screen = [&world](const RecordedScreen& screen) {
            // Looked up at each call, because the UI service is added further down, after this
            // callback is made.
            if (auto* ui = world.service<UiEventService>())
                ui->set_screen_size(
                    {static_cast<float>(screen.width), static_cast<float>(screen.height)});
        };
        replayed->on_focus = [&world](bool has_focus) { report_focus(world, has_focus); };
        input.set_source(std::move(replayed));
    } else if (options.replay_file.empty() && !options.input_script.empty()) {
        // A replay file that was named but did not load does not fall back to the script.
        if (auto script = ScriptSource::load(options.input_script, world.log()))
            input.set_source(std::move(script));
    }
    // The UI lays out on the run's screen from the first frame, drawn or not, so a headless
    // run and its replay place every button where the recorded run had it.
    world.add_service<UiText>(world);
    world.add_service<UiEventService>(world).set_screen_size(
        {static_cast<float>(options.width), static_cast<float>(options.height)});
    // The header is a snapshot: the store's values go in as they stand at this call.
    if (!options.record_file.empty()) {
        nlohmann::json extra = {
            {"seed", world.seed()},
            {"scene", options.scene},
            {"dt", options.dt},
            {"autoplay", options.autoplay},
            {"locales", options.locales},
            {"screen", screen_to_json({options.width, options.height, options.density})},
            {"store", store_to_json(world.store().entries())}};
        // The game can add keys but not replace the engine's: a "seed" of its own is dropped.
        // Anything but a JSON object is ignored.
        if (game && game->recording_header) {
            const nlohmann::json more = game->recording_header(world);
            if (more.is_object())
                for (const auto& [k, v] : more.items())
                    if (!extra.contains(k)) extra[k] = v;
        }
        // What the UI lays out on in each frame (the driver follows the window or the page).
        const double density = options.density;
        // The size is read afresh at each call, while `density` is a copy and keeps its starting
        // value.
        input.start_recording(world, options.record_file, extra, [&world, density] {
            const auto* ui = world.service<UiEventService>();
            const Vec2 size = ui ? ui->screen_size() : Vec2{};
            return RecordedScreen{static_cast<int>(std::lround(size.x)),
                                  static_cast<int>(std::lround(size.y)), density};
        });
    }
    world.add_service<PhysicsService>(world);
    world.add_service<AnimationService>();
    AudioOptions audio;
    // The audio service is added either way; without sound it is only told not to open a device.
    audio.open_device = with_sound;
    world.add_service<AudioService>(world, audio);
    choose_language(world, options.locales);
}

}  // namespace recess
