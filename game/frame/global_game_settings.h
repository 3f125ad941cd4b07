#pragma once
// The selection record that lives for the whole run (world.global<GlobalGameSettings>()):
// the chosen player character and the level entries of the level lists.
#include <string>
#include <vector>

#include "engine/core/resource_refs.h"

namespace recess {

template <class T>
class Schema;

struct LevelData {
    std::string levelTitle;   // shown on the level's entry, and the entry object's name
    ResourceRef levelSprite;  // picture on the entry
    std::string sceneToLoad;
    int levelId = 0;  // rewritten with the entry's position when a list is built

    static void describe(Schema<LevelData>& s);
};

struct GlobalGameSettings {
    TemplateRef Player1Template;               // spawned by PlayerSpawnPoint when set
    std::vector<recess::LevelData> LevelData;  // appended by level lists, never cleared
    int currentLevelId = 0;
};

}  // namespace recess
