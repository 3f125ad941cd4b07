#pragma once
// The `recess` program: command line, the headless and window drivers, the content check.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/content_names.h"
#include "engine/app/options.h"
#include "engine/input/key.h"

namespace recess {

class World;
struct InputRecording;

// What the game plugs into the runtime's program.
struct GameHooks {
    std::string boot_scene = "boot";
    std::function<void()> register_types;
    std::function<void(World&, const AppOptions&)> install;  // game services, after the engine's
    std::function<void(World&)> start_autoplay;              // the bot for --autoplay
    std::function<void(ContentNames&)> content_names;        // for --check
    std::function<int(const AppOptions&, const GameHooks&)> balance;  // --balance; exit code
    // The log lines that tell a watcher how the bot fares (--or-bot prints only these).
    std::function<bool(std::string_view)> is_progress_line;
    // Header fields a recording adds, so its replay runs as it was recorded (an object).
    std::function<nlohmann::json(World&)> recording_header;
    // WATCH, the last moments before a defeat shown again: told on the replay's World as the
    // show starts and whenever its pace changes (1 real speed, 0.5 half speed), so the game can
    // frame the fighter and say what is playing; `device` is the one in the watching player's
    // hand (the replay's own input is the run's, whose last device may be another).
    std::function<void(World&, double speed, InputDevice device)> watch_shown;
};

int run_app(int argc, char** argv, const GameHooks& game);

// Registers the runtime's own component types (sound, physics, animation, UI, drawing).
void register_engine_types();

// Adds the runtime's services (physics, animation, sound, input, UI) to a World. `replay`, when
// given, is --replay's recording already read; otherwise the file is read here.
void install_engine_services(World& world, const AppOptions& options, bool with_sound,
                             const InputRecording* replay = nullptr,
                             const GameHooks* game = nullptr);

// Reads every scene, template and asset under `dir`; one line per problem. Returns the count.
int check_content(const std::string& dir, const GameHooks& game);
// The same check, its lines handed back instead of printed.
std::vector<std::string> content_problems(const std::string& dir, const GameHooks& game);

}  // namespace recess
