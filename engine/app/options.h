#pragma once
// The command line of `recess`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace recess {

struct AppOptions {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::string scene;  // empty: the game's boot scene
    std::optional<double> seconds;
    std::optional<long long> frames;
    float dt = 1.0f / 60.0f;
    uint64_t seed = 1;
    std::string store;  // empty: the user's data folder
    bool dump_store = false;
    std::string log_file;
    std::string check_dir;
    std::string input_script;
    std::string record_file;
    std::string replay_file;
    bool autoplay = false;
    bool watch = false;         // reload the scene when the content changes
    bool real_time = false;     // headless frames keep to the wall clock; no end unless asked
    bool bot_fallback = false;  // no window to be had: the bot plays headless in real time
    std::string screenshot;
    std::optional<double> screenshot_at;
    int width = 1280;
    int height = 720;
    bool size_given = false;       // --size was on the command line
    double density = 1.0;          // pixels per point of the screen run on; the driver sets it
    std::string content_dir;       // empty: the built-in content folder
    int balance = 0;               // > 0: the game's balance report for levels 1..balance
    bool json = false;             // the balance report as JSON lines
    std::string skill = "expert";  // the balance bot's play: novice, casual, expert or all
    // The system's preferred languages, best first ("es-ES", "en"); the window and the browser
    // fill them, so a first launch speaks the player's language. Headless runs leave them empty.
    std::vector<std::string> locales;
};

// Fills `out`; on a usage error returns false with a one-line reason.
bool parse_options(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string usage_text();

}  // namespace recess
