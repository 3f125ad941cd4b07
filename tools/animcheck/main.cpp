// animcheck [--content DIR] [--list]
//     reads every animation controller and clip library; prints each problem, and with --list
//     each state's clip length and event times (the numbers attack records must agree with).
// animcheck [--content DIR] --sheet CONTROLLER OUT.png [--frames N] [--left] [STATE...]
//     draws the controller's states as a contact sheet, N moments of each clip in a row.
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "tools/animcheck/sheet.h"

namespace recess {
namespace {

// Gives main its exit status for bad arguments, 2, which keeps them apart from the 1 that means
// problems were found.
int usage() {
    std::fprintf(
        stderr,
        "usage: animcheck [--content DIR] [--list]\n"
        "       animcheck [--content DIR] --sheet CONTROLLER OUT.png [--frames N] [--left] "
        "[STATE...]\n");
    return 2;
}

// Sound names a PlaySFX event may use: those the sound list holds, when there is one.
std::vector<std::string> sound_names(World& world) {
    std::vector<std::string> out;
    const nlohmann::json* index = world.resources().json("sounds/index.json");
    // A missing index, or one of another shape, leaves the list empty, and check then skips its
    // test of sound names.
    if (index && index->is_object() && index->contains("sounds") && (*index)["sounds"].is_object())
        for (auto& [name, _] : (*index)["sounds"].items()) out.push_back(name);
    return out;
}

// Adds its own count of unknown sound names to what check_controllers finds. The listing is
// printed on the same pass, so problems appear among the states they belong to.
int check(World& world, bool list) {
    int problems = check_controllers(world);
    std::vector<std::string> sounds = sound_names(world);
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code given, a folder that cannot be opened yields an empty range instead of an
    // exception.
    for (auto& e : std::filesystem::directory_iterator(
             world.resources().dir() + "/resources/controllers", ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // Directory order is unspecified; sorting keeps the output the same from run to run.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        auto c = load_controller(world, n);
        if (!c) continue;
        if (list) std::printf("%s (%zu states)\n", n.c_str(), c->states.size());
        for (const AnimState& s : c->states) {
            // Times are printed as played, not as stored: a 1.2 s clip at speed 2 is listed as
            // 0.60 s. A speed of zero or less divides by 1, which avoids a division by zero.
            if (list)
                std::printf("  %-16s %.2f s%s%s\n", s.name.c_str(),
                            s.length() / (s.speed > 0 ? s.speed : 1), s.loop ? ", loops" : "",
                            s.speed != 1 ? " (after its speed)" : "");
            for (const ClipEvent& e : s.events) {
                if (list)
                    std::printf("      %.3f s  %s %s\n", e.time / (s.speed > 0 ? s.speed : 1),
                                e.function.c_str(), describe_arg(e.arg).c_str());
                // The name must match exactly, case included. This runs with or without --list.
                if (e.function == "PlaySFX" && !sounds.empty() &&
                    std::find(sounds.begin(), sounds.end(), arg_string(e.arg)) == sounds.end()) {
                    std::printf("%s: state '%s': PlaySFX names '%s', which the sound list lacks\n",
                                c->file.c_str(), s.name.c_str(), arg_string(e.arg).c_str());
                    ++problems;
                }
            }
        }
    }
    return problems;
}

}  // namespace
}  // namespace recess

int main(int argc, char** argv) {
    using namespace recess;
    std::string content = RECESS_CONTENT_DIR;
    bool list = false;
    SheetOptions sheet;
    bool want_sheet = false;
    // An option that lacks its values falls through to usage, since the last branch refuses names
    // starting with two dashes. State names are accepted only after --sheet and its two values.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--content" && i + 1 < argc)
            content = argv[++i];
        else if (a == "--list")
            list = true;
        else if (a == "--sheet" && i + 2 < argc) {
            want_sheet = true;
            sheet.controller = argv[++i];
            sheet.out = argv[++i];
        } else if (a == "--frames" && i + 1 < argc)
            sheet.frames = std::max(2, std::atoi(argv[++i]));
        else if (a == "--left")
            sheet.facing_left = true;
        else if (want_sheet && a.rfind("--", 0) != 0)
            sheet.states.push_back(a);
        else
            return usage();
    }
    register_anim_types();
    World world(WorldOptions{.content_dir = content, .log_to_stderr = false});
    // Errors go to stdout beside the problems check prints, other lines to stderr. The length is
    // passed because a string_view need not end in a null.
    world.log().add_sink([](LogLevel level, std::string_view line) {
        std::fprintf(level == LogLevel::Error ? stdout : stderr, "%.*s\n",
                     static_cast<int>(line.size()), line.data());
    });
    if (want_sheet) return draw_sheet(world, sheet) ? 0 : 1;
    int problems = check(world, list);
    if (problems)
        std::fprintf(stderr, "animcheck: %d problem%s\n", problems, problems == 1 ? "" : "s");
    // The count itself would not do as a status: POSIX keeps only the low 8 bits, so 256 problems
    // would read as success.
    return problems ? 1 : 0;
}
