/*
 * Keeps the registered enemies in order and deals out their tactics. Each deal first rebuilds the
 * active list, then lets the front places engage and holds the rest at medium distance, so a
 * removal moves the next enemy in line up.
 */
#include "game/enemies/enemy_manager.h"

#include <algorithm>

#include "engine/core/world.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_wave_system.h"

namespace recess {

EnemyManager& EnemyManager::of(World& world) {
    return world.global<EnemyManager>();
}

EnemyAI* EnemyManager::ai(const EntityRef& ref) {
    Entity* e = ref.get();
    return e ? e->get<EnemyAI>() : nullptr;
}

int EnemyManager::Register(Entity& enemy) {
    std::erase_if(enemyList, [](const EntityRef& r) { return !r; });
    enemyList.emplace_back(&enemy);
    return static_cast<int>(enemyList.size()) - 1;
}

void EnemyManager::getActiveEnemies() {
    activeEnemies.clear();
    for (auto& ref : enemyList)
        if (Entity* e = ref.get(); e && e->active_in_hierarchy()) activeEnemies.push_back(ref);
}

int EnemyManager::MaxEnemyAttacking(World& world) {
    if (auto* waves = world.find_first<EnemyWaveSystem>()) return waves->MaxAttackers;
    return 3;
}

void EnemyManager::SetEnemyTactics(World& world) {
    getActiveEnemies();
    // With 5 active enemies and a maximum of 3, places 0 to 2 engage while 3 and 4 hang back. This
    // overwrites what setAgressive() or ForceEnemyTactic() gave them.
    for (size_t k = 0; k < activeEnemies.size(); ++k)
        if (EnemyAI* e = ai(activeEnemies[k]))
            e->SetEnemyTactic(static_cast<int>(k) < MaxEnemyAttacking(world)
                                  ? ENEMYTACTIC::ENGAGE
                                  : ENEMYTACTIC::KEEPMEDIUMDISTANCE);
}

void EnemyManager::setAgressive(Entity& enemy) {
    if (EnemyAI* e = enemy.get<EnemyAI>()) e->SetEnemyTactic(ENEMYTACTIC::ENGAGE);
    // Goes through the list as last rebuilt, skipping entries whose object is gone. At most one
    // enemy backs off, however many are engaging.
    for (auto& ref : activeEnemies) {
        Entity* other = ref.get();
        if (!other || other == &enemy) continue;
        if (EnemyAI* o = other->get<EnemyAI>()) o->SetEnemyTactic(ENEMYTACTIC::KEEPMEDIUMDISTANCE);
        break;
    }
}

void EnemyManager::RemoveEnemyFromList(World& world, Entity& g) {
    std::erase_if(enemyList, [&](const EntityRef& r) { return r.get() == &g; });
    SetEnemyTactics(world);
}

void EnemyManager::ForceEnemyTactic(ENEMYTACTIC tactic) {
    getActiveEnemies();
    for (auto& ref : activeEnemies)
        if (EnemyAI* e = ai(ref)) e->SetEnemyTactic(tactic);
}

void EnemyManager::DisableAllEnemyAIs() {
    getActiveEnemies();
    for (auto& ref : activeEnemies)
        if (EnemyAI* e = ai(ref)) e->enableAI = false;
}

void EnemyManager::PlayerHasDied() {
    // Must come before the clearing, since the enemies to disable are found through enemyList.
    DisableAllEnemyAIs();
    enemyList.clear();
}

}  // namespace recess
