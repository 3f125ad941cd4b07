#pragma once
// Economy and menus: the screen manager, the fader, the scene loader and the screens' names.
#include "game/economy/screen_names.h"

namespace recess {

void register_economy_types();

}  // namespace recess
