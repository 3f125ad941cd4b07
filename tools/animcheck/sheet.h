#pragma once
// A contact sheet of a controller's clips: one row per state, evenly spaced moments of its
// clip from left to right, drawn offscreen into a PNG.
#include <string>
#include <vector>

namespace recess {

class World;

struct SheetOptions {
    std::string controller;
    std::string out;
    std::vector<std::string> states;  // all when empty
    int frames = 6;
    bool facing_left = false;  // figures face -x instead of +x
};

// False, with the reason on stderr, when the controller or the GL context is unusable.
bool draw_sheet(World& world, const SheetOptions& options);

}  // namespace recess
