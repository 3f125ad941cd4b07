/*
 * Gathers the registration of the frame's, the body's and the level's types in one call, so a new
 * component of these folders needs its line here.
 */
#include "game/frame/frame.h"

#include "engine/anim/state_behaviour.h"
#include "engine/core/schema.h"
#include "game/body/health_system.h"
#include "game/body/state_machine_functions.h"
#include "game/body/unit_animator.h"
#include "game/body/unit_model.h"
#include "game/frame/audio_player.h"
#include "game/frame/flicker_effect.h"
#include "game/frame/fps_counter.h"
#include "game/frame/health_bars.h"
#include "game/level/level_components.h"
#include "game/level/level_init.h"
#include "game/level/level_name.h"

namespace recess {

void register_frame_types() {
    register_type<UnitState>();
    register_type<LevelInit>();
    register_type<LevelInit2>();
    register_type<PlayerSpawnPoint>();
    register_type<Level>();
    register_type<LevelName>();
    register_type<FPSCounter>();
    register_type<HealthSystem>();
    register_type<UIHUDHealthBar>();
    register_type<HelthPlayerAndEnemy>();
    register_type<UnitAnimator>();
    register_type<ProjectileSpawnPos>();
    register_type<FlickerEffect>();
    // The audio types are registered by their own function; a new one is added there.
    register_audio_player_types();
    // Registered under a string written out here, so renaming the class does not change the name
    // it is known by.
    register_state_behaviour<StateMachineFunctions>("StateMachineFunctions");
}

}  // namespace recess
