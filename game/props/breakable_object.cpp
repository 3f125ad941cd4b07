/*
 * Answers a blow with a sound, a broken version, perhaps a dropped item and, with destroyOnHit,
 * its own removal. Hit runs these steps in order and removes the prop last, since the earlier ones
 * use its position and name.
 */
#include "game/props/breakable_object.h"

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "game/frame/audio_player.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(BreakableObject)

void BreakableObject::describe(Schema<BreakableObject>& s) {
    s.field("hitSFX", &BreakableObject::hitSFX)
        .field("destroyedGO", &BreakableObject::destroyedGO)
        .field("orientToImpactDir", &BreakableObject::orientToImpactDir)
        .field("spawnItem", &BreakableObject::spawnItem)
        .field("spawnChance", &BreakableObject::spawnChance)
        .field("destroyOnHit", &BreakableObject::destroyOnHit);
}

void BreakableObject::start() {
    // On this layer the fighter's blows (and some enemies') reach it.
    const int layer = world().project().layers.index_of(layers::DestroyableObject);
    // A negative index means the layer was not found, and the prop keeps the one it has.
    if (layer >= 0) entity().set_layer(layer);
}

void BreakableObject::Hit(DamageObject& DO) {
    // A blow that reaches two colliders of a prop that goes at the first one breaks it once.
    if (destroyOnHit && entity().removal_pending()) return;
    const Vec3 here = entity().position();
    if (!hitSFX.empty()) world().global<GlobalAudioPlayer>().PlaySFXAtPosition(hitSFX, here);
    if (!destroyedGO.empty()) {
        Entity* broken = world().spawn_at(destroyedGO, here);
        Entity* inflictor = DO.inflictor.get();
        if (broken && orientToImpactDir && inflictor) {
            // Only the side counts: a prop at x = 2 struck from x = 5 leaves its broken version
            // facing +z, and from x = 1 facing -z. An equal x gives +z.
            const float s = inflictor->position().x >= here.x ? 1.0f : -1.0f;
            broken->set_rotation(look_rotation(Vec3{0, 0, 1} * s));
        }
    }
    std::string dropped;
    // The random draw is made only when an item is configured, so a prop without one leaves the
    // shared random stream untouched.
    if (!spawnItem.empty() && world().random().range_int(0, 100) < spawnChance) {
        if (Entity* item = world().spawn_at(spawnItem, here)) {
            if (auto* body = item->get<Body>()) body->set_velocity({0, kDropUpSpeed, 0});
            dropped = ", dropping '" + item->name() + "'";
        }
    }
    log().info("'" + entity().name() + "' " + (destroyOnHit ? "broken" : "struck") + dropped);
    if (destroyOnHit) world().remove(entity());
}

}  // namespace recess
