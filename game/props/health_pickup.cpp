/*
 * Every late update refreshes the player list, then measures the distance to each entry. A player
 * inside pickUpRange goes to AddHealthToPlayer, which heals, sets off the effect and sound, and
 * asks the world to remove the pickup. That pending removal is what makes the loop skip the
 * remaining players.
 */
#include "game/props/health_pickup.h"

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "game/body/health_system.h"
#include "game/body/unit_model.h"
#include "game/frame/audio_player.h"
#include "game/props/props.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(HealthPickup)

void HealthPickup::describe(Schema<HealthPickup>& s) {
    s.field("RestoreHP", &HealthPickup::RestoreHP)
        .field("pickupSFX", &HealthPickup::pickupSFX)
        .field("pickupEffect", &HealthPickup::pickupEffect)
        .field("pickUpRange", &HealthPickup::pickUpRange)
        .field("Players", &HealthPickup::Players);
}

void HealthPickup::start() {
    Players.clear();
    for (Entity* p : world().find_all_with_tag(tags::Player)) Players.emplace_back(p);
}

void HealthPickup::late_update() {
    keep_players_current(world(), Players);
    const Vec3 here = entity().position();
    for (const EntityRef& ref : Players) {
        Entity* p = ref.get();
        if (!p || entity().removal_pending()) continue;  // taken once, by one player
        // The comparison is strict: with pickUpRange 1, a player exactly 1 unit away gets nothing,
        // and a range of 0 never triggers.
        if (distance(p->position(), here) < pickUpRange) AddHealthToPlayer(*p);
    }
}

// The pickup is spent whatever the outcome: a player already at full health, or one without a
// HealthSystem, still uses it up.
void HealthPickup::AddHealthToPlayer(Entity& player) {
    if (auto* health = player.get<HealthSystem>()) {
        // AddHealth clamps: never above the maximum.
        health->AddHealth(RestoreHP);
        log().info("'" + player.name() + "' healed by " + std::to_string(RestoreHP) + ": " +
                   std::to_string(health->CurrentHp) + "/" + std::to_string(health->MaxHp) + " hp");
    } else {
        log().info("no health system found on GameObject '" + player.name() + "'.");
    }
    const Vec3 here = entity().position();
    if (!pickupEffect.empty()) world().spawn(pickupEffect, here, Quat::identity());
    if (!pickupSFX.empty()) world().global<GlobalAudioPlayer>().PlaySFXAtPosition(pickupSFX, here);
    world().remove(entity());
}

}  // namespace recess
