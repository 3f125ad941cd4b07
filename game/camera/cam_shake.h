#pragma once
// A short shake of the camera relative to its rig: offsets along each axis read from curves.
// Overlapping shakes all run and all write the local position.
#include "engine/core/behaviour.h"
#include "engine/core/curve.h"

namespace recess {

template <class T>
class Schema;

class CamShake : public Behaviour {
    RECESS_BEHAVIOUR(CamShake, Behaviour)
  public:
    Curve camShakeY;
    Curve camShakeX;
    Curve camShakeZ;
    float multiplier = 1.0f;
    bool randomize = false;  // flip each axis by a random sign per shake
    // The curve parameter runs at 1/time per second and the shake ends when it reaches
    // `time`: the default 0.5 lasts 0.25 s.
    float time = 0.5f;

    static void describe(Schema<CamShake>& s);
    void Shake(float intensity);

  private:
    Routine shake(float scale);
};

}  // namespace recess
