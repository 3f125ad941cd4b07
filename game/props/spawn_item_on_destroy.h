#pragma once
// On a unit: drops an item where it dies, tossed upward.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/resource_refs.h"

namespace recess {

template <class T>
class Schema;

class SpawnItemOnDestroy : public Behaviour {
    RECESS_BEHAVIOUR(SpawnItemOnDestroy, Behaviour)
  public:
    TemplateRef itemToSpawn;
    Vec3 SpawnOffset{0, 1.5f, 0};
    float spawnUpForce = 5.0f;

    static void describe(Schema<SpawnItemOnDestroy>& s);
    void Death();

  private:
    static Routine toss(EntityRef item, float upSpeed);
    bool dropped_ = false;  // a unit told of its death again drops nothing more
};

}  // namespace recess
