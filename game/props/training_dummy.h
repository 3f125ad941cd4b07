#pragma once
// A practice dummy: flinches, sounds and sparks at every blow and is pushed away from the
// striker at the next physics step (the last blow of a step sets the push).
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/resource_refs.h"
#include "game/body/unit_model.h"

namespace recess {

template <class T>
class Schema;
class Animator;
class ParticleBurst;

class TrainingDummy : public Behaviour, public IDamagable {
    RECESS_BEHAVIOUR(TrainingDummy, Behaviour)
  public:
    std::string HitSound;
    std::vector<ComponentRef<ParticleBurst>> Particles;
    ComponentRef<Animator> animator;  // the one on this object, found when first run
    Vec3 addForce{};                  // pending push

    static void describe(Schema<TrainingDummy>& s);
    void start() override;
    void fixed_update() override;
    void Hit(DamageObject& DO) override;
};

// Pulls a pushed object back to where it first stood, along x, with some drag: the dummy's
// post, so that a practice kick does not send it down the street.
class SpringBack : public Behaviour {
    RECESS_BEHAVIOUR(SpringBack, Behaviour)
  public:
    float stiffness = 20;  // 1/s^2
    float damping = 6;     // 1/s

    static void describe(Schema<SpringBack>& s);
    void start() override;
    void fixed_update() override;

  private:
    float home_x_ = 0;
};

}  // namespace recess
