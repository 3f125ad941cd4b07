#pragma once
// Props of the fighting streets: weapons lying about, health pickups, thrown objects, breakable
// crates and barrels, drops of fallen units, kill boxes, the practice dummy, tiling floors,
// the weapon panel of the HUD and the life times of spawned objects.

#include <vector>

#include "engine/core/handle.h"

namespace recess {

class World;

void register_props_types();

// The players a pickup watches, found again when none of those found at start is in play any
// more: a fighter picked on the first screen replaces the one that stood there.
void keep_players_current(World& world, std::vector<EntityRef>& players);

}  // namespace recess
