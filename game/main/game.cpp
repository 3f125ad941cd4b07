#include "game/game.h"

#include "engine/core/world.h"

namespace recess {

void register_game_types() {}

GameHooks game_hooks() {
    GameHooks hooks;
    hooks.boot_scene = "boot";
    hooks.register_types = register_game_types;
    return hooks;
}

}  // namespace recess
