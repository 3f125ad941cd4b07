#pragma once
// The game as the runtime's program sees it: its types, services and boot scene.
#include "engine/app/app.h"

namespace recess {

void register_game_types();
GameHooks game_hooks();

}  // namespace recess
