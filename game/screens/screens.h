#pragma once
// Screens and menus: the screen manager, the fader, the scene loader, the menu button base and
// the screens' names.
#include "game/screens/screen_names.h"

namespace recess {

void register_screens_types();

}  // namespace recess
