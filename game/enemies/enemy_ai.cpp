#include "game/enemies/enemy_ai.h"

#include <algorithm>
#include <cmath>

#include "engine/core/schema_codecs.h"
#include "engine/physics/colliders.h"
#include "engine/store/progress_store.h"
#include "game/body/unit_animator.h"
#include "game/enemies/enemy_manager.h"
#include "game/enemies/enemy_wave_system.h"
#include "game/frame/audio_player.h"
#include "game/frame/progress_keys.h"
#include "game/level/fight_hold.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(EnemyAI)

void EnemyAI::describe(Schema<EnemyAI>& s) {
    s.field("point", &EnemyAI::point)
        .field("coinmanager", &EnemyAI::coinmanager)
        .field("coinmanager2", &EnemyAI::coinmanager2)
        .field("enableAI", &EnemyAI::enableAI)
        .op("AI", &EnemyAI::AI)
        .op("SetEnemyTactic", &EnemyAI::SetEnemyTactic)
        .op("SetZSpread", &EnemyAI::SetZSpread)
        .op("Death", &EnemyAI::Death);
}

void EnemyAI::start() {
    ZSpread = static_cast<float>(EnemyManager::of(world()).Register(entity()));
    // By then every enemy of the wave has registered.
    schedule("SetZSpread", 0.1f);
    if (randomizeValues) SetRandomValues();
    OnStart();
}

// Spreads the registered enemies evenly in depth around zero, 2 * r * zSpreadMultiplier apart.
// With a radius of 0.5, the default multiplier of 2 and two enemies, index 0 gets 2 * -0.5 * 2 *
// 0.5 = -1 and index 1 gets +1. It reads ZSpread as the registration index and overwrites it, so a
// second run would take the offset for an index.
void EnemyAI::SetZSpread() {
    const float i = ZSpread;
    const float n = static_cast<float>(EnemyManager::of(world()).enemyList.size());
    const float r = capsule ? capsule_radius(*capsule.get()) : 0;
    ZSpread = zSpreadMultiplier * (i - (n - 1) * 0.5f) * 2 * r;
    if (ZSpread > attackRangeDistance) ZSpread = attackRangeDistance - 0.1f;
    // A crowd spread wider than the street would wait on the pavements.
    if (zSpreadLimit > 0) ZSpread = std::clamp(ZSpread, -zSpreadLimit, zSpreadLimit);
}

void EnemyAI::update() {
    if (!target || !enableAI || FightHold::holding(world())) {
        Ready();
        return;
    }
    // Also refreshes distanceToTarget, which the sight test below reads.
    range = GetDistanceToTarget();
    if (isDead) return;
    if (contains(ActiveAIStates, enemyState) && targetSpotted) {
        AI();
    } else if (distanceToTarget.length() < sightDistance) {
        targetSpotted = true;  // decisions start next frame; never cleared
    }
}

RANGE EnemyAI::GetDistanceToTarget() {
    Entity* t = target.get();
    if (!t) return RANGE::FARRANGE;
    distanceToTarget = t->position() - entity().position();
    distance = distanceToTarget.length();
    const float dx = std::fabs(distanceToTarget.x);
    const float dz = std::fabs(distanceToTarget.z);
    if (dx <= attackRangeDistance)
        return dz < hitZRange * 0.5f ? RANGE::ATTACKRANGE : RANGE::CLOSERANGE;
    if (dx < midRangeDistance) return RANGE::CLOSERANGE;
    if (dx <= closeRangeDistance) return RANGE::FARRANGE;
    return distance >= farRangeDistance ? RANGE::FARRANGE : RANGE::MIDRANGE;
}

void EnemyAI::AI() {
    LookAtTarget(target.get());
    if (range == RANGE::ATTACKRANGE) {
        if (!cliffSpotted) {
            if (static_cast<float>(world().time()) - lastAttackTime > attackInterval &&
                opening_over())
                ATTACK();
            else
                Ready();
            return;
        }
        // The last walk stopped at a drop.
        keep_tactic_distance(true);
        return;
    }
    keep_tactic_distance(false);
}

// Walks to the distance the tactic keeps from the target. Stopped at a drop, an engaging enemy
// stays where it stands and one keeping close comes right up to its distance.
void EnemyAI::keep_tactic_distance(bool at_drop) {
    switch (enemyTactic) {
        case ENEMYTACTIC::ENGAGE:
            if (!at_drop) WalkTo(attackRangeDistance, 0);
            break;
        case ENEMYTACTIC::KEEPCLOSEDISTANCE:
            WalkTo(closeRangeDistance, at_drop ? 0 : RangeMarging);
            break;
        case ENEMYTACTIC::KEEPMEDIUMDISTANCE:
            WalkTo(midRangeDistance, RangeMarging);
            break;
        case ENEMYTACTIC::KEEPFARDISTANCE:
            WalkTo(farRangeDistance, RangeMarging);
            break;
        case ENEMYTACTIC::STANDSTILL:
            Ready();
            break;
    }
}

bool EnemyAI::opening_over() {
    const auto* waves = world().find_first<EnemyWaveSystem>();
    return !waves || waves->blows_allowed();
}

void EnemyAI::Death() {
    if (isDead) return;  // the death and its reward happen once
    stop_all_routines();
    cancel_scheduled();
    isDead = true;
    enableAI = false;
    set_animator_bool("isDead", true);
    Move(Vec3{}, 0);
    EnemyManager::of(world()).RemoveEnemyFromList(world(), entity());
    entity().set_layer(std::max(0, world().project().layers.index_of(layers::Default)));

    if (enemyState == UNITSTATE::KNOCKDOWNGROUNDED)
        start_routine("GroundHit", GroundHit());
    else
        set_animator_trigger("Death");
    world().global<GlobalAudioPlayer>().PlaySFXAtPosition("EnemyDeath", entity().position());
    if (UnitAnimator* ua = animator.get()) start_routine("DeathBlink", ua->DeathBlink(2.0f));
    set_state(UNITSTATE::DEATH);
    // Before the removal is announced, so the line comes ahead of the wave's.
    log().info("enemy '" + entity().name() + "' defeated: +" + std::to_string(point) + " coins");
    DestroyUnit();

    ProgressStore& store = world().store();
    coinmanager = store.get(keys::Best) + point;
    coinmanager2 = store.get(keys::Best2) + point;
    store.set(keys::Best, coinmanager);
    store.set(keys::Best2, coinmanager2);
}

void EnemyAI::on_contact(Entity& other) {
    // Deadly scenery kills. Touching the player does not: bodies meet in every fight.
    if (other.has_tag(tags::Death)) Death();
}

}  // namespace recess
