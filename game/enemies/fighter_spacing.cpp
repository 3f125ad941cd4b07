#include "game/enemies/fighter_spacing.h"

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "game/body/fighter_body.h"
#include "game/body/health_system.h"
#include "game/enemies/enemy_actions.h"
#include "game/enemies/enemy_manager.h"

namespace recess {

namespace {
// Down, flying or dying: a slide or a fall is never shoved about, and a ground attack on a
// fighter who is down must still reach it.
bool off_their_feet(UNITSTATE s) {
    return s == UNITSTATE::KNOCKDOWN || s == UNITSTATE::KNOCKDOWNGROUNDED ||
           s == UNITSTATE::GROUNDHIT || s == UNITSTATE::DEATH;
}

bool alive(const Entity& e) {
    const HealthSystem* h = e.get<HealthSystem>();
    return !h || !h->isDead();
}
}  // namespace

RECESS_DEFINE_BEHAVIOUR(FighterSpacing)

void FighterSpacing::describe(Schema<FighterSpacing>& s) {
    s.field("minDistance", &FighterSpacing::minDistance).field("walls", &FighterSpacing::walls);
}

// Who stands is told before the animation, so root motion keeps to the rule.
void FighterSpacing::update() {
    FighterSpacingRule& rule = world().global<FighterSpacingRule>();
    rule.minDistance = minDistance;
    rule.standing.clear();
    if (!(minDistance > 0)) return;
    for (Entity* f : standing_fighters()) rule.standing.emplace_back(f);
}

void FighterSpacing::late_update() {
    if (!(minDistance > 0)) return;
    keep_apart(standing_fighters(), minDistance, walls);
}

void FighterSpacing::on_disable() {
    world().global<FighterSpacingRule>() = {};
}

const std::vector<Entity*>& FighterSpacing::standing_fighters() {
    fighters_.clear();
    if (Entity* p = world().find_with_tag(tags::Player); p && p->active_in_hierarchy())
        if (const UnitState* state = p->get<UnitState>();
            !state || !off_their_feet(state->currentState))
            if (alive(*p)) fighters_.push_back(p);
    for (const EntityRef& ref : EnemyManager::of(world()).enemyList) {
        Entity* e = ref.get();
        if (!e || !e->active_in_hierarchy()) continue;
        const EnemyActions* enemy = e->get<EnemyActions>();
        if (!enemy || enemy->isDead || off_their_feet(enemy->enemyState) || !alive(*e)) continue;
        fighters_.push_back(e);
    }
    return fighters_;
}

}  // namespace recess
