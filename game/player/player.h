#pragma once
// The player's fighter: movement and combat.
namespace recess {
void register_player_types();
}
