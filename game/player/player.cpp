/*
 * Registers the fighter's movement and combat behaviours as engine types, movement before combat.
 */
#include "game/player/player.h"

#include "engine/core/schema.h"
#include "game/player/player_combat.h"
#include "game/player/player_movement.h"

namespace recess {

void register_player_types() {
    register_type<PlayerMovement>();
    register_type<PlayerCombat>();
}

}  // namespace recess
