#pragma once
// Scenery and screen extras: travelling props, turning skies, the sky chooser, a snapping
// carousel, timed video covers.

namespace recess {

void register_scenery_types();

}  // namespace recess
