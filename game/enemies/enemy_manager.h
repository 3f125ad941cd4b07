#pragma once
// The registry of every enemy, one per World (world.global<EnemyManager>()), kept across scene
// loads. It hands out tactics so that only a few enemies engage the player at once while the
// rest hang back at medium distance.
#include <vector>

#include "engine/core/handle.h"
#include "game/enemies/enemy_tactics.h"

namespace recess {

class World;
class Entity;
class EnemyAI;

struct EnemyManager {
    std::vector<EntityRef> enemyList;      // registration order; an enemy adds itself at start
    std::vector<EntityRef> activeEnemies;  // rebuilt on demand: existing, active entries

    static EnemyManager& of(World& world);

    // Adds the enemy and returns its registration index. Entries whose object is gone are
    // dropped first, so enemies left behind by an earlier scene do not skew the spread.
    int Register(Entity& enemy);
    void getActiveEnemies();
    // The first MaxEnemyAttacking() active enemies engage, the others keep medium distance.
    void SetEnemyTactics(World& world);
    // MaxAttackers of the scene's wave system, or 3 without one.
    static int MaxEnemyAttacking(World& world);
    // The hit enemy engages and the first other active enemy backs off to medium distance.
    void setAgressive(Entity& enemy);
    void RemoveEnemyFromList(World& world, Entity& g);
    void ForceEnemyTactic(ENEMYTACTIC tactic);
    void DisableAllEnemyAIs();
    void PlayerHasDied();  // every enemy stands idle; the list is cleared

  private:
    static EnemyAI* ai(const EntityRef& ref);
};

}  // namespace recess
