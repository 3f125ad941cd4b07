#pragma once
// Props of the fighting streets: weapons lying about, health pickups, thrown objects, breakable
// crates and barrels, drops of fallen units, kill boxes, the practice dummy, tiling floors,
// the weapon panel of the HUD and the life times of spawned objects.

namespace recess {

void register_props_types();

}  // namespace recess
