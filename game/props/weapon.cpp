/*
 * Holds the wear rules of a weapon record and the pickup that hands the record over. Each late
 * update the pickup measures the distance to its players and sends a message when one enters or
 * leaves its range. OnPickup then plays the effects, gives the weapon to the player's holder and
 * removes the pickup. Uses are spent on a Weapon record through useWeapon, either directly or by a
 * hit.
 */
#include "game/props/weapon.h"

#include <algorithm>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "game/frame/audio_player.h"
#include "game/props/props.h"

namespace recess {

void Weapon::describe(Schema<Weapon>& s) {
    s.field("weaponName", &Weapon::weaponName)
        .field("playerHandModel", &Weapon::playerHandModel)
        .field("WeaponEndState", &Weapon::WeaponEndState)
        .field("timesToUse", &Weapon::timesToUse)
        .field("degenerateType", &Weapon::degenerateType)
        .field("damageObject", &Weapon::damageObject)
        .field("useSound", &Weapon::useSound)
        .field("breakSound", &Weapon::breakSound);
}

void Weapon::useWeapon() {
    timesToUse = std::clamp(timesToUse - 1, 0, kMaxUses);
}

void Weapon::onHitSomething() {
    if (degenerateType == DEGENERATETYPE::DEGENERATEONHIT) useWeapon();
    // The count is tested after the use is spent: a hit-worn weapon with 2 uses drops to 1 here,
    // and its damage record carries the breaking sound from the next blow on.
    if (timesToUse == 1) damageObject.hitSFX = breakSound;
}

void Weapon::BreakWeapon(World& world, Vec3 fallback) {
    if (WeaponEndState.empty()) return;
    // Once equipped, this ref's object is the copy in the hand, so the remnant appears where the
    // weapon was held.
    Entity* hand = playerHandModel.object.get();
    world.spawn(WeaponEndState, hand ? hand->position() : fallback, Quat::identity());
}

IWeaponHolder* find_weapon_holder(const Entity& e) {
    // Holders are found by interface, so the concrete fighter class need not be known here. The
    // first match in component order wins, and null means the entity cannot carry weapons.
    for (auto& c : e.components())
        if (auto* h = dynamic_cast<IWeaponHolder*>(c.get())) return h;
    return nullptr;
}

RECESS_DEFINE_BEHAVIOUR(WeaponPickup)

void WeaponPickup::describe(Schema<WeaponPickup>& s) {
    s.field("weapon", &WeaponPickup::weapon)
        .field("SFX", &WeaponPickup::SFX)
        .field("pickupEffect", &WeaponPickup::pickupEffect)
        .field("pickUpRange", &WeaponPickup::pickUpRange)
        .field("Players", &WeaponPickup::Players)
        .field("playerinRange", &WeaponPickup::playerinRange)
        .op("OnPickup", &WeaponPickup::OnPickup);
}

void WeaponPickup::start() {
    // Drops whatever list the scene data brought along.
    Players.clear();
    for (Entity* p : world().find_all_with_tag(tags::Player)) Players.emplace_back(p);
}

void WeaponPickup::late_update() {
    // Must come before the loop, which would otherwise go on watching players that have left play.
    keep_players_current(world(), Players);
    const Vec3 here = entity().position();
    for (const EntityRef& ref : Players) {
        Entity* p = ref.get();
        if (!p) continue;
        const float d = distance(p->position(), here);
        // Both range tests are strict, so at exactly pickUpRange nothing changes. The recorded ref
        // keeps the entry message from being sent again every frame.
        if (d < pickUpRange && !playerinRange) {
            playerinRange = ref;
            world().send(*p, "ItemInRange", EntityRef(&entity()));
            return;
        }
        if (d > pickUpRange && playerinRange) {
            world().send(*p, "ItemOutOfRange", EntityRef(&entity()));
            playerinRange = {};
        }
    }
}

void WeaponPickup::OnPickup(const Arg& player) {
    // An argument of another kind gives null here and is ignored below.
    const EntityRef* ref = std::get_if<EntityRef>(&player);
    Entity* p = ref ? ref->get() : nullptr;
    if (!p || entity().removal_pending()) return;  // one pick-up per pickup
    const Vec3 here = entity().position();
    if (!pickupEffect.empty()) world().spawn(pickupEffect, here, Quat::identity());
    if (!SFX.empty()) world().global<GlobalAudioPlayer>().PlaySFXAtPosition(SFX, here);
    GiveWeaponToPlayer(*p);
    log().info("'" + p->name() + "' picked up " + weapon.weaponName + " (" +
               std::to_string(weapon.timesToUse) + " uses)");
    world().remove(entity());
}

void WeaponPickup::GiveWeaponToPlayer(Entity& player) {
    if (IWeaponHolder* holder = find_weapon_holder(player)) holder->equipWeapon(weapon);
}

}  // namespace recess
