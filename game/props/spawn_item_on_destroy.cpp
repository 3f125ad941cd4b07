/*
 * Spawns one item at an offset from the unit when the Death op is called, then hands it to a
 * routine that throws it upward one physics step later.
 */
#include "game/props/spawn_item_on_destroy.h"

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(SpawnItemOnDestroy)

void SpawnItemOnDestroy::describe(Schema<SpawnItemOnDestroy>& s) {
    s.field("itemToSpawn", &SpawnItemOnDestroy::itemToSpawn)
        .field("SpawnOffset", &SpawnItemOnDestroy::SpawnOffset)
        .field("spawnUpForce", &SpawnItemOnDestroy::spawnUpForce)
        .op("Death", &SpawnItemOnDestroy::Death);
}

void SpawnItemOnDestroy::Death() {
    if (itemToSpawn.empty() || dropped_) return;
    // Set before the spawn, so a spawn that yields nothing is not tried again.
    dropped_ = true;
    Entity* item = world().spawn(itemToSpawn, entity().position() + SpawnOffset, Quat::identity());
    if (!item) return;
    log().info("'" + entity().name() + "' dropped '" + item->name() + "'");
    start_routine(toss(EntityRef(item), spawnUpForce));
}

// Static and given its values, so it uses no member of the unit after the wait. The item may be
// gone by then, hence the second lookup.
Routine SpawnItemOnDestroy::toss(EntityRef item, float upSpeed) {
    co_await next_physics_step();
    if (Entity* e = item.get())
        if (auto* body = e->get<Body>()) body->set_velocity({0, upSpeed, 0});
}

}  // namespace recess
