#pragma once
// A prop that breaks when struck: a crate, a barrel. It may leave its broken version and drop
// an item; with destroyOnHit it goes at the first blow, else every blow repeats the steps.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/resource_refs.h"
#include "game/body/unit_model.h"

namespace recess {

template <class T>
class Schema;

class BreakableObject : public Behaviour, public IDamagable {
    RECESS_BEHAVIOUR(BreakableObject, Behaviour)
  public:
    std::string hitSFX;
    TemplateRef destroyedGO;
    bool orientToImpactDir = false;
    TemplateRef spawnItem;
    float spawnChance = 100;  // percent
    bool destroyOnHit = false;

    inline static constexpr float kDropUpSpeed = 8.0f;

    static void describe(Schema<BreakableObject>& s);
    void start() override;
    void Hit(DamageObject& DO) override;
};

}  // namespace recess
