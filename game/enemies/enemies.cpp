/*
 * Gathers the registration of the enemy components in one function, so that a new component joins
 * them with its own register_type line here.
 */
#include "game/enemies/enemies.h"

#include "engine/core/schema_codecs.h"
#include "game/enemies/damage_numbers.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_wave_system.h"
#include "game/enemies/fight_hud.h"
#include "game/enemies/fighter_spacing.h"
#include "game/enemies/hand_pointer.h"

namespace recess {

void register_enemies_types() {
    register_type<EnemyActions>();
    register_type<EnemyAI>();
    register_type<EnemyWaveSystem>();
    register_type<FightHud>();
    register_type<AreaColliderTrigger>();
    register_type<HandPointer>();
    register_type<FighterSpacing>();
    register_type<DamageNumbers>();
}

}  // namespace recess
