#include "game/frame/game_settings.h"

#include "engine/core/schema_codecs.h"
#include "engine/scene/resources.h"

namespace recess {

RECESS_DEFINE_RECORD(GameSettings)

void GameSettings::describe(Schema<GameSettings>& s) {
    s.field("timeScale", &GameSettings::timeScale)
        .field("framerate", &GameSettings::framerate)
        .field("showFPSCounter", &GameSettings::showFPSCounter)
        .field("MusicVolume", &GameSettings::MusicVolume)
        .field("SFXVolume", &GameSettings::SFXVolume);
}

std::shared_ptr<const GameSettings> load_game_settings(World& world) {
    // A missing asset is an expected case here; the loader would report it as an error.
    if (!world.resources().has_template("GameSettings")) return nullptr;
    return world.resources().asset<GameSettings>("GameSettings");
}

}  // namespace recess
