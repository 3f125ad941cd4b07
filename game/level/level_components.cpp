/*
 * Puts the player character into a scene as it wakes, at the spawn point's position, and opens the
 * first level when the boot component is first enabled.
 */
#include "game/level/level_components.h"

#include "engine/core/schema_codecs.h"
#include "game/frame/global_game_settings.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(PlayerSpawnPoint)

void PlayerSpawnPoint::describe(Schema<PlayerSpawnPoint>& s) {
    s.field("defaultPlayerTemplate", &PlayerSpawnPoint::defaultPlayerTemplate)
        .op("loadPlayer", &PlayerSpawnPoint::load_player_named);
}

void PlayerSpawnPoint::awake() {
    // The template chosen in the global settings wins over the spawn point's own; with both empty
    // nothing is spawned and an error names the object.
    const TemplateRef& chosen = world().global<GlobalGameSettings>().Player1Template;
    if (!chosen.empty()) {
        loadPlayer(chosen);
    } else if (!defaultPlayerTemplate.empty()) {
        loadPlayer(defaultPlayerTemplate);
    } else {
        log().error(
            "please assign a default player template to the PlayerSpawnPoint on gameObject '" +
            entity().name() + "'.");
    }
}

Entity* PlayerSpawnPoint::loadPlayer(const TemplateRef& playerTemplate) {
    return world().spawn_at(playerTemplate, entity().position());
}

RECESS_DEFINE_BEHAVIOUR(Level)

void Level::describe(Schema<Level>&) {}

void Level::on_enable() {
    // Switching the object off and on runs on_enable again; the flag keeps that from loading the
    // scene twice.
    if (done_) return;
    done_ = true;
    world().load_scene(kFirstLevelScene);
}

RECESS_DEFINE_BEHAVIOUR(LevelInit2)

void LevelInit2::describe(Schema<LevelInit2>&) {}

}  // namespace recess
