#pragma once
// Blows of each weight landed in the street and photographed as they land, so the sparks, the
// white flash and the shake of a light blow, a heavy one, a weapon's and a finisher can be set
// side by side.
#include <functional>
#include <string>
#include <vector>

namespace recess {

class World;

struct BlowShot {
    std::string name;
    std::function<void(World&)> open;  // after the scene's start; ends a few frames after the blow
};

std::vector<BlowShot> blow_shots();

}  // namespace recess
