#pragma once
// Heals the first player who comes within reach, then goes.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/resource_refs.h"

namespace recess {

template <class T>
class Schema;

class HealthPickup : public Behaviour {
    RECESS_BEHAVIOUR(HealthPickup, Behaviour)
  public:
    int RestoreHP = 1;
    std::string pickupSFX;
    TemplateRef pickupEffect;
    float pickUpRange = 1.0f;
    std::vector<EntityRef> Players;  // every object tagged "Player", found when first run

    static void describe(Schema<HealthPickup>& s);
    void start() override;
    void late_update() override;

    void AddHealthToPlayer(Entity& player);
};

}  // namespace recess
