#pragma once
// Small pieces of level set-up: the player's spawn point, the boot step that opens the first
// level, and a marker component.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/resource_refs.h"

namespace recess {

template <class T>
class Schema;

// Spawns the chosen player character (or the default one) where it stands, once, at creation.
class PlayerSpawnPoint : public Behaviour {
    RECESS_BEHAVIOUR(PlayerSpawnPoint, Behaviour)
  public:
    TemplateRef defaultPlayerTemplate;

    static void describe(Schema<PlayerSpawnPoint>& s);
    void awake() override;
    // At the spawn point's position, with the template's own rotation.
    Entity* loadPlayer(const TemplateRef& playerTemplate);

  private:
    void load_player_named(const std::string& template_name) { loadPlayer({template_name, {}}); }
};

// The boot scene's one step: opens "LEVEL 1" when first enabled.
class Level : public Behaviour {
    RECESS_BEHAVIOUR(Level, Behaviour)
  public:
    static void describe(Schema<Level>& s);
    void on_enable() override;

  private:
    bool done_ = false;
};

// Carries no behaviour; scenes place it as a marker.
class LevelInit2 : public Behaviour {
    RECESS_BEHAVIOUR(LevelInit2, Behaviour)
  public:
    static void describe(Schema<LevelInit2>& s);
};

inline constexpr const char* kFirstLevelScene = "LEVEL 1";

}  // namespace recess
