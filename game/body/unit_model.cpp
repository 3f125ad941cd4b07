/*
 * Binds the attack record and the player's state holder to the schema by name, and finds the
 * component through which an entity takes a blow.
 */
#include "game/body/unit_model.h"

#include "engine/core/schema_codecs.h"

namespace recess {

void DamageObject::describe(Schema<DamageObject>& s) {
    s.field("animTrigger", &DamageObject::animTrigger)
        .field("damage", &DamageObject::damage)
        .field("duration", &DamageObject::duration)
        .field("comboResetTime", &DamageObject::comboResetTime)
        .field("forwardForce", &DamageObject::forwardForce)
        .field("knockBackForce", &DamageObject::knockBackForce)
        .field("hitSFX", &DamageObject::hitSFX)
        .field("knockDown", &DamageObject::knockDown)
        .field("slowMotionEffect", &DamageObject::slowMotionEffect)
        .field("DefenceOverride", &DamageObject::DefenceOverride)
        .field("isGroundAttack", &DamageObject::isGroundAttack)
        .field("animationClip", &DamageObject::animationClip)
        .field("animationSpeed", &DamageObject::animationSpeed)
        .field("CollSize", &DamageObject::CollSize)
        .field("collDistance", &DamageObject::collDistance)
        .field("collHeight", &DamageObject::collHeight)
        .field("hitTime", &DamageObject::hitTime)
        .field("inflictor", &DamageObject::inflictor);
}

IDamagable* find_damagable(const Entity& e) {
    // IDamagable stands apart from Behaviour, so each component is cast to it at run time. The
    // first match in component order wins: with two strikeable components on one entity, the
    // second is never returned. Whether the component is enabled is not checked here.
    for (auto& c : e.components())
        if (auto* d = dynamic_cast<IDamagable*>(c.get())) return d;
    return nullptr;
}

RECESS_DEFINE_BEHAVIOUR(UnitState)

void UnitState::describe(Schema<UnitState>& s) {
    // SetState only assigns currentState, so calling the op and writing the field leave the same
    // result.
    s.field("currentState", &UnitState::currentState).op("SetState", &UnitState::SetState);
}

}  // namespace recess
