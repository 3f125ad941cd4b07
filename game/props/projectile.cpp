/*
 * Launches along x and damages objects carrying targetTag that its trigger touches. The direction
 * must be set before start(), which reads it once for velocity and rotation, and a contact counts
 * only after SetDamage.
 */
#include "game/props/projectile.h"

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/colliders.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(Projectile)

void Projectile::describe(Schema<Projectile>& s) {
    s.field("speed", &Projectile::speed)
        .field("direction", &Projectile::direction)
        .field("destroyOnHit", &Projectile::destroyOnHit)
        .field("EffectOnSpawn", &Projectile::EffectOnSpawn)
        .field("targetTag", &Projectile::targetTag);
}

void Projectile::SetDamage(const DamageObject& d) {
    damage = d;
    has_damage_ = true;
}

void Projectile::set_thrown(DIRECTION dir, const DamageObject* weapon_damage) {
    direction = dir;
    if (weapon_damage) SetDamage(*weapon_damage);
}

void Projectile::start() {
    Entity& e = entity();
    if (auto* body = e.get<Body>()) body->set_velocity({speed * direction_sign(direction), 0, 0});
    if (auto* collider = e.get<Collider>()) {
        collider->is_trigger = true;
        collider->changed();
    }
    e.set_rotation(direction == DIRECTION::Right ? Quat::euler({0, 180, 0}) : Quat::identity());
    if (!EffectOnSpawn.empty()) world().spawn(EffectOnSpawn, e.position(), Quat::identity());
}

void Projectile::on_trigger(Entity& other) {
    // The pending check keeps a projectile that is already used up from hitting a second target
    // before it is gone.
    if (!has_damage_ || !other.has_tag(targetTag) || entity().removal_pending()) return;
    IDamagable* target = find_damagable(other);
    if (!target) return;
    target->Hit(damage);
    // Without destroyOnHit it stays in play and can hit further targets.
    if (destroyOnHit) world().remove(entity());
}

}  // namespace recess
