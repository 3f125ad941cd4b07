#pragma once
// Every screen the game ships, each brought up the way a player reaches it, from a fresh start
// of its scene on a first launch. The layout tests lay them out at many window sizes; the
// screenshot review photographs them.
#include <functional>
#include <span>

namespace recess {

class World;

struct TourStop {
    const char* name;                  // also the screenshot's file name, with '-' for spaces
    const char* scene;                 // the scene it opens in
    std::function<void(World&)> open;  // after the scene's start; leaves it settled
};

// Steps the World by `seconds` of 1/60 s frames.
void tour_run(World& world, double seconds);

// The screens: menus, panels, the fight's and the course's HUD, the ads.
std::span<const TourStop> screen_tour();

}  // namespace recess
