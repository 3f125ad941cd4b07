#pragma once
// A thrown object: flies along x toward its thrower's facing and strikes the enemies it passes
// through with the thrower's weapon record. ProjectileSpawnPos (the marker of where it leaves
// the hand) lives with the unit animator.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/resource_refs.h"
#include "game/body/unit_animator.h"

namespace recess {

template <class T>
class Schema;

class Projectile : public Behaviour, public IThrownProjectile {
    RECESS_BEHAVIOUR(Projectile, Behaviour)
  public:
    float speed = 10;
    DIRECTION direction = DIRECTION::Right;  // set by the thrower
    bool destroyOnHit = false;
    TemplateRef EffectOnSpawn;
    DamageObject damage;              // set by the thrower; not scene data
    std::string targetTag = "Enemy";  // what it strikes; an enemy's throw strikes the player

    static void describe(Schema<Projectile>& s);
    void start() override;
    void on_trigger(Entity& other) override;

    void SetDamage(const DamageObject& d);
    void set_thrown(DIRECTION dir, const DamageObject* weapon_damage) override;
    void aim_at(const std::string& tag) override { targetTag = tag; }
    bool has_damage() const { return has_damage_; }

  private:
    bool has_damage_ = false;  // thrown without a weapon: it hits nothing
};

}  // namespace recess
