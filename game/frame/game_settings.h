#pragma once
// The settings asset "GameSettings" (content/resources/GameSettings.json). Every reader loads it
// by name when it starts; when it is missing each reader keeps its own defaults.
#include <memory>

#include "engine/core/schema.h"

namespace recess {

class World;

struct GameSettings {
    float timeScale = 1.0f;
    int framerate = 60;
    bool showFPSCounter = false;
    float MusicVolume = 0.7f;
    float SFXVolume = 0.9f;

    RECESS_RECORD(GameSettings)
    static void describe(Schema<GameSettings>& s);
};

// The asset, or null without a log line when the file is absent (a bad file is reported).
std::shared_ptr<const GameSettings> load_game_settings(World& world);

}  // namespace recess
