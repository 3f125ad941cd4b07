#pragma once
// The game as the runtime's program sees it: its types, services and boot scene.
#include <memory>

#include "engine/app/app.h"
#include "engine/core/world.h"

namespace recess {

void register_game_types();
GameHooks game_hooks();

// A World with the runtime's and the game's types and services, the way the program builds it
// headless (no sound): where tests, benchmarks and the balance report start.
std::unique_ptr<World> make_game_world(const WorldOptions& options, const AppOptions& app = {});

}  // namespace recess
