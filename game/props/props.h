#pragma once
// Props of the fighting streets: life times of spawned objects.

namespace recess {

void register_props_types();

}  // namespace recess
