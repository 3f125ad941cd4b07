#pragma once
// The screen machinery: the screen manager, the fader, the scene loader, the menu button base and
// the screens' names (the menus on top of it are in game/menus).
#include "game/screens/screen_names.h"

namespace recess {

void register_screens_types();

}  // namespace recess
