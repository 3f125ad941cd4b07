#pragma once
// Slows the whole game for a number of real seconds, then restores the settings' time scale.
#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;

class CamSlowMotionDelay : public Behaviour {
    RECESS_BEHAVIOUR(CamSlowMotionDelay, Behaviour)
  public:
    float slowMotionTimeScale = 0.2f;

    static void describe(Schema<CamSlowMotionDelay>& s);
    // An earlier slow motion still running is cut short without restoring.
    void StartSlowMotionDelay(float duration);

  private:
    Routine slow_motion(double until_real_time);
};

}  // namespace recess
