/*
 * Keeps a unit's hit points within 0 and MaxHp and tells the World's listeners the resulting
 * fraction. Damage and healing both clamp first and then raise the shared event, so a HUD or any
 * other subscriber reads a value already in range.
 */
#include "game/body/health_system.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/schema_codecs.h"

namespace recess {

namespace {

struct HealthEvents {
    OnHealthChange onHealthChange;
};

// In 64 bits so an extreme damage value from content cannot overflow.
int clamp_hp(int64_t value, int max_hp) {
    // A negative max_hp counts as 0, because clamp needs its lower bound no higher than its upper
    // one.
    return static_cast<int>(std::clamp<int64_t>(value, 0, std::max(max_hp, 0)));
}

}  // namespace

RECESS_DEFINE_BEHAVIOUR(HealthSystem)

void HealthSystem::describe(Schema<HealthSystem>& s) {
    s.field("MaxHp", &HealthSystem::MaxHp)
        .field("CurrentHp", &HealthSystem::CurrentHp)
        .field("invulnerable", &HealthSystem::invulnerable)
        .field("HUDPortrait", &HealthSystem::HUDPortrait)
        .field("PlayerName", &HealthSystem::PlayerName)
        .op("SubstractHealth", &HealthSystem::SubstractHealth)
        .op("AddHealth", &HealthSystem::AddHealth)
        .op("SendHealthUpdateEvent", &HealthSystem::SendHealthUpdateEvent);
}

OnHealthChange& HealthSystem::onHealthChange(World& world) {
    return world.global<HealthEvents>().onHealthChange;
}

void HealthSystem::start() {
    SendHealthUpdateEvent();
}

float HealthSystem::fraction() const {
    if (MaxHp <= 0) return 0;
    // With 5 of 20 points left this is 0.05 * 5 = 0.25.
    return (1.0f / static_cast<float>(MaxHp)) * static_cast<float>(CurrentHp);
}

void HealthSystem::SubstractHealth(int damage) {
    if (!invulnerable) {
        // 30 damage on 20 points stops at 0. The test below looks at the result, so a further blow
        // at 0 sends "Death" again.
        CurrentHp = clamp_hp(static_cast<int64_t>(CurrentHp) - damage, MaxHp);
        // The controller's death runs right here, before the change is announced.
        if (CurrentHp == 0) world().send(entity(), "Death");
    }
    SendHealthUpdateEvent();
}

void HealthSystem::AddHealth(int amount) {
    CurrentHp = clamp_hp(static_cast<int64_t>(CurrentHp) + amount, MaxHp);
    SendHealthUpdateEvent();
}

void HealthSystem::SendHealthUpdateEvent() {
    onHealthChange(world()).raise(fraction(), entity());
}

}  // namespace recess
