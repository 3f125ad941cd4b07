/*
 * Ties each field of a level entry to the name under which the schema reads and writes it.
 */
#include "game/frame/global_game_settings.h"

#include "engine/core/schema_codecs.h"

namespace recess {

void LevelData::describe(Schema<LevelData>& s) {
    s.field("levelTitle", &LevelData::levelTitle)
        .field("levelSprite", &LevelData::levelSprite)
        .field("sceneToLoad", &LevelData::sceneToLoad)
        .field("levelId", &LevelData::levelId);
}

}  // namespace recess
