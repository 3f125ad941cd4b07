// The fighter's side of weapons: taking one into the hand, swinging it, and its end.
#include "engine/core/world.h"
#include "game/player/player_combat.h"

namespace recess {

void PlayerCombat::equipWeapon(const Weapon& weapon) {
    // A copy of its own: the pickup's record stays as it was, and a hand copy left from an
    // earlier weapon goes.
    if (Entity* old = carried_.playerHandModel.object.get()) world().remove(*old);
    carried_ = weapon;
    currentWeapon = &carried_;
    carried_.damageObject.inflictor = EntityRef(&entity());
    carried_.playerHandModel.object = {};
    if (!weapon.playerHandModel.empty()) {
        Entity* bone = weaponBone.get();
        Entity* copy =
            world().spawn(weapon.playerHandModel, bone ? bone->position() : entity().position(),
                          bone ? bone->rotation() : entity().rotation());
        if (copy && bone) copy->set_parent(bone, true);
        carried_.playerHandModel = TemplateRef{"", EntityRef(copy)};
    }
}

void PlayerCombat::useCurrentWeapon() {
    Weapon& w = *currentWeapon;
    DamageObject& d = w.damageObject;
    set_state(UNITSTATE::USEWEAPON);
    TurnToDir(currentDirection);
    SetVelocity({});
    lastAttackInput = kWeaponAttack;
    lastAttackTime = static_cast<float>(world().time());
    lastAttack = &d;
    d.inflictor = EntityRef(&entity());
    lastAttackDirection = currentDirection;
    if (!d.animTrigger.empty() && animator) animator->SetAnimatorTrigger(d.animTrigger);
    if (!w.useSound.empty()) play_at(w.useSound, entity().position() + Vec3::up());
    schedule("Ready", d.duration);
    if (w.degenerateType == DEGENERATETYPE::DEGENERATEONUSE) {
        w.useWeapon();
        if (w.timesToUse == 0)
            start_routine("destroyCurrentWeapon", destroyCurrentWeapon(d.duration));
    } else if (w.timesToUse == 1) {
        // The last hit is spent whether or not this swing lands.
        start_routine("destroyCurrentWeapon", destroyCurrentWeapon(d.duration));
    }
}

Routine PlayerCombat::destroyCurrentWeapon(float delay) {
    co_await seconds(delay);
    Weapon* w = currentWeapon;
    if (!w) co_return;
    Entity* hand = w->playerHandModel.object.get();
    const Vec3 at = hand ? hand->position() : entity().position() + Vec3::up();
    if (w->degenerateType == DEGENERATETYPE::DEGENERATEONUSE) play_at(w->breakSound, at);
    w->BreakWeapon(world(), at);
    if (hand) world().remove(*hand);
    w->playerHandModel.object = {};
    currentWeapon = nullptr;
    log().info("'" + entity().name() + "': " + w->weaponName + " broke");
}

}  // namespace recess
