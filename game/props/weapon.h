#pragma once
// A weapon lying on the street: its record (name, hand model, remnant, uses, wear, the swing's
// attack record, sounds), the pickup that gives it away, and the holder's side of the hand-over.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/resource_refs.h"
#include "game/body/unit_model.h"

namespace recess {

template <class T>
class Schema;
class World;

struct Weapon {
    std::string weaponName;
    TemplateRef playerHandModel;  // once equipped: the copy in the hand
    TemplateRef WeaponEndState;   // remnant spawned where it breaks; empty = none
    int timesToUse = 1;
    DEGENERATETYPE degenerateType = DEGENERATETYPE::DEGENERATEONUSE;
    DamageObject damageObject;
    std::string useSound;
    std::string breakSound;

    static void describe(Schema<Weapon>& s);

    inline static constexpr int kMaxUses = 1000;
    // Spends one use; never below zero.
    void useWeapon();
    // After a swing found a victim: a hit-worn weapon spends a use, and with one use left the
    // next blow that lands sounds like breaking.
    void onHitSomething();
    // The remnant, at the hand copy's position (or `fallback` when the copy is gone).
    void BreakWeapon(World& world, Vec3 fallback);
};

// Who can carry a weapon (the fighter). The holder keeps its own copy, so two pickups made from
// one record wear independently, and the pickup's record never changes.
class IWeaponHolder {
  public:
    virtual ~IWeaponHolder() = default;
    virtual void equipWeapon(const Weapon& weapon) = 0;
    virtual const Weapon* GetCurrentWeapon() const = 0;
};

IWeaponHolder* find_weapon_holder(const Entity& e);

class WeaponPickup : public Behaviour {
    RECESS_BEHAVIOUR(WeaponPickup, Behaviour)
  public:
    Weapon weapon;
    std::string SFX;
    TemplateRef pickupEffect;
    float pickUpRange = 1.0f;
    std::vector<EntityRef> Players;  // every object tagged "Player", found at start
    EntityRef playerinRange;

    static void describe(Schema<WeaponPickup>& s);
    void start() override;
    void late_update() override;

    void OnPickup(const Arg& player);
    void GiveWeaponToPlayer(Entity& player);
};

}  // namespace recess
