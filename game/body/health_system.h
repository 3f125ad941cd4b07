#pragma once
// Hit points of a fighting unit, on its root object. Every change is announced on one event
// shared by all units of the World; reaching zero sends "Death" to the unit's own object.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/resource_refs.h"

namespace recess {

template <class T>
class Schema;

// (health fraction 0..1, the unit's object)
using OnHealthChange = Event<float, Entity&>;

class HealthSystem : public Behaviour {
    RECESS_BEHAVIOUR(HealthSystem, Behaviour)
  public:
    int MaxHp = 20;
    int CurrentHp = 20;         // within 0..MaxHp after any change made here
    bool invulnerable = false;  // damage ignored; the change is still announced
    ResourceRef HUDPortrait;    // picture shown on the player's HUD
    std::string PlayerName;

    static void describe(Schema<HealthSystem>& s);
    // Shared by every unit; lives as long as the World.
    static OnHealthChange& onHealthChange(World& world);

    void start() override;  // announces the starting value once

    void SubstractHealth(int damage);  // a negative damage heals
    void AddHealth(int amount);        // ignores invulnerable, never sends "Death"
    void SendHealthUpdateEvent();
    bool isDead() const { return CurrentHp == 0; }
    // (1 / MaxHp) * CurrentHp in single precision; 0 when MaxHp is not positive.
    float fraction() const;
};

}  // namespace recess
