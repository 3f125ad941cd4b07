#include "game/frame/frame.h"

#include "engine/core/schema.h"
#include "game/frame/audio_player.h"
#include "game/frame/flicker_effect.h"
#include "game/frame/health_system.h"
#include "game/frame/level_components.h"
#include "game/frame/level_init.h"
#include "game/frame/unit_model.h"

namespace recess {

void register_frame_types() {
    register_type<UnitState>();
    register_type<LevelInit>();
    register_type<LevelInit2>();
    register_type<PlayerSpawnPoint>();
    register_type<Level>();
    register_type<HealthSystem>();
    register_type<FlickerEffect>();
    register_audio_player_types();
}

}  // namespace recess
